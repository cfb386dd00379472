#pragma once

#include "app/frame/frame_settings.hpp"
#include "geometry/primitives/point.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>
#include <optional>

namespace kv {

// The points a Go To dialog measures from.
struct CURSOR_POINTS {
    lPOINT cursor;
    lPOINT relativeOrigin;
};

// The point the dialog starts with: the cursor seen from the origin kind's
// origin ((0, 0) for the cursor kind, whose entry is an offset).
lPOINT GoToStartPoint(OriginKind kind, const CURSOR_POINTS& points);
// The entered point back as a database point; none past the coordinate range.
std::optional<lPOINT> GoToTargetPoint(OriginKind kind, lPOINT entered, const CURSOR_POINTS& points);

// A point seen from the origin as radius (database units, rounded) and angle
// (degrees, atan2).
struct POLAR_POINT {
    std::int32_t radius = 0;
    double angle = 0;
};
POLAR_POINT PolarOfPoint(lPOINT point);
// The point at that radius and angle, each coordinate rounded half away from
// zero; none past the coordinate range.
std::optional<lPOINT> PointOfPolar(double radius, double angleDegrees);
inline constexpr double kMaxPolarAngle = 360.0;

// Clears the status text, puts the cursor on the point and shows it, and
// records MoveCursor; false (a beep) for a point the view refuses.
bool MoveCursorTo(view::VIEW_STATE& view, lPOINT point);

} // namespace kv
