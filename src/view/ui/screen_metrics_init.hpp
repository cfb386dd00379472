#pragma once

class QWidget;

namespace kv::view {

// The screen metrics of the window's screen and font (`ApplyScreenMetrics`):
// the settings' calibration, else the screen's logical dots per inch.
void InitScreenMetrics(const QWidget& window);

} // namespace kv::view
