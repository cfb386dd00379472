#pragma once

#include "app/shell/window_placement.hpp"

#include <QWidget>
#include <string_view>
#include <vector>

namespace kv {

// Every screen's geometry and available area; empty when Qt knows none.
std::vector<ScreenArea> ScreenAreas();

// The stored placement under the key applied to the window before it is
// shown: moved and clamped into the available area of the nearest screen
// (the primary one when none is near), on Wayland only the size. True when
// the stored state was maximised. Without a stored placement nothing changes.
bool RestoreFramePlacement(QWidget& window, std::string_view key);

// The window's normal rectangle (in the coordinates of its screen's
// available area) and state under the key, and the primary screen's size as
// "CXScreen" and "CYScreen".
void SaveFramePlacement(const QWidget& window, std::string_view key);

} // namespace kv
