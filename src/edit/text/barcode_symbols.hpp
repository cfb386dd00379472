#pragma once

#include "geometry/records/poly_group.hpp"

namespace kv {

struct TEXT_BLOCK_NODE;

// The symbol of a barcode-font text as filled outlines with holes: encoded
// into about 2.6 million pixels of the font's format, traced, and placed
// like text, its lower-left corner at the origin, turned and mirrored about
// its centre. QR and Aztec symbols stay square whatever the aspect ratio.
// Throws "Unknown barcode format" for a font that is none, "Conversion
// failed" for a symbol without dark pixels, and the encoder's own message
// for a text the format cannot hold or one that is not UTF-8.
GroupListPtr BuildBarcodePolygons(const TEXT_BLOCK_NODE& text);

// Makes text blocks in barcode fonts draw through the above; a failure is
// shown and the block builds nothing.
void InstallBarcodeBuilder();

} // namespace kv
