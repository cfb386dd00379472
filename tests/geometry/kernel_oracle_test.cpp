// The kernel's distances, intersections, arc fits, areas and transforms
// against oracles written here: 128-bit orientation tests, long-double
// geometry and finely flattened arcs, from fixed seeds.
#include "geometry/arcs/arc_fit.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/point_transforms.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/edge_tree.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <random>
#include <vector>

namespace kv {

namespace {

using Long = long double;
// The compiler's 128-bit integer is not standard C++; the keyword keeps pedantic builds from
// warning about it.
__extension__ using Int128 = __int128;

// Twice the signed area of the triangle a, b, p: positive when p is left of the way from a to b,
// zero when the three are collinear. Differences of 32-bit coordinates need 33 bits and their
// products up to 65, so the operands are widened to 64 bits before subtracting and to 128 before
// multiplying.
Int128 Orient(lPOINT a, lPOINT b, lPOINT p) {
    return Int128{std::int64_t{b.x} - a.x} * (std::int64_t{p.y} - a.y) -
           Int128{std::int64_t{b.y} - a.y} * (std::int64_t{p.x} - a.x);
}

int Sign(Int128 v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// Collinear with the segment and inside its bounding box. For a zero-length segment the
// orientation is zero for every p, so the box test alone decides and accepts just that one point.
bool OnSegment(lPOINT p, const END_PTS& s) {
    return Orient(s.start, s.end, p) == 0 && std::min(s.start.x, s.end.x) <= p.x &&
           p.x <= std::max(s.start.x, s.end.x) && std::min(s.start.y, s.end.y) <= p.y &&
           p.y <= std::max(s.start.y, s.end.y);
}

// The segments share a point (a proper crossing, a touch, a collinear overlap).
bool OracleMeet(const END_PTS& a, const END_PTS& b) {
    const int d1 = Sign(Orient(b.start, b.end, a.start));
    const int d2 = Sign(Orient(b.start, b.end, a.end));
    const int d3 = Sign(Orient(a.start, a.end, b.start));
    const int d4 = Sign(Orient(a.start, a.end, b.end));
    // Each segment has its ends strictly on opposite sides of the other's line, which is a proper
    // crossing. Any zero among the signs fails this test and is left to the end-on-segment checks.
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    // Without a proper crossing, segments that touch or overlap have at least one end lying on the
    // other segment, so four point tests cover all the remaining cases.
    return OnSegment(a.start, b) || OnSegment(a.end, b) || OnSegment(b.start, a) ||
           OnSegment(b.end, a);
}

Long PointSegment(lPOINT p, const END_PTS& s) {
    const Long ux = Long(s.end.x) - s.start.x;
    const Long uy = Long(s.end.y) - s.start.y;
    const Long wx = Long(p.x) - s.start.x;
    const Long wy = Long(p.y) - s.start.y;
    const Long len2 = ux * ux + uy * uy;
    // A zero-length segment has no direction to project on; t = 0 then measures to its start and
    // avoids dividing by zero.
    const Long t = len2 == 0 ? 0 : std::clamp((wx * ux + wy * uy) / len2, Long(0), Long(1));
    return std::hypot(wx - t * ux, wy - t * uy);
}

Long OracleDistance(const END_PTS& a, const END_PTS& b) {
    if (OracleMeet(a, b)) {
        return 0;
    }
    // Two segments that do not meet are nearest at an end of one of them, so the least of four
    // end-to-segment distances is the distance of the pair.
    return std::min({PointSegment(a.start, b), PointSegment(a.end, b), PointSegment(b.start, a),
                     PointSegment(b.end, a)});
}

Long Length(lPOINT a, lPOINT b) {
    return std::hypot(Long(b.x) - a.x, Long(b.y) - a.y);
}

// Draws everything from one seeded engine, so a test repeats the same cases on each run. Adding,
// removing or reordering a draw changes all the cases after it.
class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform over -range to range, both included. The range is 64 bits wide, but it must not
    // exceed 2147483647, or the result would not fit the 32-bit coordinate.
    std::int32_t Coordinate(std::int64_t range) {
        return static_cast<std::int32_t>(
            std::uniform_int_distribution<std::int64_t>(-range, range)(engine_));
    }
    lPOINT Point(std::int64_t range) { return {Coordinate(range), Coordinate(range)}; }
    // Moves each coordinate by at most spread and keeps the result off the two extreme 32-bit
    // values. A spread of 0 gives back a point already within those bounds, which is how a shared
    // end is made.
    lPOINT Near(lPOINT p, std::int32_t spread) {
        const auto move = [&](std::int32_t v) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(v + Coordinate(spread), -2147483647, 2147483646));
        };
        return {move(p.x), move(p.y)};
    }
    double Uniform(double lo, double hi) {
        return std::uniform_real_distribution<double>(lo, hi)(engine_);
    }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(engine_); }

private:
    std::mt19937_64 engine_;
};

// Segment pairs of one family: plain, a shared end, collinear, nearly
// collinear, a zero-length segment.
END_PTS SecondSegment(Random& r, const END_PTS& a, std::int64_t range, int family) {
    switch (family) {
    case 1:
        return {r.Near(a.end, 0), r.Point(range)};
    case 2: {
        // Builds the second segment from quarter steps along the first, starting up to one step
        // before it and ending up to one step past it. For a from (0, 0) to (8, 4) the step is (2,
        // 1), and k = 1 gives (2, 1) to (6, 3). Differences that four does not divide are
        // truncated, which leaves the segment slightly off the line of a.
        const std::int64_t k = r.Coordinate(3);
        const lPOINT d{static_cast<std::int32_t>((std::int64_t{a.end.x} - a.start.x) / 4),
                       static_cast<std::int32_t>((std::int64_t{a.end.y} - a.start.y) / 4)};
        const auto along = [&](std::int64_t f) {
            return lPOINT{static_cast<std::int32_t>(a.start.x + f * d.x),
                          static_cast<std::int32_t>(a.start.y + f * d.y)};
        };
        return {along(std::clamp<std::int64_t>(k, -1, 4)),
                along(std::clamp<std::int64_t>(k + 2, 0, 5))};
    }
    case 3:
        return {r.Near(a.start, 2), r.Near(a.end, 2)};
    case 4: {
        const lPOINT p = r.Point(range);
        return {p, p};
    }
    default:
        return {r.Point(range), r.Point(range)};
    }
}

TEST(KernelOracle, SegmentPairsAgreeWithExactGeometry) {
    // The fixtures that were wrong: order-dependent distances, a shared end
    // measured as no distance, shared ends without a crossing point, a point
    // segment that only shares a box.
    struct Fixture {
        END_PTS a;
        END_PTS b;
    };
    std::vector<Fixture> pairs = {
        {{{48379, 15558}, {92594, 27755}}, {{-90350, 35659}, {76964, -2582}}},
        {{{-984187379, -1543208619}, {1173445402, -112386441}},
         {{1173445402, -112386441}, {1630446064, 1138502118}}},
        {{{376874004, -499464551}, {-10644147, 148911891}},
         {{764392155, -1147840994}, {376874004, -499464551}}},
        {{{-599051342, -124590712}, {-729854193, -338299251}},
         {{-599051342, -124590713}, {-729854193, -338299251}}},
        {{{8, -3}, {-7, 12}}, {{-7, 5}, {-7, 5}}},
    };
    Random r(20261213);
    for (const std::int64_t range : {100000LL, 700000000LL, 2147483646LL}) {
        // The family is i modulo 5, so each range gets 400 pairs of every family, and the plain
        // family is the one numbered 0.
        for (int i = 0; i < 2000; ++i) {
            const END_PTS a{r.Point(range), r.Point(range)};
            pairs.push_back({a, SecondSegment(r, a, range, i % 5)});
        }
    }
    const ScopedTransformState saved;
    for (const Fixture& f : pairs) {
        SCOPED_TRACE(testing::Message() << f.a.start.x << "," << f.a.start.y << " " << f.a.end.x
                                        << "," << f.a.end.y << " / " << f.b.start.x << ","
                                        << f.b.start.y << " " << f.b.end.x << "," << f.b.end.y);
        const Long exact = OracleDistance(f.a, f.b);
        const std::uint32_t ab = SegmentPairDistance(f.a, f.b);
        // The distance call leaves its nearest points in a global. They are copied here because
        // the swapped call that follows may overwrite them, and the checks below need them in the
        // order a, b.
        const END_PTS pair = LastPair;
        EXPECT_EQ(SegmentPairDistance(f.b, f.a), ab);
        // Distances are returned as unsigned 32-bit integers, but two points at opposite corners
        // of the range are about 6.07e9 apart. From the largest storable distance on, the only
        // right answer is kNoDistance. Below it, half a unit is allowed for rounding and a tiny
        // relative part for the arithmetic.
        if (exact < 4294967294.0L) {
            EXPECT_LE(std::fabs(Long(ab) - exact), Long(0.5) + 1e-6L * (1 + exact / 1e9L));
        } else {
            EXPECT_EQ(ab, kNoDistance);
        }
        // The reported points must fit the distance as well as their segments. Each is rounded to
        // the lattice and may lie 0.71 off, half the diagonal of a unit square.
        EXPECT_LE(std::fabs(Length(pair.start, pair.end) - exact), 1.0L);
        EXPECT_LE(PointSegment(pair.start, f.a), 0.71L);
        EXPECT_LE(PointSegment(pair.end, f.b), 0.71L);

        const bool meet = OracleMeet(f.a, f.b);
        EXPECT_EQ(SegmentsIntersect(f.a, f.b), meet);
        EXPECT_EQ(SegmentsIntersect(f.b, f.a), meet);
        const lPOINT p = IntersectSegments(f.a, f.b);
        // Compared with SegmentsCrossOrTouch and not with meet, because collinear segments can
        // overlap without having one crossing point.
        EXPECT_EQ(p != kNoPoint, SegmentsCrossOrTouch(f.a, f.b));
        if (p != kNoPoint) {
            EXPECT_LE(PointSegment(p, f.a), 0.71L);
            EXPECT_LE(PointSegment(p, f.b), 0.71L);
        }
    }
}

// The exact distance from a point to a clockwise arc about a centre whose
// ends are on the stored radius: to the circle when the arc spans the
// point's direction, else to the nearer end.
Long ArcDistance(lPOINT p, const lARC& arc) {
    // Arc ends are stored relative to the centre, so the point is brought into the same frame
    // before anything is compared.
    const Long vx = Long(p.x) - arc.centre.x;
    const Long vy = Long(p.y) - arc.centre.y;
    const auto angle = [](Long x, Long y) { return std::atan2(y, x); };
    const Long twoPi = 2 * std::acos(Long(-1));
    // Angles fall when going clockwise, so the turn is the start's angle minus a, lifted into the
    // range from 0 up to a full turn. From a start at 90 degrees, the direction 0 is 90 degrees on
    // and the direction 180 is 270 on.
    const auto clockwiseFromStart = [&](Long a) {
        const Long d = angle(arc.start.x, arc.start.y) - a;
        return d < 0 ? d + twoPi : d;
    };
    const Long toEnd = clockwiseFromStart(angle(arc.end.x, arc.end.y));
    const Long toEnds = std::min(std::hypot(vx - arc.start.x, vy - arc.start.y),
                                 std::hypot(vx - arc.end.x, vy - arc.end.y));
    // A point at the centre has no direction, so it is measured to the ends. For other points
    // within the sweep the ends still take part, because rounded ends can lie slightly off the
    // stored radius and be nearer than the circle.
    if ((vx != 0 || vy != 0) && clockwiseFromStart(angle(vx, vy)) <= toEnd) {
        return std::min(toEnds, std::fabs(std::hypot(vx, vy) - arc.radius));
    }
    return toEnds;
}

// A point-to-segment distance is taken to the rounded foot point, which lies
// up to 0.71 off the exact one; a point-to-arc distance to the point scaled
// onto the radius and rounded, which may grow by one unit.
constexpr Long kFootSlack = 0.71L;
constexpr Long kArcFootSlack = 1.71L;

// A rounded distance within the slack and half a unit of the exact one, or
// no distance past the unsigned range.
void ExpectRoundedDistance(std::uint32_t d, Long exact, Long slack) {
    // Around the top of the unsigned range lies a narrow band where the slack allows either a
    // number or kNoDistance. Neither is demanded there, so both conditions may fail and nothing is
    // checked.
    if (exact + slack < 4294967294.5L) {
        EXPECT_LE(std::fabs(Long(d) - exact), slack + 0.5L);
    } else if (exact - slack > 4294967295.5L) {
        EXPECT_EQ(d, kNoDistance);
    }
}

// Holds four routes to the same distance against one oracle value: the double form, the rounded
// form, the edge form and the distance to the returned foot point.
void ExpectPointSegmentDistances(lPOINT p, const END_PTS& s) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y << " to " << s.start.x << "," << s.start.y
                                    << " " << s.end.x << "," << s.end.y);
    const Long exact = PointSegment(p, s);
    EXPECT_LE(std::fabs(PointToSegmentDistanceD(p, s) - exact), kFootSlack);
    ExpectRoundedDistance(SegmentDistanceToPoint(s, p.x, p.y), exact, kFootSlack);
    // Flags of 0 make the record a straight edge, so its centre and radius are only filler; the
    // arc check passes EF_ARC in the same place.
    ExpectRoundedDistance(PointToEdgeDistance(p, lPOLY_EDGE({s.start, s.end, ORIGIN, 0, 0}, 0)),
                          exact, kFootSlack);
    const ScopedTransformState saved;
    const lPOINT foot = SegmentNearestPoint(s, p.x, p.y);
    EXPECT_LE(PointSegment(foot, s), kFootSlack);
    // Lying on the segment is not enough, since any point of it would pass; the foot must also be
    // as far from p as the exact minimum.
    EXPECT_LE(std::fabs(Length(p, foot) - exact), kFootSlack);
}

void ExpectPointArcDistance(lPOINT p, const lARC& arc) {
    SCOPED_TRACE(testing::Message()
                 << p.x << "," << p.y << " to arc about " << arc.centre.x << "," << arc.centre.y
                 << " r " << arc.radius << " from " << arc.start.x << "," << arc.start.y << " to "
                 << arc.end.x << "," << arc.end.y);
    const Long exact = ArcDistance(p, arc);
    ExpectRoundedDistance(PointToArcDistance(p, arc), exact, kArcFootSlack);
    ExpectRoundedDistance(PointToEdgeDistance(p, lPOLY_EDGE(arc, EF_ARC)), exact, kArcFootSlack);
}

// A clockwise arc about the centre from the angle a through the sweep, its
// ends rounded onto the lattice; false when an end cannot be stored.
bool ClockwiseArc(lPOINT centre, Long radius, Long a, Long sweep, lARC& arc) {
    // Writes the end relative to the centre and reports whether the absolute end stays clear of
    // the 32-bit limits. The radii passed in are below 2e9, so the relative end itself fits its
    // type.
    const auto end = [&](Long angle, lPOINT& relative) {
        const Long x = std::round(radius * std::cos(angle));
        const Long y = std::round(radius * std::sin(angle));
        const Long ax = centre.x + x;
        const Long ay = centre.y + y;
        relative = {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
        return std::fabs(ax) < 2147483000 && std::fabs(ay) < 2147483000;
    };
    arc.centre = centre;
    // The sweep is subtracted because the arc runs clockwise. On a small circle both ends can
    // round to the same lattice point, which would no longer describe the wanted sweep, so such an
    // arc is refused.
    if (!end(a, arc.start) || !end(a - sweep, arc.end) || arc.start == arc.end) {
        return false;
    }
    // The stored radius comes from the rounded ends, not from the requested radius, so that the
    // ends lie on it as closely as the lattice allows.
    arc.radius = static_cast<std::int32_t>(
        std::llround(std::max(Length(ORIGIN, arc.start), Length(ORIGIN, arc.end))));
    arc.ComputeQuadrantMask();
    return true;
}

TEST(KernelOracle, PointDistancesPastHalfTheRange) {
    // Segments, and offsets of the point from the segment's start, longer
    // than 2^31; an arc whose centre lies farther from the point than that.
    ExpectPointSegmentDistances({15769, 82464}, {{-8833182, -909769789}, {-8098659, 1259292420}});
    // The offsets are 4e9 on both axes, so the true distance of about 5.66e9 is past the unsigned
    // range and kNoDistance is the expected answer.
    ExpectPointSegmentDistances({2000000000, -2000000000},
                                {{-2000000000, 2000000000}, {-1999999000, 2000000000}});
    lARC far{};
    ASSERT_TRUE(ClockwiseArc({-1100000000, -1100000000}, 1500000000.0L, 1.2L, 1.0L, far));
    // The centre is 3.11e9 from the point and the point's direction, 45 degrees, lies within the
    // sweep. The distance is therefore measured to the circle, about 1.61e9.
    ExpectPointArcDistance({1100000000, 1100000000}, far);
    ExpectPointArcDistance({2100000000, 1900000000}, far);

    Random r(17);
    for (int i = 0; i < 3000; ++i) {
        const std::int64_t range = i % 3 == 0 ? 100000 : 2147483646;
        ExpectPointSegmentDistances(r.Point(range), {r.Point(range), r.Point(range)});
        lARC arc{};
        // Drawing the exponent evenly gives small circles as much weight as huge ones, from a
        // radius of about 3 up to about 2e9.
        const Long radius = std::pow(10.0L, Long(r.Uniform(0.5, 9.3)));
        if (ClockwiseArc(r.Point(range), radius, r.Uniform(0, 6.28), r.Uniform(0.1, 6.2), arc)) {
            ExpectPointArcDistance(r.Point(range), arc);
        }
    }
}

// Three integer points on a circle of the given centre and radius.
std::vector<lPOINT> PointsOnCircle(Random& r, Long cx, Long cy, Long radius) {
    std::vector<lPOINT> points;
    double a = r.Uniform(0, 6.28);
    // The angle only grows, and the two steps between the points add up to less than 4 radians, so
    // the points follow one another counterclockwise without passing the first again. On tiny
    // circles they may still round to the same lattice point.
    for (int k = 0; k < 3; ++k) {
        a += r.Uniform(0.2, 2.0);
        points.push_back({static_cast<std::int32_t>(std::llround(cx + radius * std::cos(a))),
                          static_cast<std::int32_t>(std::llround(cy + radius * std::sin(a)))});
    }
    return points;
}

// The circle through three points, exactly up to long-double rounding.
bool Circumcircle(lPOINT a, lPOINT b, lPOINT c, Long& x, Long& y, Long& radius) {
    const Long bx = Long(b.x) - a.x;
    const Long by = Long(b.y) - a.y;
    const Long cx = Long(c.x) - a.x;
    const Long cy = Long(c.y) - a.y;
    // The determinant is an exact integer, so collinear or coinciding points are recognized by a
    // true zero and not by a tolerance.
    const Int128 d = 2 * Orient(a, b, c);
    if (d == 0) {
        return false;
    }
    const Long b2 = bx * bx + by * by;
    const Long c2 = cx * cx + cy * cy;
    // Works relative to a, which is added back at the end. For (0, 0), (2, 0), (0, 2) the
    // determinant is 8, both squared lengths are 4, and the centre comes out as (8 / 8, 8 / 8) =
    // (1, 1).
    x = a.x + (b2 * cy - c2 * by) / Long(d);
    y = a.y + (c2 * bx - b2 * cx) / Long(d);
    radius = std::hypot(x - a.x, y - a.y);
    return true;
}

void ExpectThreePointEdge(lPOINT first, lPOINT through, lPOINT last) {
    SCOPED_TRACE(testing::Message() << first.x << "," << first.y << " " << through.x << ","
                                    << through.y << " " << last.x << "," << last.y);
    Long x = 0;
    Long y = 0;
    Long radius = 0;
    const bool circle = Circumcircle(first, through, last, x, y, radius);
    const lPOINT tooFar{1000000000, 1000000000};
    lPOLY_EDGE edge;
    // Refusing the three points is an accepted outcome; only an edge that was actually built is
    // held to the rules below.
    try {
        edge = lPOLY_EDGE(first, through, last);
    } catch (const BadArcError&) {
        return;
    }
    if (!edge.IsArc()) {
        // A straight edge is right only when the points have no circle, or when its centre lies
        // about 1e9 or more from the origin on some axis. The two units taken off allow for
        // rounding near that limit.
        EXPECT_TRUE(!circle || std::fabs(x) > tooFar.x - 2 || std::fabs(y) > tooFar.y - 2);
        return;
    }
    ASSERT_TRUE(IsStorablePoint(edge.centre));
    // The ends must come back exactly as given. Only the centre and the radius may absorb the
    // rounding.
    EXPECT_EQ(edge.StartPoint(), first);
    EXPECT_EQ(edge.EndPoint(), last);
    const Long r = edge.radius;
    EXPECT_GT(r, 0);
    for (const lPOINT p : {first, last}) {
        EXPECT_LE(std::fabs(Length(edge.centre, p) - r), 1.5L);
    }
    // The through point stays on the circle within what the lattice centre
    // and the rounded radius can explain; tiny circles have few lattice
    // centres to choose from.
    const Long slack = radius < 10 ? 3.5L : 2.5L;
    EXPECT_LE(std::fabs(Length(edge.centre, through) - r), slack);
    // No lattice point nearer the exact centre would have held both ends
    // within a unit of each other.
    const Long offset = std::hypot(edge.centre.x - x, edge.centre.y - y);
    for (std::int32_t dx = -4; dx <= 4; ++dx) {
        for (std::int32_t dy = -4; dy <= 4; ++dy) {
            const lPOINT c{static_cast<std::int32_t>(std::floor(x)) + dx,
                           static_cast<std::int32_t>(std::floor(y)) + dy};
            const std::uint32_t rs = c.DistanceTo(first.x, first.y);
            const std::uint32_t re = c.DistanceTo(last.x, last.y);
            // Looks at the 81 lattice points around the exact centre. Candidates that fall on one
            // of the three points are left out, as their radius would be zero, and the 1e-9 keeps
            // equally near ones from counting as nearer.
            if (std::hypot(c.x - x, c.y - y) < offset - 1e-9L && rs != 0 && re != 0 &&
                c != through) {
                // The distances are unsigned, so the smaller is taken from the larger; a plain
                // difference could wrap around.
                EXPECT_GT(std::max(rs, re) - std::min(rs, re), 1U) << c.x << "," << c.y;
            }
        }
    }
}

TEST(KernelOracle, ThreePointArcsHoldTheirPoints) {
    ExpectThreePointEdge({-102, -30}, {22, -106}, {103, 14});
    ExpectThreePointEdge({2, -1}, {3, -1}, {3, 0});
    // The exact centre (45, 37) holds all three points.
    const lPOLY_EDGE exact({20, 6}, {14, 12}, {10, 18});
    EXPECT_EQ(exact.centre, (lPOINT{45, 37}));
    // From (45, 37) the offsets are (25, 31), (31, 25) and (35, 19). Each has the squared length
    // 1586, whose root 39.82 rounds to 40.
    EXPECT_EQ(exact.radius, 40);
    ExpectThreePointEdge({20, 6}, {14, 12}, {10, 18});
    ExpectThreePointEdge({-1748653849, -1897540527}, {-650369662, -2113048630},
                         {205999246, -1392420993});
    // Equal first and last points ask for a full circle. The oracle sees three collinear points
    // here and has no circle to offer, so this case is checked directly.
    const lPOLY_EDGE smallCircle({0, 0}, {1, 0}, {0, 0});
    EXPECT_TRUE(smallCircle.IsFullCircle());
    EXPECT_EQ(smallCircle.radius, 1);

    Random r(7);
    for (int i = 0; i < 3000; ++i) {
        const Long radius = std::pow(10.0L, Long(r.Uniform(0.3, 9.3)));
        // Keeps the centre near enough to the origin that every point of the circle stays within
        // 2.1e9 and can be stored.
        const Long reach = std::max(Long(0), Long(2.1e9) - radius);
        const Long cx = reach * r.Uniform(-1, 1);
        const Long cy = reach * r.Uniform(-1, 1);
        const std::vector<lPOINT> p = PointsOnCircle(r, cx, cy, radius);
        ExpectThreePointEdge(p[0], p[1], p[2]);
    }
}

std::int64_t ChordSpan(const lARC& arc) {
    return std::max(std::llabs(std::int64_t{arc.end.x} - arc.start.x),
                    std::llabs(std::int64_t{arc.end.y} - arc.start.y));
}

TEST(KernelOracle, FittedArcEndsLieOnTheRadius) {
    // Radii above 1e9 whose ends the bisector step, in doubles, left two
    // units apart.
    std::vector<lARC> fixtures = {
        {{-1767222716, -37248610}, {-1758764654, 176664901}, {-28906103, 30218054}, 0, 0},
        {{-1584833967, -487291580}, {-1657501166, 42914800}, {-475601647, 225150755}, 0, 0},
    };
    Random r(11);
    int fitted = 0;
    for (int i = 0; i < 3000; ++i) {
        // Every third radius above 1e9, up to the range.
        const Long radius =
            std::pow(10.0L, Long(i % 3 == 0 ? r.Uniform(9.0, 9.32) : r.Uniform(0.7, 8.8)));
        const lPOINT centre = r.Point(std::max<std::int64_t>(
            0, std::min<std::int64_t>(700000000, 2147483000 - static_cast<std::int64_t>(radius))));
        const double a = r.Uniform(0, 6.28);
        const double sweep = r.Uniform(0.1, 3.0);
        // Ends are relative to the centre and are shifted by up to one unit on each axis, so the
        // two usually disagree about the radius and leave the fit something to settle.
        const auto at = [&](double angle, int jitter) {
            return r.Near({static_cast<std::int32_t>(std::llround(radius * std::cos(angle))),
                           static_cast<std::int32_t>(std::llround(radius * std::sin(angle)))},
                          jitter);
        };
        fixtures.push_back({at(a, 1), at(a - sweep, 1), centre, 0, 0});
    }
    for (const lARC& before : fixtures) {
        // Fits a copy, because the checks below compare the result with the arc as it was.
        lARC arc = before;
        try {
            arc.FitArc();
        } catch (const BadArcError&) {
            continue;
        }
        ++fitted;
        SCOPED_TRACE(testing::Message()
                     << before.centre.x << "," << before.centre.y << " " << before.start.x << ","
                     << before.start.y << " " << before.end.x << "," << before.end.y);
        // The fit may move the centre, but the absolute ends must stay. If the centre moves by (1,
        // 0), both relative ends have to move by (-1, 0).
        EXPECT_EQ(arc.start + arc.centre, before.start + before.centre);
        EXPECT_EQ(arc.end + arc.centre, before.end + before.centre);
        // Ends at most two units apart keep their centre whatever their
        // distances, and tiny arcs have few lattice centres; every other fit
        // holds both ends within a unit of the radius.
        const std::uint32_t rs = arc.start.DistanceTo(0, 0);
        const std::uint32_t re = arc.end.DistanceTo(0, 0);
        if (ChordSpan(before) > 2) {
            EXPECT_LE(std::max(rs, re) - std::min(rs, re), 1U);
        }
        if (ChordSpan(before) > 2 && Length(ORIGIN, before.start) > 10) {
            EXPECT_LE(std::fabs(Length(ORIGIN, arc.start) - arc.radius), 1.0L);
            EXPECT_LE(std::fabs(Length(ORIGIN, arc.end) - arc.radius), 1.0L);
        }
    }
    // Refused fits are skipped above, so this keeps the test from passing when nearly everything
    // is refused. There are 3002 arcs in all, two fixed and 3000 random.
    EXPECT_GT(fitted, 2900);
}

// Twice the signed area and the area moments of the polygon with every arc
// flattened finely, in long doubles; the flattening error is below `slack`.
struct Moments {
    Long area2 = 0;
    // While summing, mx and my hold weighted sums; on return they hold the absolute coordinates of
    // the centroid.
    Long mx = 0;
    Long my = 0;
    Long slack = 0;
};

Moments FlattenedMoments(const lPOLY& poly) {
    Moments m;
    std::vector<std::pair<Long, Long>> ring;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE e = poly.GetEdgeUnnormalized(index);
        const lPOINT s = e.StartPoint();
        ring.emplace_back(s.x, s.y);
        if (e.IsArc()) {
            // Measured from the centre to the start instead of taking the stored radius, so the
            // flattened arc leaves exactly from the edge's start.
            const Long r = Length(e.centre, s);
            const Long sweep = e.Sweep();
            const int n = 4096;
            const Long a0 = std::atan2(Long(s.y) - e.centre.y, Long(s.x) - e.centre.x);
            const Long dir = (e.flags & EF_CCW) != 0 ? 1 : -1;
            // Runs from 1 to n - 1: the start is already in the ring, and the end arrives as the
            // start of the next edge or, for the last edge, as the first point of the ring.
            for (int k = 1; k < n; ++k) {
                const Long a = a0 + dir * sweep * k / n;
                ring.emplace_back(e.centre.x + r * std::cos(a), e.centre.y + r * std::sin(a));
            }
            // Chord sagitta times the arc length bounds the area lost, plus
            // the radius the ends disagree on.
            m.slack += r * sweep * (r * (1 - std::cos(sweep / (2 * n))) + 2);
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    // Sums are taken relative to the first vertex. Far from the origin the products would be huge
    // and nearly cancel, which would cost the digits the comparison needs.
    const Long ox = ring[0].first;
    const Long oy = ring[0].second;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const auto [x1, y1] = ring[i];
        const auto [x2, y2] = ring[(i + 1) % ring.size()];
        // Twice the signed area of the triangle from the first vertex to this ring edge.
        const Long t = (x1 - ox) * (y2 - oy) - (y1 - oy) * (x2 - ox);
        m.area2 += t;
        m.mx += (x1 - ox + x2 - ox) * t;
        m.my += (y1 - oy + y2 - oy) * t;
    }
    // Each triangle's centroid is a third of the sum of its corners, weighted by its area. For (0,
    // 0), (3, 0), (0, 3) the only non-zero t is 9, mx sums to 27, and 27 / 27 gives x = 1. The
    // ring must enclose some area, or this divides by zero.
    m.mx = ox + m.mx / (3 * m.area2);
    m.my = oy + m.my / (3 * m.area2);
    return m;
}

TEST(KernelOracle, AreasAndCentroidsFarFromTheOrigin) {
    const lPOLY box = WordPoly({1550000000, 740000000, 1550000400, 740000000, 1550000400, 740000300,
                                1550000000, 740000300});
    EXPECT_DOUBLE_EQ(std::fabs(box.SignedArea()), 120000.0);
    EXPECT_EQ(box.Centroid(), (lPOINT{1550000200, 740000150}));

    Random r(3);
    for (int i = 0; i < 400; ++i) {
        const std::int32_t size = 10 + r.Coordinate(200000) + 200000;
        // The margin of 1.6 million is about four times the largest size, so the shape still fits
        // the range after it has been rotated and moved.
        const lPOINT at = r.Point(2147483647 - 4 * 400000);
        lPOLY poly =
            i % 2 == 0 ? lPOLY(0, 0, size) : lPOLY(lRECT{-size, -size / 2, size, size / 2});
        if (i % 4 == 1) {
            poly.Rotate(r.Uniform(1, 89));
        }
        poly.Translate(at);
        SCOPED_TRACE(testing::Message() << at.x << "," << at.y << " size " << size);
        const Moments m = FlattenedMoments(poly);
        EXPECT_LE(std::fabs(Long(2 * poly.SignedArea()) - m.area2),
                  2 * m.slack + 1e-9L * std::fabs(m.area2));
        const lPOINT c = poly.Centroid();
        EXPECT_LE(std::hypot(c.x - m.mx, c.y - m.my), 2.0L);
    }
}

TEST(KernelOracle, TransformsAtTheRangeLimitsRefuse) {
    const lRECT high{2147483000, 2147483000, 2147483600, 2147483600};
    const lRECT low{-2147483648, -2147483648, -2147482648, -2147482648};
    // The polygon arrives by value and its words are saved first, so every case checks two things:
    // the transform throws, and it leaves the polygon exactly as it was.
    const auto expectRefused = [](lPOLY poly, auto transform) {
        const std::vector<std::int32_t> words = WordsOf(poly);
        EXPECT_THROW(transform(poly), CoordinateRangeError);
        EXPECT_EQ(WordsOf(poly), words);
    };
    expectRefused(lPOLY(high), [](lPOLY& p) { p.ScaleBy(2.0); });
    // A quarter turn about the origin negates a coordinate, and 2147483648 is one more than a
    // 32-bit integer can hold.
    expectRefused(lPOLY(low), [](lPOLY& p) { p.RotateQuarterTurns(1); });
    expectRefused(lPOLY(high), [](lPOLY& p) { p.Rotate(45); });
    expectRefused(lPOLY(high), [](lPOLY& p) { p.Rotate(30); });
    // A quarter pie whose scaled radius would be the arc marker itself,
    // though its ends and centre stay in range.
    const lPOLY pie = WordPoly({ARC_MARK, -307778399, 279798545, 600862800, AF_ARC, 293084401,
                                279798545, -307778399, -321064255, -307778399, 279798545});
    // 600862800 times 3.574 is 2147483647.2, which rounds to 2147483647. The largest coordinate
    // only grows to about 1.15e9, so a check of the points alone would let this through.
    expectRefused(pie, [](lPOLY& p) { p.ScaleBy(3.574); });
    expectRefused(lPOLY(low), [](lPOLY& p) {
        const ScopedTransformState saved;
        GLOBAL_ROTATION.SetMirrorAndApply(true);
        p.ApplyMirror();
    });
    // The mirror was installed just before a call that throws, so this shows that the guard puts
    // the old transform back during unwinding too.
    EXPECT_TRUE(IsCurrentTransformIdentity());

    // Near the limits, every transform either refuses or stores no marker.
    Random r(5);
    for (int i = 0; i < 1000; ++i) {
        const lPOINT at = r.Point(2147483000);
        const std::int32_t size = 1 + r.Coordinate(1000) + 1000;
        lPOLY poly = i % 2 == 0 ? lPOLY(at.x, at.y, size)
                                : lPOLY(lRECT{at.x, at.y, at.x + size, at.y + size});
        if (at.x > 2147483647 - 2 * size || at.y > 2147483647 - 2 * size) {
            continue;
        }
        try {
            // The shape follows i modulo 2 and the transform i modulo 4, so the two are tied: even
            // rounds scale or rotate the first shape, and odd rounds turn or mirror the rectangle.
            switch (i % 4) {
            case 0:
                poly.ScaleBy(r.Uniform(0.5, 1.2));
                break;
            case 1:
                poly.RotateQuarterTurns(1 + r.Pick(3));
                break;
            case 2:
                poly.Rotate(r.Uniform(-180, 180));
                break;
            default: {
                const ScopedTransformState saved;
                GLOBAL_ROTATION.SetMirrorAndApply(i % 8 == 3);
                poly.ApplyMirror();
                break;
            }
            }
        } catch (const CoordinateRangeError&) {
            continue;
        }
        // A transform may leave nothing of a small shape, and the loop below reads entry 0 before
        // it tests anything.
        if (poly.used == 0) {
            continue;
        }
        std::int32_t index = 0;
        do {
            EXPECT_TRUE(IsStorablePoint(poly.PointOf(index)));
            if (poly.IsArcEntry(index)) {
                // An arc entry holds its centre in the two words after its first, and these must
                // be as free of the marker as the points are.
                EXPECT_TRUE(IsStorablePoint({poly.words[index + 1], poly.words[index + 2]}));
            }
            index = poly.NextVertex(index);
        } while (index != 0);
    }
}

TEST(KernelOracle, EdgeTreeDistanceMatchesBruteForce) {
    Random r(9);
    // The widest rings span 2e9 and are asked from points up to 2e9 away
    // from their centre: edges and offsets longer than 2^31.
    const std::int64_t ranges[] = {100000, 1600000000, 4000000000};
    for (int n = 0; n < 30; ++n) {
        const std::int64_t range = ranges[n % 3];
        std::vector<lPOINT> ring;
        const lPOINT c = r.Point(range / 4);
        // The angles rise in even steps around c while the radius varies between half and full, so
        // the ring cannot cross itself. With centres up to range / 4 and radii up to the same, the
        // vertices stay within range / 2.
        for (int k = 0; k < 60; ++k) {
            const double a = 6.283185307179586 * k / 60;
            const double radius = static_cast<double>(range) / 4 * r.Uniform(0.5, 1.0);
            ring.push_back({static_cast<std::int32_t>(c.x + radius * std::cos(a)),
                            static_cast<std::int32_t>(c.y + radius * std::sin(a))});
        }
        const lPOLY poly = PointPoly(ring);
        const EDGE_TREE tree(poly);
        for (int q = 0; q < 100; ++q) {
            const lPOINT p = r.Point(range / 2);
            // Takes the least distance over all edges and ignores which side the point is on, so
            // the tree has to report the distance to the outline for interior points as well.
            Long best = 1e30L;
            for (std::size_t k = 0; k < ring.size(); ++k) {
                best = std::min(best, PointSegment(p, {ring[k], ring[(k + 1) % ring.size()]}));
            }
            EXPECT_LE(std::fabs(Long(tree.DistanceToPoint(p.x, p.y)) - best), 0.5L + 1e-6L);
        }
    }
}

// Takes a point with fractional coordinates and has no case for a zero-length segment. The rings
// below never need one: their vertices are 30 degrees apart at a radius of at least 200, so
// neighbours are about 100 units apart or more.
Long PointSegmentD(Long x, Long y, const END_PTS& s) {
    const Long ux = Long(s.end.x) - s.start.x;
    const Long uy = Long(s.end.y) - s.start.y;
    const Long wx = x - s.start.x;
    const Long wy = y - s.start.y;
    const Long t = std::clamp((wx * ux + wy * uy) / (ux * ux + uy * uy), Long(0), Long(1));
    return std::hypot(wx - t * ux, wy - t * uy);
}

TEST(KernelOracle, PointsNearEdgesFarFromTheOriginLocate) {
    Random r(13);
    // The value is handed to the locator as its answer for points on the boundary; it only has to
    // differ from the other answers.
    constexpr int kOnBoundary = 7;
    for (int n = 0; n < 20; ++n) {
        const lPOINT c{1600000000 + r.Coordinate(1000), 1600000000 + r.Coordinate(1000)};
        std::vector<lPOINT> ring;
        for (int k = 0; k < 12; ++k) {
            const double a = 6.283185307179586 * k / 12;
            const double radius = r.Uniform(200, 1000);
            ring.push_back({static_cast<std::int32_t>(c.x + radius * std::cos(a)),
                            static_cast<std::int32_t>(c.y + radius * std::sin(a))});
        }
        const lPOLY poly = PointPoly(ring);
        const EDGE_TREE tree(poly);
        for (int q = 0; q < 200; ++q) {
            // Queries are drawn within three units of a vertex on each axis, so many of them land
            // close to the boundary threshold, where a mistake would show.
            const lPOINT v = ring[static_cast<std::size_t>(r.Pick(12))];
            const double x = v.x + r.Uniform(-3, 3);
            const double y = v.y + r.Uniform(-3, 3);
            Long nearest = 1e30L;
            for (std::size_t k = 0; k < ring.size(); ++k) {
                nearest = std::min(nearest, PointSegmentD(x, y, {ring[k], ring[(k + 1) % 12]}));
            }
            const bool onBoundary = LocateInTreeD(tree, x, y, kOnBoundary) == kOnBoundary;
            // Seventeen significant digits are enough to reproduce a double exactly from the
            // failure message.
            SCOPED_TRACE(testing::Message() << std::setprecision(17) << x << "," << y << " at "
                                            << static_cast<double>(nearest));
            // The boundary reaches about 0.6 from an edge. Points between 0.59 and 0.61 may go
            // either way, which leaves room for rounding at coordinates around 1.6e9.
            if (nearest < 0.59L) {
                EXPECT_TRUE(onBoundary);
            } else if (nearest > 0.61L) {
                EXPECT_FALSE(onBoundary);
            }
        }
    }
}

} // namespace

} // namespace kv
