#pragma once

#include "io/gerber/write/gerber_writer.hpp"

#include <cstdint>

namespace kv {

// The output flags of GERBER Extended V2.
inline constexpr std::uint8_t kV2OutputFlags = 0x36;
// The most decimals a Gerber reader takes, ours included.
inline constexpr std::uint8_t kMostGerberDecimals = 6;
// The export record for the database's own number format, its decimals
// capped at kMostGerberDecimals: every written file reads back. Only a
// 0.1 microinch database then loses digits, its coordinates rounded to whole
// microinches; 1 nm is a whole 10^-6 mm. Step-and-repeat blocks are kept as
// %SR blocks. With x2 the output flags of GERBER Extended V2.
GERBER_FORMAT DatabaseGerberFormat(bool x2 = false);

} // namespace kv
