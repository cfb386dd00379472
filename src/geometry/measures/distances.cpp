/*
 * Finds nearest points and distances between points, segments and arcs. Segments are handled in
 * two ways: in a rotated frame held in per-thread state, which the next SetSegmentFrame replaces,
 * or by exact wide products that touch no shared state. Arcs are handled relative to their centre
 * and in clockwise form, so the edge functions normalise an arc before passing it on.
 */
#include "geometry/measures/distances.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/coordinate_range.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotation.hpp"

#include <cmath>
#include <cstdlib>

namespace kv {

constinit thread_local lPOINT SegFrameOrigin{0, 0};
constinit thread_local END_PTS LastPair{{0, 0}, {0, 0}};

std::uint32_t RoundDistance(double d) {
    const double rounded = std::trunc(d + 0.5);
    // Written as a negated test so that a NaN, for which the comparison is false, also ends as
    // kNoDistance.
    if (!(rounded < 4294967295.0)) {
        return kNoDistance;
    }
    return static_cast<std::uint32_t>(rounded);
}

std::uint32_t VectorLength(std::int64_t dx, std::int64_t dy) {
    return RoundDistance(AxisExactLengthD(static_cast<double>(dx), static_cast<double>(dy)));
}

std::uint32_t lPOINT::DistanceTo(std::int32_t px, std::int32_t py) const {
    return VectorLength(std::int64_t{px} - x, std::int64_t{py} - y);
}

double lPOINT::DistanceToD(std::int32_t px, std::int32_t py) const {
    return AxisExactLengthD(static_cast<double>(std::int64_t{px} - x),
                            static_cast<double>(std::int64_t{py} - y));
}

std::int32_t SetSegmentFrame(const END_PTS& segment) {
    SegFrameOrigin = segment.start;
    // The direction mirrored in y: the rotation by minus the segment's angle.
    return GLOBAL_ROTATION.SetDirectionAndApply(
        SaturateToInt32(std::int64_t{segment.end.x} - segment.start.x),
        SaturateToInt32(std::int64_t{segment.start.y} - segment.end.y));
}

lPOINT ToSegmentFrame(lPOINT p) {
    lPOINT q = p - SegFrameOrigin;
    q.Transform();
    return q;
}

namespace {

lPOINT FromFrame(double x, double y) {
    DPOINT p{x, y};
    ApplyRotationInverseD(p);
    // The rotation is undone before the origin is added, the reverse of ToSegmentFrame. For a
    // segment from (10, 10) to (10, 20), the frame point (4, 0) becomes (10, 14).
    return RoundPoint(p) + SegFrameOrigin;
}

} // namespace

void FramePairToSegment(END_PTS& record, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                        std::int32_t y2) {
    record = {FromFrame(x1, y1), FromFrame(x2, y2)};
}

void StoreFramePair(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    FramePairToSegment(LastPair, x1, y1, x2, y2);
}

namespace {

// The frame holds 32-bit coordinates: the segment and the point's offset from
// its start must be short enough that neither their rotation nor the
// segment's length leaves that range.
bool FitsSegmentFrame(const END_PTS& segment, lPOINT p) {
    // With both differences below 2^30, a length stays under about 1.52e9, which fits a signed
    // 32-bit value.
    constexpr std::int64_t kReach = std::int64_t{1} << 30;
    const auto within = [](std::int64_t v) { return v > -kReach && v < kReach; };
    return within(std::int64_t{segment.end.x} - segment.start.x) &&
           within(std::int64_t{segment.end.y} - segment.start.y) &&
           within(std::int64_t{p.x} - segment.start.x) &&
           within(std::int64_t{p.y} - segment.start.y);
}

} // namespace

lPOINT SegmentNearestPoint(const END_PTS& segment, std::int32_t x, std::int32_t y) {
    // Installed before the range check, so the frame is left in place on the exact path too.
    const std::int32_t length = SetSegmentFrame(segment);
    if (!FitsSegmentFrame(segment, {x, y})) {
        return SegmentFoot({x, y}, segment);
    }
    const lPOINT q = ToSegmentFrame({x, y});
    // The unsigned comparison checks 0 <= q.x < length at once, as a negative q.x turns into a
    // huge value. For (0, 0) to (100, 0), the point (30, 40) has q.x = 30 and gives (30, 0).
    if (static_cast<std::uint32_t>(q.x) < static_cast<std::uint32_t>(length)) {
        return FromFrame(q.x, 0.0);
    }
    return q.x <= 0 ? segment.start : segment.end;
}

namespace {

// The arc's nearest point to centre + (vx, vy), relative to the centre; in
// 64 bits, since the offset and the point may lie beyond the range.
struct ARC_FOOT {
    std::int64_t x;
    std::int64_t y;
};

ARC_FOOT ArcFootFromCentre(const lARC& arc, std::int64_t vx, std::int64_t vy) {
    // The centre is equally far from the whole arc and has no direction to scale, so the start is
    // taken.
    if (vx == 0 && vy == 0) {
        return {arc.start.x, arc.start.y};
    }
    if (arc.SpansDirection(vx, vy)) {
        const lPOINT foot =
            VectorScaledToLength(vx, vy, static_cast<std::uint32_t>(arc.radius), true);
        return {foot.x, foot.y};
    }
    // Outside the sweep one of the ends is nearest. The strict comparison leaves ties, also those
    // made by rounding, to the start.
    const bool endNearer = VectorLength(vx - arc.end.x, vy - arc.end.y) <
                           VectorLength(vx - arc.start.x, vy - arc.start.y);
    const lPOINT end = endNearer ? arc.end : arc.start;
    return {end.x, end.y};
}

ARC_FOOT ArcFoot(const lARC& arc, lPOINT p) {
    return ArcFootFromCentre(arc, std::int64_t{p.x} - arc.centre.x,
                             std::int64_t{p.y} - arc.centre.y);
}

} // namespace

lPOINT ArcNearestPoint(const lARC& arc, std::int32_t x, std::int32_t y) {
    const ARC_FOOT foot = ArcFoot(arc, {x, y});
    return {static_cast<std::int32_t>(foot.x + arc.centre.x),
            static_cast<std::int32_t>(foot.y + arc.centre.y)};
}

lPOINT lPOLY_EDGE::NearestPoint(std::int32_t x, std::int32_t y) {
    if (!IsArc()) {
        return SegmentNearestPoint({start, end}, x, y);
    }
    // The arc functions need the clockwise form; this changes the stored ends and flags of the
    // edge itself.
    NormalizeDirection();
    return ArcNearestPoint(*this, x, y);
}

lPOINT lPOLY_EDGE::RadialProjection(std::int32_t x, std::int32_t y) {
    if (!IsArc()) {
        return SegmentNearestPoint({start, end}, x, y);
    }
    NormalizeDirection();
    const lPOINT v = lPOINT{x, y} - centre;
    if (v == ORIGIN || SpansDirection(v)) {
        return ArcNearestPoint(*this, x, y);
    }
    // The line through the point and the centre may meet the arc on the far side. With centre (0,
    // 0), radius 10 and an arc on the left only, (5, 0) projects to (-10, 0).
    lPOINT opposite = ORIGIN - v;
    if (SpansDirection(opposite)) {
        opposite.ScaleToLength(static_cast<std::uint32_t>(radius), true);
        return opposite + centre;
    }
    return ArcNearestPoint(*this, x, y);
}

END_PTS PointToEdgeLink(lPOINT p, lPOLY_EDGE edge) {
    return {p, edge.NearestPoint(p.x, p.y)};
}

END_PTS RadialProjectionLink(lPOINT p, lPOLY_EDGE edge) {
    return {p, edge.RadialProjection(p.x, p.y)};
}

namespace {

// The segment's direction u and the point's offset w from its start, with
// w.u and u.u.
struct SEGMENT_PROJECTION {
    // Kept ahead of along and length2, which are computed from them: members are initialised in
    // declaration order.
    std::int64_t ux, uy, wx, wy;
    Wide along;
    Wide length2;

    SEGMENT_PROJECTION(lPOINT p, const END_PTS& s)
        : ux(std::int64_t{s.end.x} - s.start.x), uy(std::int64_t{s.end.y} - s.start.y),
          wx(std::int64_t{p.x} - s.start.x), wy(std::int64_t{p.y} - s.start.y),
          along(Dot(wx, wy, ux, uy)), length2(Dot(ux, uy, ux, uy)) {}
};

} // namespace

long double PointSegmentDistance(lPOINT p, const END_PTS& segment) {
    const SEGMENT_PROJECTION q(p, segment);
    // Also catches a segment of no length, where along is 0, so the division below never sees a
    // zero length2.
    if (q.along <= 0) {
        return LengthL(q.wx, q.wy);
    }
    if (q.along >= q.length2) {
        return LengthL(std::int64_t{p.x} - segment.end.x, std::int64_t{p.y} - segment.end.y);
    }
    // The cross product is the segment's length times the height: for (0, 0) to (10, 0) and p =
    // (3, 4) it is 40, and 40 / 10 = 4.
    return std::fabs(static_cast<long double>(Cross(q.ux, q.uy, q.wx, q.wy))) /
           std::sqrt(static_cast<long double>(q.length2));
}

lPOINT SegmentFoot(lPOINT p, const END_PTS& segment) {
    const SEGMENT_PROJECTION q(p, segment);
    if (q.along <= 0) {
        return segment.start;
    }
    if (q.along >= q.length2) {
        return segment.end;
    }
    return {
        static_cast<std::int32_t>(segment.start.x + RoundedQuotient(q.along * q.ux, q.length2)),
        static_cast<std::int32_t>(segment.start.y + RoundedQuotient(q.along * q.uy, q.length2))};
}

lPOINT LineFoot(lPOINT p, const END_PTS& segment) {
    const SEGMENT_PROJECTION q(p, segment);
    // The foot is not clamped to the ends, so a zero length has to be caught before dividing. For
    // (0, 0) to (10, 0), p = (15, 5) gives (15, 0), where SegmentFoot stops at (10, 0).
    if (q.length2 == 0) {
        return kNoPoint;
    }
    const Wide x = segment.start.x + RoundedQuotient(q.along * q.ux, q.length2);
    const Wide y = segment.start.y + RoundedQuotient(q.along * q.uy, q.length2);
    // A foot lies no farther from the start than p does, well within 64 bits.
    if (!IsStorableCoordinate(static_cast<std::int64_t>(x)) ||
        !IsStorableCoordinate(static_cast<std::int64_t>(y))) {
        return kNoPoint;
    }
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

SEGMENT_FOOT NearestOnSegment(lPOINT p, const END_PTS& segment) {
    return {PointSegmentDistance(p, segment), SegmentFoot(p, segment)};
}

double PointToSegmentDistanceD(lPOINT p, const END_PTS& segment) {
    return SegmentFoot(p, segment).DistanceToD(p.x, p.y);
}

double DPointToSegmentDistance(const DPOINT& p, const END_PTS& segment) {
    // Rounding serves only to find the nearest point; the distance is taken from the unrounded p.
    // The segment's frame stays installed afterwards.
    const lPOINT rounded = RoundPoint(p);
    const lPOINT q = SegmentNearestPoint(segment, rounded.x, rounded.y);
    return AxisExactLengthD(p.x - q.x, p.y - q.y);
}

std::uint32_t SegmentDistanceToPoint(const END_PTS& segment, std::int32_t x, std::int32_t y) {
    return SegmentFoot({x, y}, segment).DistanceTo(x, y);
}

std::uint32_t PointToArcDistance(lPOINT p, const lARC& arc) {
    const ARC_FOOT foot = ArcFoot(arc, p);
    // The foot stays in 64 bits up to the difference, so a foot outside the 32-bit range still
    // gives its true distance.
    return VectorLength(foot.x + arc.centre.x - p.x, foot.y + arc.centre.y - p.y);
}

std::uint32_t PointToEdgeDistance(lPOINT p, lPOLY_EDGE edge) {
    if (!edge.IsArc()) {
        return SegmentDistanceToPoint({edge.start, edge.end}, p.x, p.y);
    }
    edge.NormalizeDirection();
    return PointToArcDistance(p, edge);
}

int IsEndNearerToPoint(const END_PTS& segment, std::int32_t x, std::int32_t y) {
    // An end whose x is 0x7FFFFFFF or its negative counts as no point; widening first keeps abs
    // defined for the smallest 32-bit value.
    if (std::abs(std::int64_t{segment.end.x}) == 0x7FFFFFFF) {
        return 0;
    }
    return segment.end.DistanceTo(x, y) < segment.start.DistanceTo(x, y) ? 1 : 0;
}

bool DSegmentStartIsFarther(const DSEGMENT& segment, double x, double y) {
    // Without a finite end x there is nothing to compare, and the start is not reported as
    // farther.
    if (!std::isfinite(segment[2])) {
        return false;
    }
    return AxisExactLengthD(segment[0] - x, segment[1] - y) >
           AxisExactLengthD(segment[2] - x, segment[3] - y);
}

} // namespace kv
