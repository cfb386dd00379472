#pragma once

#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The align tool's set-up: the mode it was started with (0..5, any other
// argument acting as right) aligns its clicks until it is started again.
void SetAlignToolMode(std::int32_t argument);

// The align tool's click: the selection aligned to the element picked at the
// crosshair; true when that succeeded. Nothing picked reports error 31.
bool AlignToolClick(Job& job, const VIEW_STATE& view);

} // namespace kv::view
