#pragma once

#include "board/tables/stroke_font_file.hpp"

#include <optional>
#include <string_view>

namespace kv {

// A font in the Hershey text form (".jhf": a glyph a record of a five-digit
// number, a three-digit count of coordinate pairs, the left and right bounds
// and the pen points, each coordinate a letter from 'R' = 0, " R" lifting the
// pen; a record may go on over further lines) made a stroke font. The records
// are the characters 32 onwards; y is flipped so that the base line (9) is 0
// and the cap height and everything above it fit the design height. Empty
// when the text is not such a font or has fewer than 96 glyphs.
std::optional<STROKE_FONT> StrokeFontFromHershey(std::string_view text);

} // namespace kv
