#pragma once

#include "geometry/records/poly_group.hpp"

#include <functional>

namespace kv {

class TEXT_ENGINE;
struct REGION;
struct TEXT_BLOCK_NODE;

// The program's one text engine: the font loaded last stays open between
// texts. Tests point its font folder at their own.
TEXT_ENGINE& ProgramTextEngine();

// A barcode block's filled symbol in board coordinates. False after the
// failure was shown. The editing tools install the encoder; until then every
// barcode reports "Conversion failed".
using BARCODE_BUILDER = std::function<bool(const TEXT_BLOCK_NODE& text, GroupListPtr& symbol)>;
// Null puts the default back.
void SetBarcodeBuilder(BARCODE_BUILDER builder);

// The block's elements made again from its font, text and form: strokes as
// draws and dots as flashes of the block's D-code, a barcode as region
// polygons. The new elements replace the old only once all of them are
// made, so a block whose font fails keeps what it had; false then.
bool BuildTextBlockGeometry(REGION& block);
void ClearTextBlockGeometry(REGION& block);

// Installs the two above as the board's TextBlockServices.
void InstallTextBlockBuilder();

} // namespace kv
