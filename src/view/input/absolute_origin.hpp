#pragma once

#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

// Who moves the origin: the tool's click, the undo, or a script.
enum class OriginMode : std::uint8_t { Tool = 0, Undo = 1, Automation = 2 };

// Makes the point (0, 0): every layer, the crosshair, the mark, the frame
// and the view move by minus the point (the undo moves by the point itself).
// The tool and scripts record the statement and an undo step; the tool
// says how far the origin moved. A move that would take any of them past
// plus or minus 1,000,000,000 is refused with a beep: false, nothing moved.
bool SetAbsoluteOrigin(VIEW_STATE& view, lPOINT point, OriginMode mode);
// Registers the undo of an origin move.
void InstallAbsoluteOriginUndo();

} // namespace kv::view
