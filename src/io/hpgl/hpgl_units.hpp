#pragma once

#include "foundation/numbers/numeric.hpp"
#include "foundation/text/strings.hpp"

#include <algorithm>
#include <cstdint>

namespace kv {

// What the HPGL reader's files share.

inline constexpr double kHpglLargestCoordinate = 1e9;
inline constexpr char kHpglEscape = 27;

// Mapped points beyond the coordinate range are held at 2e9: still invalid
// for a draw, but within 32 bits.
inline std::int32_t HeldCoordinate(double v) {
    constexpr double kHeldCoordinate = 2e9;
    return RoundToInt(std::clamp(v, -kHeldCoordinate, kHeldCoordinate));
}

// ASCII only: the program's locale must not change what a plot means.
inline char HpglUpper(char c) {
    return ToUpperByte(c);
}

} // namespace kv
