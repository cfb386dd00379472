#pragma once

#include "board/store/markers.hpp"

#include <string>

namespace kv {

// Where a marker is, as the reports write it in the display units: the two
// corners "x,y x,y", or the centre "x y".
std::string CornersText(const MARKER_CORNERS& corners);
std::string MarkerCornersText(const GX_MARKER& marker);
std::string MarkerCentreText(const GX_MARKER& marker);

} // namespace kv
