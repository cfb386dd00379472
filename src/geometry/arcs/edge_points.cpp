/*
 * Finds points on an edge by distance along it or by one given coordinate. Arc points are computed
 * from the centre, radius and angle and then rounded; segment points come from the end points.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <cmath>

namespace kv {

namespace {

lPOINT PointOnArcAtAngle(const lARC& arc, double angle) {
    return RoundPoint(
        {arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)});
}

} // namespace

lPOINT lPOLY_EDGE::PointAtLength(double s) const {
    if (!IsArc()) {
        lPOINT v = end - start;
        ScaleVectorToLength(v, s);
        return start + v;
    }
    const lPOINT from = StartWords();
    // Length over radius is the angle in radians: 50 along radius 100 is 0.5. It is not limited to
    // the arc's sweep.
    const double turn = s / radius;
    const double a = std::atan2(from.y, from.x);
    return PointOnArcAtAngle(*this, (flags & EF_CCW) != 0 ? a + turn : a - turn);
}

lPOINT lPOLY_EDGE::PointAtLengthFromEnd(double s) const {
    if (!IsArc()) {
        lPOINT v = end - start;
        ScaleVectorToLength(v, s);
        return end - v;
    }
    const lPOINT from = EndWords();
    const double turn = s / radius;
    const double a = std::atan2(from.y, from.x);
    return PointOnArcAtAngle(*this, (flags & EF_CCW) != 0 ? a - turn : a + turn);
}

// Axis 0 keeps x and finds y; axis 1 keeps y and finds x. A coordinate outside the edge's box
// gives kNoPoint.
lPOINT lPOLY_EDGE::AxisAlignedPoint(int axis, std::int32_t x, std::int32_t y) const {
    const lRECT box = BBox();
    const std::int32_t c = axis == 0 ? x : y;
    if (axis == 0 ? (c < box.minx || c > box.maxx) : (c < box.miny || c > box.maxy)) {
        return kNoPoint;
    }
    if (IsArc()) {
        const std::int32_t t = SaturateToInt32(std::int64_t{c} - (axis == 0 ? centre.x : centre.y));
        // The line meets the circle at the leg's length either side of the centre: radius 5 at
        // offset 3 gives plus and minus 4.
        const std::int32_t h = RightTriangleLeg(radius, t);
        const std::int32_t other = axis == 0 ? centre.y : centre.x;
        const std::int32_t high = SaturateToInt32(std::int64_t{other} + h);
        const std::int32_t low = SaturateToInt32(std::int64_t{other} - h);
        const lPOINT a = axis == 0 ? lPOINT{c, high} : lPOINT{high, c};
        const lPOINT b = axis == 0 ? lPOINT{c, low} : lPOINT{low, c};
        // The circle's two candidates need not both lie on the arc. If both do, the one nearer the
        // given point wins; if neither does, a is returned.
        if (!IsPointNear(b.x, b.y, 1.0)) {
            return a;
        }
        if (IsPointNear(a.x, a.y, 1.0)) {
            return IsEndNearerToPoint({a, b}, x, y) != 0 ? b : a;
        }
        return b;
    }
    if (axis == 1) {
        // A horizontal edge has no single x for this y, so the given point is returned unchanged.
        return start.y != end.y ? lPOINT{XAtY({start, end}, y), y} : lPOINT{x, y};
    }
    return start.x != end.x ? lPOINT{x, YAtX({start, end}, x)} : lPOINT{x, y};
}

} // namespace kv
