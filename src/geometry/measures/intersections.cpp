/*
 * Finds where segments, arcs, circles and lines meet, with kNoPoint filling empty slots.
 * IntersectEdges dispatches on the two edge kinds: segment pairs go through exact side tests to
 * one line crossing, while pairs with an arc intersect the underlying line or circles, drop points
 * outside the edges, and then turn to end points that are shared or lie near the other edge.
 * Results fill the first slot before the second, so testing start is enough to learn whether
 * anything was found.
 */
#include "geometry/measures/intersections.hpp"

#include "geometry/measures/distances.hpp"
#include "geometry/measures/edge_crossings.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <optional>
#include <utility>

namespace kv {

namespace {

constexpr END_PTS kNoPoints{kNoPoint, kNoPoint};

bool Exists(lPOINT p) {
    return !(p == kNoPoint);
}

// Ends on one side, or both on the line.
bool OnOneSide(const END_PTS& s, const END_PTS& line) {
    // A product of 0 with only one zero means one end touches the line, which does not count as
    // one side.
    const int a = SignOf(CrossAbout(line.start, line.end, s.start));
    const int b = SignOf(CrossAbout(line.start, line.end, s.end));
    return a * b > 0 || (a == 0 && b == 0);
}

// Drops the points the predicate rejects, moving the second up.
template <typename Keep>
END_PTS KeepPoints(END_PTS points, Keep keep) {
    // The end goes first, so that a rejected start is replaced by an end already checked or
    // cleared, never by a rejected one.
    if (!Exists(points.end) || !keep(points.end)) {
        points.end = kNoPoint;
    }
    if (!Exists(points.start) || !keep(points.start)) {
        points.start = points.end;
        points.end = kNoPoint;
    }
    return points;
}

// Arcs on one circle can meet along a stretch, which is reported by its limits: the ends of either
// arc that fall inside the other. For sweeps of 0 to 90 and 45 to 135 degrees those are the points
// at 45 and 90. An end common to both is taken once.
END_PTS SameCircleOverlap(const lPOLY_EDGE& a1, const lPOLY_EDGE& a2) {
    END_PTS result = kNoPoints;
    int taken = 0;
    const auto take = [&](lPOINT p) {
        if (taken == 0) {
            result.start = p;
            taken = 1;
        } else if (taken == 1 && !(p == result.start)) {
            result.end = p;
            taken = 2;
        }
    };
    const END_PTS ends1 = a1.EndPoints();
    const END_PTS ends2 = a2.EndPoints();
    for (const lPOINT p : {ends2.end, ends2.start}) {
        if (a1.SpansPointAngle(p.x, p.y)) {
            take(p);
        }
    }
    for (const lPOINT p : {ends1.end, ends1.start}) {
        if (taken < 2 && a2.SpansPointAngle(p.x, p.y)) {
            take(p);
        }
    }
    return result;
}

// Segments meeting end to end at an angle meet at that end alone, which
// the lines' exact crossing gives whenever it is storable. Such neighbours
// are most of the pairs a search tries.
std::optional<lPOINT> CornerOnlyMeeting(const END_PTS& s1, const END_PTS& s2) {
    END_PTS a = s1;
    END_PTS b = s2;
    // A zero cross product means the neighbours are collinear and may overlap, so the shared end
    // could not be called their sole meeting point.
    if (OrientToSharedEnd(a, b) && CrossAbout(a.start, a.end, b.start) != 0 &&
        StorableCoordinate(a.end.x) && StorableCoordinate(a.end.y)) {
        return a.end;
    }
    return std::nullopt;
}

} // namespace

bool SegmentsCrossOrTouch(const END_PTS& s1, const END_PTS& s2) {
    // Both tests are needed: (20, -5)-(20, 5) has its ends on either side of the line through (0,
    // 0)-(10, 0), yet that segment lies wholly on one side of x = 20.
    return !OnOneSide(s1, s2) && !OnOneSide(s2, s1);
}

bool SegmentsIntersect(const END_PTS& s1, const END_PTS& s2) {
    // A point segment has no line of its own: it meets the other segment
    // only by lying on it.
    if (s2.start == s2.end) {
        return CrossAbout(s1.start, s1.end, s2.start) == 0 &&
               lRECT::FromCorners(s1).ContainsPoint(s2.start);
    }
    if (s1.start == s1.end) {
        return CrossAbout(s2.start, s2.end, s1.start) == 0 &&
               lRECT::FromCorners(s2).ContainsPoint(s1.start);
    }
    if (CrossAbout(s2.start, s2.end, s1.start) != 0) {
        // With s1.start off the line the segments cannot be collinear, the case in which the side
        // test gives false even for an overlap.
        return SegmentsCrossOrTouch(s1, s2);
    }
    const lRECT box2 = lRECT::FromCorners(s2);
    if (box2.ContainsPoint(s1.start)) {
        return true;
    }
    if (CrossAbout(s2.start, s2.end, s1.end) != 0) {
        return false;
    }
    // The segments are collinear here and s1.start is outside s2. Either s1 ends inside s2 or it
    // covers s2 whole, as (0, 0)-(10, 0) covers (3, 0)-(5, 0); then neither end of s1 is in box2,
    // so s2.start is tested instead.
    return box2.ContainsPoint(s1.end) || lRECT::FromCorners(s1).ContainsPoint(s2.start);
}

lPOINT IntersectSegments(const END_PTS& s1, const END_PTS& s2) {
    if (const std::optional<lPOINT> corner = CornerOnlyMeeting(s1, s2)) {
        return *corner;
    }
    if (!SegmentsCrossOrTouch(s1, s2)) {
        return kNoPoint;
    }
    return ExactLineCrossing(s1, s2);
}

DPOINT IntersectSegmentsD(const END_PTS& s1, const END_PTS& s2) {
    const double x1 = s1.start.x;
    const double y1 = s1.start.y;
    const double dx1 = static_cast<double>(s1.end.x) - x1;
    const double dy1 = static_cast<double>(s1.end.y) - y1;
    const double dx2 = static_cast<double>(s2.end.x) - s2.start.x;
    const double dy2 = static_cast<double>(s2.end.y) - s2.start.y;
    // Cross product of the directions; zero means parallel, and leaving then avoids dividing by
    // it. For (0, 0)-(10, 0) and (4, -2)-(4, 6), d is 80, t is 32 / 80 = 0.4 and u is 20 / 80 =
    // 0.25, giving (4, 0).
    const double d = dy2 * dx1 - dx2 * dy1;
    if (d == 0) {
        return kNoDPoint;
    }
    const double t = (dx2 * (y1 - s2.start.y) - dy2 * (x1 - s2.start.x)) / d;
    const double u = (dx1 * (y1 - s2.start.y) - dy1 * (x1 - s2.start.x)) / d;
    if (t < 0 || t > 1 || u < 0 || u > 1) {
        return kNoDPoint;
    }
    return {x1 + dx1 * t, y1 + dy1 * t};
}

lPOINT IntersectSegmentLines(const END_PTS& s1, const END_PTS& s2) {
    const lPOINT p = ExactLineCrossing(s1, s2);
    if (Exists(p)) {
        return p;
    }
    return SegmentsCollinear(s1, s2) ? s1.start : kNoPoint;
}

lPOINT IntersectSegmentLine(const END_PTS& segment, const dLINE& line) {
    dLINE own = LineEquationFromSegment(segment);
    const lPOINT p = IntersectLines(own, line);
    // Without a crossing the lines may still coincide. One line can have many equations, so both
    // are normalised before their coefficients are compared.
    if (!Exists(p)) {
        dLINE other = line;
        own.Normalize();
        other.Normalize();
        const bool same = own.a == other.a && own.b == other.b && own.c == other.c;
        return same ? segment.start : kNoPoint;
    }
    return IsPointNearSegment(segment, p, 1) ? p : kNoPoint;
}

END_PTS IntersectSegmentCircle(const END_PTS& segment, const lCIRCLE& circle) {
    const END_PTS points = IntersectSegmentLineCircle(segment, circle);
    for (const lPOINT p : {points.start, points.end}) {
        if (Exists(p) && IsPointNearSegment(segment, p, 1)) {
            return {p, kNoPoint};
        }
    }
    return kNoPoints;
}

bool PointsStrictlySameSideOfLine(lPOINT p, lPOINT q, lPOINT r, lPOINT s) {
    const int a = SignOf(CrossAbout(p, q, r));
    const int b = SignOf(CrossAbout(p, q, s));
    return a * b > 0;
}

bool PointOnCircleExact(const lARC& arc, std::int32_t x, std::int32_t y) {
    return arc.centre.DistanceToD(x, y) == arc.radius;
}

bool EdgeMeetsRect(const lPOLY_EDGE& edge, const lRECT& box) {
    if (!edge.IsArc()) {
        return SegmentCrossesBox({edge.start, edge.end}, box);
    }
    lPOLY_EDGE arc = edge;
    arc.NormalizeDirection();
    return arc.CrossesBoxBoundary(box);
}

END_PTS IntersectArcSegment(const lPOLY_EDGE& arc, const END_PTS& segment) {
    END_PTS result = KeepPoints(
        IntersectSegmentLineCircle(segment, {arc.centre, static_cast<double>(arc.radius)}),
        [&](lPOINT p) {
            return arc.SpansPointAngle(p.x, p.y) && SegmentBoxContainsPoint(segment, p);
        });
    EDGE_CROSSINGS crossings(0.2);
    ARC_RADII radii{};
    radii.Measure(arc);
    const END_PTS ends = arc.EndPoints();
    crossings.AddArcCandidates(arc, radii, ends, segment);
    crossings.AddPointsNearLine(ends, segment);
    // Two near end points outrank the line-circle result, and with no such result whatever was
    // collected is returned, possibly two empty slots.
    if (crossings.count == 2 || !Exists(result.start)) {
        return crossings.Points();
    }
    if (crossings.count == 1) {
        const lPOINT q = crossings.point[0];
        // A single near end point replaces the rounded point it lies next to, so that the result
        // carries the stored end. With deviation 0 it takes the first slot even when neither point
        // is near.
        if (Exists(result.end) && PointsNearD(1.0, result.end.x, result.end.y, q.x, q.y)) {
            result.end = q;
        } else if (crossings.deviation[0] == 0 ||
                   PointsNearD(1.0, result.start.x, result.start.y, q.x, q.y)) {
            result.start = q;
        }
    }
    return result;
}

END_PTS IntersectArcs(const lPOLY_EDGE& a1, const lPOLY_EDGE& a2) {
    if (a1.centre == a2.centre) {
        return a1.SameRadius(a2) ? SameCircleOverlap(a1, a2) : kNoPoints;
    }
    const lCIRCLE c1{a1.centre, static_cast<double>(a1.radius)};
    const lCIRCLE c2{a2.centre, static_cast<double>(a2.radius)};
    END_PTS result = KeepPoints(RoundPair(IntersectCircles(c1, c2)), [&](lPOINT p) {
        return a1.SpansPointAngle(p.x, p.y) && a2.SpansPointAngle(p.x, p.y);
    });
    const END_PTS ends1 = a1.EndPoints();
    const END_PTS ends2 = a2.EndPoints();
    if (!Exists(result.start)) {
        EDGE_CROSSINGS crossings(0.1);
        ARC_RADII radii1{};
        ARC_RADII radii2{};
        radii1.Measure(a1);
        radii2.Measure(a2);
        crossings.AddArcPair(a1, ends1, a2, ends2, radii1, radii2);
        return crossings.Points();
    }
    const int shared = SharedEndsMask(ends1, ends2);
    if (shared == 3) {
        return ends1;
    }
    if (shared != 0) {
        const lPOINT end = shared == 1 ? ends1.start : ends1.end;
        // The shared end is exact while the rounded crossings need not be. The nearer crossing is
        // moved to start and overwritten, which keeps the other one in the second slot.
        if (Exists(result.end) && IsEndNearerToPoint(result, end.x, end.y) != 0) {
            std::swap(result.start, result.end);
        }
        result.start = end;
    }
    return result;
}

END_PTS IntersectEdges(lPOLY_EDGE e1, lPOLY_EDGE e2) {
    // Works as a two-bit selector, which needs EF_ARC to be 1: a segment with an arc gives 2, two
    // arcs give 3. The edges are taken by value, so normalising them leaves the caller's alone.
    switch ((e1.flags & EF_ARC) + 2 * (e2.flags & EF_ARC)) {
    case 0:
        return {IntersectSegments({e1.start, e1.end}, {e2.start, e2.end}), kNoPoint};
    case 1:
        e1.NormalizeDirection();
        return IntersectArcSegment(e1, {e2.start, e2.end});
    case 2:
        e2.NormalizeDirection();
        return IntersectArcSegment(e2, {e1.start, e1.end});
    default:
        e1.NormalizeDirection();
        e2.NormalizeDirection();
        return IntersectArcs(e1, e2);
    }
}

bool EdgesIntersect(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2) {
    return Exists(IntersectEdges(e1, e2).start);
}

bool EdgesCrossInside(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2) {
    if (!e1.IsArc() && !e2.IsArc() && CornerOnlyMeeting({e1.start, e1.end}, {e2.start, e2.end})) {
        return false;
    }
    const END_PTS points = IntersectEdges(e1, e2);
    if (!Exists(points.start)) {
        return false;
    }
    const END_PTS ends1 = e1.EndPoints();
    if (MatchSegmentEnd(ends1, points.start) == 0 ||
        (Exists(points.end) && MatchSegmentEnd(ends1, points.end) == 0)) {
        return true;
    }
    // From here on the points found match ends of e1, possibly only through rounding. Against a
    // full circle, an end of e1 exactly on it is a mere touch; if neither end is, the edge counts
    // as crossing inside.
    if (e2.IsFullCircle()) {
        return !PointOnCircleExact(e2, ends1.start.x, ends1.start.y) &&
               !PointOnCircleExact(e2, ends1.end.x, ends1.end.y);
    }
    if (e1.IsFullCircle()) {
        const END_PTS ends2 = e2.EndPoints();
        if (PointOnCircleExact(e1, ends2.start.x, ends2.start.y)) {
            return false;
        }
        return !PointOnCircleExact(e1, ends2.end.x, ends2.end.y);
    }
    return false;
}

} // namespace kv
