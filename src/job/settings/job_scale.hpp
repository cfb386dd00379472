#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// The job scale factor of a low-res file (or of a unit change) applied to
// what the records read: lengths rounded half away from zero.
std::int32_t ScaleIntByJobFactor(double scale, std::int32_t value);
lPOINT ScalePointByJobFactor(double scale, lPOINT point);
// Both corners scaled, then ordered.
lRECT ScaleBoxByJobFactor(double scale, const lRECT& box);

// Installs the board's job scale transform (`ScaleByJobFactor`) with the
// factor (none for exactly 1.0) for its lifetime, and puts the transform and
// factor in force before back.
class JOB_SCALE_TRANSFORM {
public:
    JOB_SCALE_TRANSFORM();
    ~JOB_SCALE_TRANSFORM();
    JOB_SCALE_TRANSFORM(const JOB_SCALE_TRANSFORM&) = delete;
    JOB_SCALE_TRANSFORM& operator=(const JOB_SCALE_TRANSFORM&) = delete;

    void Set(double scale);

private:
    PointTransformFn previous_;
    double previousScale_;
};

} // namespace kv
