/*
 * Scales lengths, points and boxes read from a job, and manages the factor and point transform in
 * force. The factor is kept behind JobScaleFactor and SetJobScaleFactor, so a JOB_SCALE_TRANSFORM
 * saves both at construction and restores both at its end.
 */
#include "job/settings/job_scale.hpp"

#include "board/edit/database_rescale.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {
namespace {

std::int32_t RoundToI32(double value) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    // Products beyond the i32 range end at its limits instead of reaching the cast, where they
    // would be undefined.
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::round(std::clamp(value, kLow, kHigh)));
}

} // namespace

std::int32_t ScaleIntByJobFactor(double scale, std::int32_t value) {
    return RoundToI32(static_cast<double>(value) * scale);
}

lPOINT ScalePointByJobFactor(double scale, lPOINT point) {
    return lPOINT{ScaleIntByJobFactor(scale, point.x), ScaleIntByJobFactor(scale, point.y)};
}

// A negative factor swaps the corners: with -1, a box from (0, 0) to (10, 5) becomes (-10, -5) to
// (0, 0).
lRECT ScaleBoxByJobFactor(double scale, const lRECT& box) {
    const lPOINT low = ScalePointByJobFactor(scale, {box.minx, box.miny});
    const lPOINT high = ScalePointByJobFactor(scale, {box.maxx, box.maxy});
    return lRECT{std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                 std::max(low.y, high.y)};
}

JOB_SCALE_TRANSFORM::JOB_SCALE_TRANSFORM()
    : previous_(CurrentTransform()), previousScale_(JobScaleFactor()) {}

JOB_SCALE_TRANSFORM::~JOB_SCALE_TRANSFORM() {
    SetJobScaleFactor(previousScale_);
    SetCurrentTransform(previous_);
}

void JOB_SCALE_TRANSFORM::Set(double scale) {
    SetJobScaleFactor(scale);
    SetCurrentTransform(scale == 1.0 ? nullptr : ScaleByJobFactor);
}

} // namespace kv
