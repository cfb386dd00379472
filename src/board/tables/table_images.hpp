#pragma once

#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"

#include <array>
#include <cstdint>
#include <vector>

namespace kv {

// The fixed little-endian layouts that outside libraries read. Words that
// name other data carry an index, never an address: an owned thermal or
// custom block, or a custom name, is named by its record's index plus 1; an N
// shape's link is the next record's index plus 1.
inline constexpr std::size_t kDixDescSize = 64;
inline constexpr std::size_t kToolTableImageSize = 14593;

std::array<std::uint8_t, kDixDescSize> DixDescImage(const DCODE_TABLE& table, std::uint32_t index);
// Records 0..10000, the none record last.
std::vector<std::uint8_t> DCodeTableImage(const DCODE_TABLE& table);
std::vector<std::uint8_t> ToolTableImage(const NC_TOOL_TABLE& table);

} // namespace kv
