#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>

namespace kv {

class Job;

enum PadRatioKind : int { kAspectRatio = 0, kAreaRatio = 1 };
enum PadRatioSide : int { kRatioLarger = 0, kRatioSmaller = 1 };

// The stencil ratio check's choices, kept for the run: the wall thickness
// (database units), which ratio, each ratio's limit and which side of the
// limit is selected.
struct PAD_RATIO_RULE {
    std::int32_t wallThickness = 0;
    int kind = kAreaRatio;
    double aspectLimit = 1.5;
    double areaLimit = 0.66;
    int side = kRatioSmaller;
};
PAD_RATIO_RULE& PadRatioRule();

// The box's ratio against the wall: area (d.x*d.y) / (2*(d.x+d.y)*t), or
// aspect min(d.x, d.y) / t.
double PadRatio(const lRECT& box, std::int32_t wallThickness, int kind);
// A ratio of 0, or none (no wall), never breaks the rule.
bool RatioBreaksRule(double ratio, const PAD_RATIO_RULE& rule);

// 34075: the selection replaced by the flashes and polygons of the current
// layer that draw and whose ratio breaks the rule; their number.
int SelectPadsByRatio(Job& job, const PAD_RATIO_RULE& rule);
// The information box's text after the selection.
std::string PadRatioReport(int count, int layer, const PAD_RATIO_RULE& rule);

} // namespace kv
