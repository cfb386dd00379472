#pragma once

#include "view/navigation/view_state.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace kv {

// The zoom as the Position bar shows it: "%.4f" without trailing zeros.
std::string ZoomText(double zoom);
// A typed zoom, ',' taken as the decimal point; none unless the whole text is
// a positive number.
std::optional<double> ParseZoomText(std::string_view text);
// Sets the zoom with the crosshair kept at its place in the window, redraws
// and records ZoomLevel.
void ApplyZoomLevel(view::VIEW_STATE& view, double zoom);

} // namespace kv
