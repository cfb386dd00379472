#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <cstdint>
#include <functional>

namespace kv {
class Job;
}

namespace kv::view {

// Visits the active elements (those the current criteria accept) of the
// shown banks in the mask, bank 0 first, active layers ascending, sub-layers
// in list order; blocks are entered only with enterBlocks. Stops when the
// callback answers false; the number visited.
int ForEachActiveElement(Job& job, const std::function<bool(const DBP&)>& callback,
                         std::uint32_t bankMask, bool enterBlocks);

// Puts the crosshair on the first (direction 0), next (> 0) or previous
// (< 0) active element, described in the status bar; past either end it
// wraps with a beep; with no active element, error 110.
void StepActiveElement(Job& job, int direction);

} // namespace kv::view
