#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv {

class CAM_SETTINGS;
struct TEXT_TOOL_STATE;

// A length in the display units with the digits setting: at most that many
// decimals (trailing zeros and point dropped), or exactly that many; never a
// negative zero.
std::string FormatLocationValue(std::int32_t value, const CAM_SETTINGS& settings);

// The location tool's click (33241): a target pad (diameter 1.4 x the text
// height) at the point on each layer of the set and beside it the text
// "  x, y" (relative to the origin given, the unit name appended unless the
// settings say not), drawn with a round D-code of a twentieth of the height,
// which becomes the text D-code. The new elements wait in the work bank for
// the caller's step. False, nothing added, when no D-code can be made or the
// set is empty (error 53).
bool InsertLocation(lPOINT at, lPOINT origin, const SET_OF_SMALL_INTS& layers,
                    const CAM_SETTINGS& settings, TEXT_TOOL_STATE& state);

} // namespace kv
