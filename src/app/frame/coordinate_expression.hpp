#pragma once

#include <string_view>

namespace kv {

// A coordinate typed into a Go To or frame field, in database units (rounded
// half away from zero, not yet checked against the coordinate range): a plain
// length in the display units, or two numbers joined by the first of '+',
// '-', '*', '/' found after the first character, so a leading sign is no
// operator. A right number of 0 reads the whole text as a plain length.
double ParseCoordinateExpression(std::string_view text);

} // namespace kv
