/*
 * Implements the operations of an edge that is either a straight segment with absolute ends or an
 * arc with ends relative to its centre. EF_CCW holds the arc's direction of travel, while the lARC
 * methods read start to end as clockwise, so edges normalize themselves or a copy before calling
 * those. Methods that change an arc then bring its radius, mask and stored order back into
 * agreement.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/lines.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace kv {

namespace {

bool IsCounterClockwise(const lPOLY_EDGE& edge) {
    return (edge.flags & EF_CCW) != 0;
}

// Turns an arc whose ends have met into a straight edge, clearing the radius and mask that only
// arcs use.
void MakeZeroLengthAt(lPOLY_EDGE& edge) {
    edge.ArcToChord();
    edge.radius = 0;
    edge.mask = 0;
}

} // namespace

// Turns the radius vector a quarter turn towards the travel direction: about the origin, (5, 0)
// gives (0, 5) counter-clockwise. The result is not a unit vector; its length is the distance from
// the centre, or the segment's own length.
lPOINT lPOLY_EDGE::TangentAt(std::int32_t x, std::int32_t y) const {
    if (!IsArc()) {
        return end - start;
    }
    lPOINT v = lPOINT{x, y} - centre;
    if (IsCounterClockwise(*this)) {
        v.TurnLeft();
    } else {
        v.TurnRight();
    }
    return v;
}

END_PTS lPOLY_EDGE::TangentLineAt(std::int32_t x, std::int32_t y) const {
    const lPOINT p{x, y};
    return {p, p + TangentAt(x, y)};
}

lPOINT lPOLY_EDGE::NormalAt(std::int32_t x, std::int32_t y, bool right) const {
    if (IsArc()) {
        const lPOINT v = lPOINT{x, y} - centre;
        // The right side of a counter-clockwise arc is its outside, and so is the left side of a
        // clockwise one.
        return IsCounterClockwise(*this) == right ? v : ORIGIN - v;
    }
    lPOINT d = end - start;
    if (right) {
        d.TurnRight();
    } else {
        d.TurnLeft();
    }
    return d;
}

double lPOLY_EDGE::Height() const {
    const double m = AxisExactLength(kv::MidPoint(StartWords(), EndWords()));
    if (IsFullCircle()) {
        return radius + m;
    }
    // A left turn from start to end on a counter-clockwise arc, or a right turn on a clockwise
    // one, means less than a half turn, so the chord's distance from the centre is subtracted. At
    // exactly a half turn that distance is about zero and either branch serves.
    const bool turnsLeft = Cross(StartWords(), EndWords()) > 0;
    return turnsLeft == IsCounterClockwise(*this) ? radius - m : radius + m;
}

bool lPOLY_EDGE::IsMajorArc() const {
    if (!IsArc()) {
        return false;
    }
    if (IsFullCircle()) {
        return true;
    }
    return (Cross(StartWords(), EndWords()) > 0) != IsCounterClockwise(*this);
}

bool lPOLY_EDGE::IsAtLeastHalfTurn() const {
    const Wide cross = Cross(start, end);
    if (IsFullCircle() || cross == 0) {
        return true;
    }
    // Works on the stored order: EF_CCW without the other bit of 18 means that the stored ends run
    // counter-clockwise. Such an arc with a positive cross product is under a half turn.
    return ((flags & 18U) == EF_CCW) != (cross > 0);
}

// A positive d moves the edge to the right of its travel. An arc of radius 100 and d = 10 becomes
// 110 if counter-clockwise and 90 if clockwise; a negative result is refused with the edge
// unchanged.
bool lPOLY_EDGE::Offset(std::int32_t d) {
    if (!IsArc()) {
        lPOINT n = end - start;
        n.TurnRight();
        ScaleVectorToLength(n, d);
        start = start + n;
        end = end + n;
        return true;
    }
    const std::int64_t newRadius =
        IsCounterClockwise(*this) ? std::int64_t{radius} + d : std::int64_t{radius} - d;
    if (newRadius < 0) {
        return false;
    }
    ScaleVectorToLength(start, static_cast<double>(newRadius));
    ScaleVectorToLength(end, static_cast<double>(newRadius));
    // Rounding the scaled ends can change their lengths, so the radius is taken from them.
    radius = static_cast<std::int32_t>(MaxEndLength({start, end}));
    if (newRadius == 0) {
        MakeZeroLengthAt(*this);
    }
    return true;
}

bool lPOLY_EDGE::Lengthen(std::int32_t length) {
    if (!IsArc()) {
        END_PTS segment{start, end};
        const bool changed = LengthenSegment(segment, length);
        start = segment.start;
        end = segment.end;
        return changed;
    }
    // lARC::Lengthen moves the ends apart on the assumption that they run clockwise.
    NormalizeDirection();
    return lARC::Lengthen(length);
}

void lPOLY_EDGE::Transform(bool keepDirection) {
    if (!IsArc()) {
        start.Transform();
        end.Transform();
        return;
    }
    DenormalizeDirection();
    lARC::Transform();
    // Distinct ends can round together under the transform; without this check, what was an open
    // arc would reach the fit with no chord.
    if (!IsFullCircle() && start == end) {
        MakeZeroLengthAt(*this);
        return;
    }
    // The argument is the direction after the transform: the old one if keepDirection is set,
    // otherwise the opposite. EF_CCW is updated to match only below, so this line must read the
    // old flag.
    InitArc(!IsCounterClockwise(*this) != keepDirection);
    // A full circle keeps the mask the fit gave it; recomputing it from its
    // coincident ends would say it has no length.
    if (!IsFullCircle()) {
        ComputeQuadrantMask();
    }
    if (!keepDirection) {
        flags ^= EF_CCW;
    }
    // The fit leaves the ends in clockwise order, so a counter-clockwise edge gets its own start
    // back here.
    if (IsCounterClockwise(*this)) {
        std::swap(start, end);
    }
}

// Passes the stored words through as they are, so an arc's ends stay relative to its centre. There
// is no refit, and the turn is always reversed.
void lPOLY_EDGE::TransformWords() {
    start.Transform();
    end.Transform();
    if (IsArc()) {
        centre.Transform();
        flags ^= EF_CCW;
    }
}

void lPOLY_EDGE::RotateQuarterTurns(int n) {
    if (!IsArc()) {
        END_PTS segment{start, end};
        RotateSegmentQuarterTurns(segment, n);
        start = segment.start;
        end = segment.end;
        return;
    }
    NormalizeDirection();
    lARC::RotateQuarterTurns(n);
}

bool lPOLY_EDGE::SpansPoint(std::int32_t x, std::int32_t y) const {
    // Normalizing can reorder the stored ends, so it is done on a copy.
    lPOLY_EDGE copy = *this;
    copy.NormalizeDirection();
    return copy.SpansPointAngle(x, y);
}

bool lPOLY_EDGE::SpansRelativePoint(std::int32_t x, std::int32_t y) const {
    lPOLY_EDGE copy = *this;
    copy.NormalizeDirection();
    return copy.SpansDirection({x, y});
}

int lPOLY_EDGE::NearEnd(std::int32_t x, std::int32_t y, std::int32_t tolerance) const {
    const lPOINT p = IsArc() ? lPOINT{x, y} - centre : lPOINT{x, y};
    return NearSegmentEnd({start, end}, p.x, p.y, tolerance);
}

bool lPOLY_EDGE::IsPointNear(std::int32_t x, std::int32_t y, double tolerance) const {
    // The grown box rejects distant points cheaply before the distance and angle tests.
    lRECT box = BBox();
    box.Inflate(RoundToInt(tolerance));
    const lPOINT p{x, y};
    if (!box.ContainsPoint(p)) {
        return false;
    }
    if (IsArc()) {
        if (std::fabs(centre.DistanceToD(x, y) - radius) > tolerance) {
            return false;
        }
        return SpansPoint(x, y);
    }
    // Distance to the endless line would accept points far beyond the ends; the slab test rules
    // those out.
    return SegmentLineDistanceToPoint(x, y, {start, end}) <= tolerance &&
           SegmentSlabContains(p, {start, end});
}

// Gives -1 when p comes before q along the edge. On an arc the cross product decides, which needs
// the points less than a half turn apart: counter-clockwise, (5, 0) precedes (0, 5). On a segment,
// distance from the start decides, so both points should lie on it.
int lPOLY_EDGE::CompareAlong(lPOINT p, lPOINT q) const {
    if (p == q) {
        return 0;
    }
    if (IsArc()) {
        const lPOINT rp = p - centre;
        const lPOINT rq = q - centre;
        const int sign = SignOf(Cross(rp, rq));
        if (sign == 0) {
            // Points in line with the centre have no order by turn, so a fixed point order keeps
            // the answer consistent.
            return ComparePoints(rp, rq);
        }
        return (sign < 0) == IsCounterClockwise(*this) ? 1 : -1;
    }
    const double dp = start.DistanceToD(p.x, p.y);
    const double dq = start.DistanceToD(q.x, q.y);
    return dp < dq ? -1 : (dp > dq ? 1 : 0);
}

bool lPOLY_EDGE::SameGeometry(const lPOLY_EDGE& other) const {
    if (IsArc() != other.IsArc() || !SameSegment({start, end}, {other.start, other.end})) {
        return false;
    }
    if (!IsArc()) {
        return true;
    }
    const bool sameDirection = IsCounterClockwise(*this) == IsCounterClockwise(other);
    // Reversing both the ends and the direction describes the same arc: counter-clockwise from A
    // to B equals clockwise from B to A.
    return centre == other.centre && (end == other.end) == sameDirection;
}

// Direction is not compared, so the two arcs that complete one circle between the same ends match.
bool lPOLY_EDGE::Identical(const lPOLY_EDGE& other) const {
    return IsArc() == other.IsArc() && SameSegment({start, end}, {other.start, other.end}) &&
           (!IsArc() || centre == other.centre);
}

bool lPOLY_EDGE::SameCarrier(const lPOLY_EDGE& other) const {
    if (!IsArc() && !other.IsArc()) {
        return SegmentsCollinear({start, end}, {other.start, other.end});
    }
    return IsArc() && other.IsArc() && centre == other.centre &&
           std::llabs(std::int64_t{radius} - other.radius) <= 1;
}

// Orders segments before arcs, then by ends, centre and direction, clockwise first. Equal edges
// give false both ways, as sorting requires.
bool lPOLY_EDGE::Less(const lPOLY_EDGE& other) const {
    if (IsArc() != other.IsArc()) {
        return !IsArc();
    }
    const int byEnds = CompareRects(END_PTS{start, end}, END_PTS{other.start, other.end});
    if (byEnds != 0 || !IsArc()) {
        return byEnds < 0;
    }
    const int byCentre = ComparePoints(centre, other.centre);
    if (byCentre != 0) {
        return byCentre < 0;
    }
    return !IsCounterClockwise(*this) && IsCounterClockwise(other);
}

} // namespace kv
