#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// The crossings of the line through the segment with the circle of the
// centre and radius: they replace the segment's ends. False, the segment
// unchanged, when the line misses the circle.
bool IntersectLineWithCircle(lPOINT centre, std::int32_t radius, END_PTS& segment);

// Both coordinates times the factor, each rounded half away from zero.
lPOINT ScalePointUniform(lPOINT point, double factor);

// The distance between neighbouring fan traces of the width: the width less
// 10 microns of overlap when it is wider than that.
std::int32_t TeardropStepWidth(std::int32_t traceWidth);

// One trace end at a round pad, where the teardrop is built.
struct TEARDROP_END {
    lPOINT centre{0, 0};
    // Where the trace's centre line meets the pad's reach.
    lPOINT point{0, 0};
    END_PTS trace{};
    // How far from the centre the fan starts.
    std::int32_t length = 0;
    std::int32_t padRadius = 0;
    std::int32_t halfWidth = 0;
};

// The fan of straight traces that fills the wedge between the trace and the
// pad: pairs from the apex on the trace line to the pad's edge, stepping in
// towards the pad, and for a trace that does not run through the centre one
// trace along the axis. Each trace at least a half width long is handed to
// the callback; the number handed.
int AddTeardropFan(const TEARDROP_END& end, const std::function<void(const END_PTS&)>& add);

} // namespace kv
