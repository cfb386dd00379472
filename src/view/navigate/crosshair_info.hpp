#pragma once

#include "geometry/primitives/point.hpp"

#include <optional>
#include <string>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The point, a heading, an empty line, then one line for each visible element
// that covers the point, or "No visible elements overlap " and the point.
std::string ListElementsAtCrosshair(Job& job, lPOINT crosshair);

// The nets of the elements on pad, drill, copper and paste layers that cover
// the point, as "CPU(3): GND End-VIA" items joined by ", " ("?" for none);
// nothing when the job has no such layer.
std::optional<std::string> NetsAtCrosshair(Job& job, lPOINT crosshair);
// The nets in the status bar, or the message that no layer carries nets.
void ShowNetsAtCrosshair(Job& job, lPOINT crosshair);

} // namespace kv::view
