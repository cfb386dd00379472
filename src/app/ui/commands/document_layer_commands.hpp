#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <string>

class QWidget;

namespace kv {

class CommandTable;

// The layer-set chooser with the text it was given last in its mode (layers
// or board layers); the layers chosen, every layer carrying a chosen
// board-layer number in that mode; empty on Cancel.
SET_OF_SMALL_INTS ChooseLayerSet(const std::string& title, QWidget* parent);

// The document's layer commands: visibility by picker (33036, 33172, the
// groups 33356 and 33357), the current layer (33035, 33037), selecting
// layers (33540), swap, transfer and replicate (32843, 33159, 33160) and
// clipping one layer by another (34085, while its engine is there).
void AddDocumentLayerCommands(CommandTable& commands, QWidget* parent);

} // namespace kv
