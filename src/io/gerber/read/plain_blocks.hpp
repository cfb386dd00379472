#pragma once

#include "io/gerber/read/gerber_format.hpp"
#include "io/gerber/read/gerber_reader.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kv {

// Digits beyond this many no longer change a number: it saturates long
// before a 64-bit overflow.
inline constexpr std::int64_t kNumberLimit = 100000000000000LL;
// A number of at most this many digits stays below kNumberLimit.
inline constexpr int kUnlimitedDigits = 14;

// The trailing zeros a format omits written out up to its digits, `kept`
// digits being there.
std::int64_t PadDigits(std::int64_t value, int kept, int totalDigits);

// G04 and G40 to G49 are comments, G56 and G57 texts: the rest of the block
// is text.
bool StartsTextBlock(std::int64_t gCode);

// Most blocks of a generated file are written plainly: G, D, X, Y, I and J
// fields, each once, up to the "*", with nothing between them. A coordinate
// has a sign or none and 1 to the format's digits (at most kUnlimitedDigits),
// a G code 1 to 3 digits and starts no text, a D code names no aperture
// beyond the highest. Such a block at the start of bytes is read in one pass
// into block, as the character reading would read it, and the length of its
// text (before the "*") returned. Any other block gives 0 and leaves block
// untouched, for the character reading.
std::size_t ScanPlainBlock(std::string_view bytes, const COORD_READ_STATE& numbers,
                           GERBER_BLOCK& block);

} // namespace kv
