#pragma once

#include "io/pdf/pdf_paint.hpp"

#include <string>

namespace kv {

// The page's paint as Gerber data in inches (%FSLAX46Y46*%, %MOIN*%): each
// stroke's subpaths as chains of draws with a round aperture of its width,
// each fill and glyph as regions, white paint in clear polarity (a white
// background before any dark paint left out), in painting order. Empty
// when nothing is left to draw.
std::string PageGerberText(const PDF_PAGE_PAINT& paint);

} // namespace kv
