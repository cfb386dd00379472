/*
 * Scales coordinates and lengths by a factor, and applies one to points through the current
 * transform while a JOB_SCALE_TRANSFORM lives. Its destructor puts back the factor and transform
 * found at construction, so nested objects must end in reverse order.
 */
#include "job/job_scale.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {
namespace {

// Each thread has its own factor, so Set changes what ScaleByJobFactor uses on the calling thread
// alone.
constinit thread_local double jobTransformScale = 1.0;

std::int32_t RoundToI32(double value) {
    constexpr double kLow = std::numeric_limits<std::int32_t>::min();
    constexpr double kHigh = std::numeric_limits<std::int32_t>::max();
    // Clamped before the cast, because converting a double beyond the i32 range is undefined. 2.5
    // gives 3 and -2.5 gives -3.
    return static_cast<std::int32_t>(std::round(std::clamp(value, kLow, kHigh)));
}

} // namespace

std::int32_t ScaleIntByJobFactor(double scale, std::int32_t value) {
    return RoundToI32(static_cast<double>(value) * scale);
}

lPOINT ScalePointByJobFactor(double scale, lPOINT point) {
    return lPOINT{ScaleIntByJobFactor(scale, point.x), ScaleIntByJobFactor(scale, point.y)};
}

lRECT ScaleBoxByJobFactor(double scale, const lRECT& box) {
    const lPOINT low = ScalePointByJobFactor(scale, {box.minx, box.miny});
    const lPOINT high = ScalePointByJobFactor(scale, {box.maxx, box.maxy});
    return lRECT{std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                 std::max(low.y, high.y)};
}

void ScaleByJobFactor(DPOINT& point) {
    point.x *= jobTransformScale;
    point.y *= jobTransformScale;
}

JOB_SCALE_TRANSFORM::JOB_SCALE_TRANSFORM()
    : previous_(CurrentTransform()), previousScale_(jobTransformScale) {}

JOB_SCALE_TRANSFORM::~JOB_SCALE_TRANSFORM() {
    jobTransformScale = previousScale_;
    SetCurrentTransform(previous_);
}

void JOB_SCALE_TRANSFORM::Set(double scale) {
    jobTransformScale = scale;
    SetCurrentTransform(scale == 1.0 ? nullptr : ScaleByJobFactor);
}

} // namespace kv
