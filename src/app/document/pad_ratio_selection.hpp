#pragma once

#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <string>

namespace kv {

class Job;

// Which ratio of a pad's bounding box to its stencil wall a rule compares.
enum PadRatioKind : int {
    kAspectRatio = 0,
    kAreaRatio = 1,
};

// The rule of the ratio selection: pads whose ratio is above the limit, or
// below it when selectSmaller.
struct PAD_RATIO_RULE {
    PadRatioKind kind = kAreaRatio;
    double limit = 0;
    bool selectSmaller = true;
    // The stencil's wall thickness in database units.
    std::int32_t thickness = 0;
};

// (d.x * d.y) / (2 * (d.x + d.y) * t) or min(d.x, d.y) / t of the box d.
double PadRatio(const lRECT& box, const PAD_RATIO_RULE& rule);
// A ratio of 0 or not a number never breaks the rule.
bool BreaksRatioRule(double ratio, const PAD_RATIO_RULE& rule);

// The selection cleared, then on the current layer the flashes and polygons
// that draw and break the rule are selected; their count.
int SelectPadsByRatio(Job& job, const PAD_RATIO_RULE& rule);
// What the information box says of that selection.
std::string PadRatioSelectionText(int selected, int layer, const PAD_RATIO_RULE& rule);

} // namespace kv
