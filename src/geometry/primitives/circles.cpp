/*
 * Finds where lines, circles and polygon edges cross. The work is done in doubles as offsets from
 * a circle's centre, which keeps the numbers small, and the offsets are rounded before the centre
 * is added back. Edges are first reduced to their carriers, a whole line or a whole circle, so a
 * crossing may lie off the edge itself; only IntersectEdgeCircle filters for that. Missing points
 * travel as an infinite x in doubles and as the no-point marker once rounded.
 */
#include "geometry/primitives/circles.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <array>
#include <cmath>

namespace kv {

namespace {

constexpr double kTouchTolerance = 0.04;

DPOINT_PAIR NoPoints() {
    return {kNoDPoint, kNoDPoint};
}

DPOINT Offset(lPOINT centre, double x, double y) {
    return {centre.x + x, centre.y + y};
}

lCIRCLE CircleOf(const lCURVE& curve) {
    return {curve.centre, curve.radius};
}

// The point of the curve's own circle at its end and the one opposite.
END_PTS EndAndOpposite(const lCURVE& curve) {
    return IntersectSegmentLineCircle({curve.centre, curve.ends.end}, CircleOf(curve));
}

} // namespace

lRECT lCIRCLE::BBox() const {
    lRECT box{centre.x, centre.y, centre.x, centre.y};
    // The radius is rounded to the nearest unit, so the box can fall short of the circle by up to
    // half a unit: 10.4 reaches 10 each way.
    box.Inflate(RoundToInt(radius));
    return box;
}

END_PTS RoundPair(const DPOINT_PAIR& pair) {
    return {RoundPointOrNone(pair.first), RoundPointOrNone(pair.second)};
}

END_PTS RoundPairAbout(const DPOINT_PAIR& offsets, lPOINT base) {
    return {RoundPointAbout(offsets.first, base), RoundPointAbout(offsets.second, base)};
}

DPOINT_PAIR IntersectLineCircle(const dLINE& line, const lCIRCLE& circle) {
    const double r = circle.radius;
    const double a = line.a;
    const double b = line.b;
    // The line's constant with the origin moved to the centre; from here on x and y are offsets
    // from it.
    const double c = a * circle.centre.x + b * circle.centre.y + line.c;
    if (b == 0) {
        if (a == 0) {
            return NoPoints();
        }
        const double x = -c / a;
        const double y = RightTriangleLegD(r, x);
        // Written as a negation so that a NaN, too, counts as no crossing.
        if (!(y >= 0)) {
            return NoPoints();
        }
        return {Offset(circle.centre, x, y), Offset(circle.centre, x, -y)};
    }
    std::array<double, 2> roots{};
    // The unknown with the larger coefficient is eliminated, so the division is by the larger of a
    // and b. For 3x + 4y - 25 = 0 and radius 5 at the origin the equation is 25x² - 150x + 225 =
    // 0, whose double root 3 gives y = 4: the tangent point (3, 4). The last coefficient is c² -
    // r²b² written as a product, which loses less precision when the two are close.
    if (std::fabs(b) > std::fabs(a)) {
        if (!SolveQuadratic(a * a + b * b, 2 * a * c, (c - r * b) * (c + r * b), roots)) {
            return NoPoints();
        }
        return {Offset(circle.centre, roots[0], -(roots[0] * a + c) / b),
                Offset(circle.centre, roots[1], -(roots[1] * a + c) / b)};
    }
    if (!SolveQuadratic(a * a + b * b, 2 * b * c, (c - r * a) * (c + r * a), roots)) {
        return NoPoints();
    }
    return {Offset(circle.centre, -(roots[0] * b + c) / a, roots[0]),
            Offset(circle.centre, -(roots[1] * b + c) / a, roots[1])};
}

DPOINT_PAIR IntersectCircles(const lCIRCLE& c1, const lCIRCLE& c2) {
    DPOINT_PAIR points = IntersectCirclesAbout(c1, c2);
    for (DPOINT* p : {&points.first, &points.second}) {
        // A missing point is left alone so that it stays equal to kNoDPoint.
        if (!std::isinf(p->x)) {
            *p = Offset(c1.centre, p->x, p->y);
        }
    }
    return points;
}

DPOINT_PAIR IntersectCirclesAbout(const lCIRCLE& c1, const lCIRCLE& c2) {
    if (c1.centre == c2.centre) {
        return NoPoints();
    }
    const double dx = static_cast<double>(std::int64_t{c2.centre.x} - c1.centre.x);
    const double dy = static_cast<double>(std::int64_t{c2.centre.y} - c1.centre.y);
    const double d2 = dx * dx + dy * dy;
    const double d = std::sqrt(d2);
    const double sum = c1.radius + c2.radius;
    const double delta = c1.radius - c2.radius;
    // The circles lie apart, or one lies inside the other, by more than the tolerance. The centres
    // are distinct integer points, so d is at least 1; past this test neither sum nor, in the
    // inner touching case, delta can be 0 as a divisor.
    if (d - sum > kTouchTolerance || d - std::fabs(delta) < -kTouchTolerance) {
        return NoPoints();
    }
    if (d - sum >= -kTouchTolerance) {
        // Touching from outside: the point divides the line of centres by the radii. Radii 3 and 2
        // with centres 5 apart give k = 0.6, 3 from c1.
        const double k = c1.radius / sum;
        return {DPOINT{k * dx, k * dy}, kNoDPoint};
    }
    if (d - std::fabs(delta) > kTouchTolerance) {
        // k is how far along the line of centres the common chord crosses it, and h is half the
        // chord, both as fractions of d. Two radii of 5 with c2 at (6, 0) give k = 0.5 and h =
        // 2/3, so the points are (3, 4) and (3, -4). The first one lies to the left when looking
        // from c1 to c2.
        const double k = (sum * delta / d2 + 1) / 2;
        double h2 = c1.radius * c1.radius / d2 - k * k;
        if (h2 < 0) {
            // A slightly negative h2 is rounding noise near a touch and is taken as 0.
            if (RoundToInt(h2) != 0) {
                return NoPoints();
            }
            h2 = 0;
        }
        const double h = std::sqrt(h2);
        const double ox = dy * h;
        const double oy = -dx * h;
        if (ox == 0 && oy == 0) {
            return {DPOINT{k * dx, k * dy}, kNoDPoint};
        }
        return {DPOINT{k * dx - ox, k * dy - oy}, DPOINT{k * dx + ox, k * dy + oy}};
    }
    // Touching from inside. The sign of delta picks the side: radii 5 and 3 with c2 at (2, 0) give
    // k = 2.5 and (5, 0), while radii 3 and 5 give k = -1.5 and (-3, 0), away from c2.
    const double k = c1.radius / delta;
    return {DPOINT{k * dx, k * dy}, kNoDPoint};
}

bool CirclesOverlap(const lCIRCLE& c1, const lCIRCLE& c2) {
    // Touching counts as overlapping, and so does one circle lying inside the other.
    return c1.centre.DistanceTo(c2.centre.x, c2.centre.y) <= RoundDistance(c1.radius + c2.radius);
}

END_PTS IntersectSegmentLineCircle(const END_PTS& segment, const lCIRCLE& circle) {
    return RoundPairAbout(
        IntersectLineCircle(LineEquationAbout(segment, circle.centre), {ORIGIN, circle.radius}),
        circle.centre);
}

lCURVE lCURVE::FromEdge(const lPOLY_EDGE& edge) {
    if (!edge.IsArc()) {
        return {edge.EndPoints(), ORIGIN, 0, 0};
    }
    return {edge.EndPoints(), edge.centre, static_cast<double>(edge.radius), 1};
}

END_PTS IntersectCurves(const lCURVE& k1, const lCURVE& k2) {
    // The sum is 0 for two lines, 1 when only k1 is an arc, 2 when only k2 is, and 3 for two arcs.
    switch (k1.isArc + 2 * k2.isArc) {
    case 0:
        return {ExactLineCrossing(k1.ends, k2.ends), kNoPoint};
    case 1:
        return IntersectSegmentLineCircle(k2.ends, CircleOf(k1));
    case 2:
        return IntersectSegmentLineCircle(k1.ends, CircleOf(k2));
    default:
        if (!(k1.centre == k2.centre)) {
            return RoundPairAbout(IntersectCirclesAbout(CircleOf(k1), CircleOf(k2)), k1.centre);
        }
        // Concentric circles whose radii differ by less than 1 are taken as the same circle. They
        // share endless points, of which k1's end and its opposite are returned.
        if (std::fabs(k1.radius - k2.radius) >= 1.0) {
            return {kNoPoint, kNoPoint};
        }
        return EndAndOpposite(k1);
    }
}

END_PTS IntersectCurveCircle(const lCURVE& curve, const lCIRCLE& circle) {
    if (curve.isArc == 0) {
        return IntersectSegmentLineCircle(curve.ends, circle);
    }
    if (curve.centre == circle.centre) {
        return EndAndOpposite(curve);
    }
    return RoundPairAbout(IntersectCirclesAbout(CircleOf(curve), circle), curve.centre);
}

END_PTS IntersectEdgeCircle(const lPOLY_EDGE& edge, const lCIRCLE& circle) {
    END_PTS points = IntersectCurveCircle(lCURVE::FromEdge(edge), circle);
    const auto near = [&edge](lPOINT p) {
        return !(p == kNoPoint) && edge.IsPointNear(p.x, p.y, 1.0);
    };
    // The end is tested first, so that what moves into the first slot has already passed or is the
    // marker.
    if (!near(points.end)) {
        points.end = kNoPoint;
    }
    if (!near(points.start)) {
        points.start = points.end;
        points.end = kNoPoint;
    }
    return points;
}

} // namespace kv
