#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace kv::view {

// The size in pixels of the text "1888.888888" on the view, measured by the
// widget when it first shows; the labels are sized by it.
lPOINT& LabelExtent();

// The measuring label from (x1, y1) to (x2, y2): the distance in the display
// unit, shown in the status bar too, XORed as a label 3 pixels right of and
// one label height above the pixel of (x2, y2), and the second text, when
// there is one, the same way one label height higher. Drawing it again
// removes it.
void DrawDistanceLabel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                       const std::string& secondText = {});
// The distance text of the label.
std::string DistanceLabelText(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

// A navigator label: its text at a window pixel.
struct POINT_LABEL {
    std::string text;
    lPOINT pixel;
};
// Each label XORed right of and above its pixel.
void DrawPointLabels(const std::vector<POINT_LABEL>& labels);

} // namespace kv::view
