#pragma once

#include "view/navigate/copper_area.hpp"

#include <cstdint>
#include <vector>

namespace kv::view {

// The hole flags of a run with hole walls.
inline constexpr std::uint8_t kPlatedHolesFound = 0x01;
inline constexpr std::uint8_t kNonPlatedHolesFound = 0x02;

// The layers whose areas a method reports, in order: every layer with an
// area, the combined index 1, or the upper and lower copper layers.
std::vector<int> CopperAreaRows(const COPPER_AREA_RESULT& result, int method);

// Appends the "COPPER Area Report" to the report file and says where it
// went; with showReport the hole note is also asked as a warning and the
// file is shown.
void WriteCopperAreaReport(const COPPER_AREA_PARAMS& params, const COPPER_AREA_RESULT& result,
                           std::uint8_t holeFlags, bool showReport);

} // namespace kv::view
