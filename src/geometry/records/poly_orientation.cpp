/*
 * Decides which way a closed polygon runs and classifies its shape. Everything about direction
 * rests on TurnDirection, which gives 1 for a clockwise turn between two edges, 0 for a
 * counter-clockwise one and -1 when it can't tell. ComputeOrientation uses the area or the turn at
 * an extreme vertex, Orientation caches the outcome in PF_CW and PF_DIR_KNOWN, and SetOrientation
 * reverses a polygon to match a wanted direction. The convexity tests compare the turn at each
 * vertex with that direction, and the group functions apply it to a contour and its holes. The
 * cache must be cleared when it may no longer fit the vertices, as ReorientPolyGroup does.
 */
#include "geometry/polygon/simplify.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/line_equation.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/vertex_tangents.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// Maps the sign of a cross product to the turn code: negative is clockwise (1), positive
// counter-clockwise (0), zero undecided (-1).
int TurnFromSign(int sign) {
    return sign < 0 ? 1 : (sign > 0 ? 0 : -1);
}

// The vertex with the largest x, then the smallest y, then the first.
std::int32_t ExtremeVertex(const lPOLY& poly) {
    std::int32_t best = 0;
    std::int32_t index = 0;
    do {
        const lPOINT p = poly.PointOf(index);
        const lPOINT b = poly.PointOf(best);
        // The strict comparisons keep the earlier vertex when two coincide, so repeated points
        // don't change the choice.
        if (p.x > b.x || (p.x == b.x && p.y < b.y)) {
            best = index;
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    return best;
}

} // namespace

namespace {

constexpr double kOneDegree = 0.017453292519943295;
constexpr Wide kArcTangentCrossLimit = 324;

// Gives the arc's direction in the same code as TurnFromSign, so that it can stand in for a turn.
int ArcOwnTurn(const lPOLY_EDGE& arc) {
    return (arc.flags & EF_CCW) != 0 ? 0 : 1;
}

// The piece's ends lie in one closed quadrant about its centre.
bool SpansNoAxisPoint(const lPOLY_EDGE& arc) {
    const lPOINT s = arc.StartWords();
    const lPOINT e = arc.EndWords();
    auto sign = [](std::int32_t v) { return (v > 0) - (v < 0); };
    // A zero coordinate fits both sides: (5,0) and (0,5) pass, since both products are 0, while
    // (5,3) and (-2,4) fail because the x signs multiply to -1.
    return sign(s.x) * sign(e.x) >= 0 && sign(s.y) * sign(e.y) >= 0;
}

int TurnOfNonParallel(lPOINT in, lPOINT out, double tolerance) {
    return TurnFromSign(CrossSignIfNotParallel({in, out}, tolerance));
}

// Tries the tangents first, then the chords, then the tangents again with a one-degree tolerance,
// and stops at the first test that gives an answer. The result can still be -1.
int TurnBetweenArcs(const lPOLY_EDGE& a, const lPOLY_EDGE& b, lPOINT vertex, const lPOLY& poly) {
    const lPOINT ta = a.TangentAt(vertex.x, vertex.y);
    const lPOINT tb = b.TangentAt(vertex.x, vertex.y);
    const Wide cross = Cross(ta, tb);
    // Only a cross product beyond the limit settles the turn by tangents alone: -325 gives 1 and
    // 325 gives 0, while 324 goes on to the tests below.
    if (cross < -kArcTangentCrossLimit) {
        return 1;
    }
    if (cross > kArcTangentCrossLimit) {
        return 0;
    }
    // The tangents run on in exactly the same direction, so the arc that arrives decides,
    // whichever way the second one bends.
    if (cross == 0 && Dot(ta.x, ta.y, tb.x, tb.y) > 0) {
        return ArcOwnTurn(a);
    }
    const lPOINT da = a.ChordVector();
    const lPOINT db = b.ChordVector();
    const int chordTurn = TurnOfNonParallel(da, db, kOneDegree);
    if (chordTurn != -1) {
        return chordTurn;
    }
    // The chords are nearly parallel and point the same way. With fewer than four vertices the arc
    // of larger radius decides, and equal radii leave it to the bare sign of the chords' cross
    // product, without tolerance.
    if (Dot(da.x, da.y, db.x, db.y) > 0 && poly.count < 4) {
        if (a.radius != b.radius) {
            return ArcOwnTurn(a.radius > b.radius ? a : b);
        }
        return TurnFromSign(SignOf(Cross(da, db)));
    }
    return TurnOfNonParallel(ta, tb, kOneDegree);
}

// Handles exactly one arc and one straight edge in either order; arcFirst records the order,
// because it swaps which direction arrives and which leaves.
int TurnBetweenArcAndSegment(const lPOLY_EDGE& a, const lPOLY_EDGE& b, lPOINT vertex,
                             const lPOLY& poly) {
    const bool arcFirst = a.IsArc();
    const lPOLY_EDGE& arc = arcFirst ? a : b;
    const lPOLY_EDGE& segment = arcFirst ? b : a;
    const lPOINT far = arcFirst ? segment.EndPoint() : segment.StartPoint();
    // A straight edge whose other end lies in or on the circle runs along a chord of it, so the
    // path bends to the same side as the arc itself.
    if (arc.centre.DistanceToD(far.x, far.y) <= static_cast<double>(arc.radius)) {
        return ArcOwnTurn(arc);
    }
    const lPOINT tangent = arc.TangentAt(vertex.x, vertex.y);
    const lPOINT straight = segment.ChordVector();
    const lPOINT in = arcFirst ? tangent : straight;
    const lPOINT out = arcFirst ? straight : tangent;
    // Within 0.35 degrees the turn's sign is within rounding of the arc's
    // integer tangent, so the exact test below decides instead.
    const int turn = TurnOfNonParallel(in, out, 0.006108652381980153);
    if (turn != -1) {
        return turn;
    }
    // Nearly tangent: whether the straight edge heads into the circle or out
    // of it at the vertex decides, exactly.
    const lPOINT radial = vertex - arc.centre;
    // The sign reads differently by order: a straight edge leaving the vertex goes into the circle
    // when the product is negative, one arriving comes from inside when it is positive. Both cases
    // give the arc's own turn. With the centre at (0,0), the vertex at (10,0) and a leaving edge
    // (-1,5), the product is -10, so the arc's turn is returned.
    const int heading = SignOf(Dot(straight.x, straight.y, radial.x, radial.y));
    if (heading != 0) {
        return (heading < 0) == arcFirst ? ArcOwnTurn(arc) : 1 - ArcOwnTurn(arc);
    }
    // From here the straight edge is exactly perpendicular to the radius, so only a polygon of two
    // vertices whose arc stays in one quadrant may fall back on the arc's direction; others may
    // end undecided.
    const bool ownTurnAllowed = poly.count == 2 && SpansNoAxisPoint(arc);
    // The path doubles back on itself at the vertex and the straight edge outreaches the arc's
    // chord.
    if (Dot(in.x, in.y, out.x, out.y) < 0 &&
        segment.Length() > AxisExactLength(arc.ChordVector())) {
        return ownTurnAllowed ? ArcOwnTurn(arc) : -1;
    }
    // Retries the tangent with a tolerance of 0.04 degrees instead of 0.35.
    const int fineTurn = TurnOfNonParallel(in, out, 0.0006981317007977319);
    if (fineTurn != -1) {
        return fineTurn;
    }
    return ownTurnAllowed ? ArcOwnTurn(arc) : -1;
}

} // namespace

// Expects `in` to end where `out` starts. It returns -1 for straight edges that are parallel,
// whether the path runs on or folds back, so callers must choose what undecided means to them.
int TurnDirection(const lPOLY_EDGE& in, const lPOLY_EDGE& out, const lPOLY& poly) {
    lPOLY_EDGE a = in;
    lPOLY_EDGE b = out;
    // Works on copies, since arcs with a horizontal or vertical chord are flattened here and the
    // caller's edges must stay as they are. ArcsToChordsWhereDegenerate uses the same condition.
    for (lPOLY_EDGE* e : {&a, &b}) {
        const lPOINT chord = e->ChordVector();
        if (e->IsArc() && (chord.x == 0 || chord.y == 0)) {
            e->ArcToChord();
        }
    }
    if (!a.IsArc() && !b.IsArc()) {
        return TurnFromSign(SignOf(Cross(a.ChordVector(), b.ChordVector())));
    }
    const lPOINT vertex = b.StartPoint();
    if (a.IsArc() && b.IsArc()) {
        return TurnBetweenArcs(a, b, vertex, poly);
    }
    return TurnBetweenArcAndSegment(a, b, vertex, poly);
}

// Returns 1 for clockwise, 0 for counter-clockwise and -1 when all vertices share one x. It relies
// on box.maxx matching the vertices, so the box must be current.
int lPOLY::ComputeOrientation() const {
    // With arcs the extreme vertex can be the cusp of a crescent, whose edge
    // tangents nearly oppose each other there and tell nothing; the sign of
    // the area does.
    if (HasArcEntry()) {
        const double area = SignedArea();
        if (area != 0.0) {
            return area < 0.0 ? 1 : 0;
        }
    }
    const std::int32_t v = ExtremeVertex(*this);
    const std::int32_t after = NextVertex(v);
    const lPOINT pv = PointOf(v);
    // When the next vertex is off the right edge of the box, the extreme vertex is a real corner,
    // and the turn there is the turn of the whole polygon. An undecided turn counts as clockwise.
    if (PointOf(after).x != box.maxx) {
        const EXTREME_TANGENTS extremes = ExtremeVertexTangents(*this, v);
        const std::int32_t into = PrevVertex(extremes.smallestIndex);
        const std::int32_t from = extremes.largestIndex;
        lPOLY_EDGE inStated = GetEdgeUnnormalized(into);
        lPOLY_EDGE outStated = GetEdgeUnnormalized(from);
        inStated.mask = GetEdge(into).mask;
        outStated.mask = GetEdge(from).mask;
        return TurnDirection(inStated, outStated, *this) != 0 ? 1 : 0;
    }
    // Follows the vertices along the right edge to the end of their run. For (10,0), (10,5),
    // (0,5), (0,0) the run starts at (10,0) and ends at (10,5); it goes up, which gives 0.
    std::int32_t runEnd = v;
    std::int32_t index = after;
    while (index != v && PointOf(index).x == box.maxx) {
        runEnd = index;
        index = NextVertex(index);
    }
    if (index == v) {
        return -1;
    }
    return PointOf(runEnd).y < pv.y ? 1 : 0;
}

// Open or empty polygons give 0 without caching anything. Otherwise the first call stores the
// direction and later calls read it back; an undecided -1 is stored as clockwise.
std::uint8_t lPOLY::Orientation() {
    if (IsOpen()) {
        return 0;
    }
    if ((flags & PF_DIR_KNOWN) != 0) {
        return (flags & PF_CW) != 0 ? 1 : 0;
    }
    if (words == nullptr || used == 0) {
        return 0;
    }
    const bool cw = ComputeOrientation() != 0;
    SetDirection(cw);
    return cw ? 1 : 0;
}

// Returns true only when the polygon was reversed. The direction must be 0 or 1, because another
// value never equals Orientation() and would reverse it on each call.
bool lPOLY::SetOrientation(int direction) {
    if (IsOpen() || IsDegenerate(this)) {
        return false;
    }
    if (Orientation() != direction) {
        Reverse();
        return true;
    }
    return false;
}

// Also true where the turn is undecided, such as at a vertex in the middle of a straight run.
bool lPOLY::TurnIsNotLeft(std::int32_t index) const {
    return TurnDirection(GetEdgeUnnormalized(PrevVertex(index)), GetEdgeUnnormalized(index),
                         *this) != 0;
}

// A vertex that turns the wrong way, or whose turn is undecided, is accepted while the angle
// between the two tangents stays within the limit.
bool lPOLY::IsConvexWithinAngle(double degrees) {
    const int direction = Orientation();
    const double limit = degrees * kOneDegree;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE in = GetEdgeUnnormalized(PrevVertex(index));
        const lPOLY_EDGE out = GetEdgeUnnormalized(index);
        if (TurnDirection(in, out, *this) != direction) {
            const lPOINT p = PointOf(index);
            if (AngleBetweenDirections({in.TangentAt(p.x, p.y), out.TangentAt(p.x, p.y)}) > limit) {
                return false;
            }
        }
        index = NextVertex(index);
    } while (index != 0);
    return true;
}

// Strict: an undecided turn never equals the direction, so (0,0), (5,0), (10,0), (10,10) fails at
// (5,0), where the cross product is 0.
bool lPOLY::IsConvex() {
    const int direction = Orientation();
    std::int32_t index = 0;
    do {
        if (TurnDirection(GetEdgeUnnormalized(PrevVertex(index)), GetEdgeUnnormalized(index),
                          *this) != direction) {
            return false;
        }
        index = NextVertex(index);
    } while (index != 0);
    return true;
}

// Simplifies a copy and leaves this polygon unchanged. A copy that collapses to a degenerate one
// counts as convex.
bool lPOLY::IsNearlyConvex(std::int32_t tolerance) const {
    lPOLY copy(*this);
    SimplifyPolygon(copy, static_cast<std::uint32_t>(std::max(tolerance, 0)));
    if (IsDegenerate(&copy)) {
        return true;
    }
    const bool clockwise = copy.Orientation() == 1;
    std::int32_t index = 0;
    do {
        const lPOLY_EDGE out = copy.GetEdgeUnnormalized(index);
        if (out.IsArc()) {
            const bool arcClockwise = (out.flags & EF_CCW) == 0;
            // An arc that bends against the polygon's direction is accepted up to a sagitta equal
            // to the tolerance; a sagitta that can't be had counts as 0.
            if (arcClockwise != clockwise && copy.ArcSagittaAt(index).value_or(0) > tolerance) {
                return false;
            }
        } else if (const lPOLY_EDGE in = copy.GetEdgeUnnormalized(copy.PrevVertex(index));
                   !in.IsArc()) {
            const lPOINT d = in.ChordVector();
            const lPOINT e = out.ChordVector();
            const int sign = CrossSign(d.x, d.y, e.x, e.y);
            // Measures how far the next vertex strays from the line of the incoming edge. In a
            // counter-clockwise polygon, (0,0) to (10,0) to (20,-3) has cross product -30 and
            // strays by 3, so it fails for tolerance 2 and passes for 3.
            if (sign != 0 && (sign < 0) != clockwise &&
                DistanceFromLine(out.EndPoint(), in.StartPoint(), in.EndPoint()) > tolerance) {
                return false;
            }
        }
        index = copy.NextVertex(index);
    } while (index != 0);
    return true;
}

// Reads only the cached flags and computes nothing, so a closed polygon stays "unknown
// orientation" until its direction has been stored.
const char* lPOLY::OrientationName() const {
    if (IsOpen()) {
        return "open";
    }
    if ((flags & PF_DIR_KNOWN) == 0) {
        return "unknown orientation";
    }
    return (flags & PF_CW) != 0 ? "CW" : "CCW";
}

// Accepts four arcs whose centres lie within one unit of the first one's in x and y. On success it
// writes the first five words of entry 0, so circleWords needs room for five; on failure it is
// left untouched.
bool lPOLY::IsCircle(std::int32_t* circleWords) const {
    if (count != 4 || (flags & PF_ARCS) == 0 || !IsArcEntry(0)) {
        return false;
    }
    std::int32_t index = NextVertex(0);
    while (index != 0) {
        if (!IsArcEntry(index) || std::llabs(std::int64_t{words[index + 1]} - words[1]) > 1 ||
            std::llabs(std::int64_t{words[index + 2]} - words[2]) > 1) {
            return false;
        }
        index = NextVertex(index);
    }
    for (int i = 0; i < 5; ++i) {
        circleWords[i] = words[i];
    }
    return true;
}

// Without arcs each vertex takes two words, hence the offsets 0, 2, 4 and 6. The first side may be
// horizontal or vertical, and the coordinates must match exactly.
bool lPOLY::IsAxisRectangle() const {
    if (count != 4 || (flags & PF_ARCS) != 0) {
        return false;
    }
    const lPOINT p0 = PointOf(0);
    const lPOINT p1 = PointOf(2);
    const lPOINT p2 = PointOf(4);
    const lPOINT p3 = PointOf(6);
    if (p0.y == p1.y) {
        return p1.x == p2.x && p2.y == p3.y && p3.x == p0.x;
    }
    return p0.x == p1.x && p1.y == p2.y && p2.x == p3.x && p3.y == p0.y;
}

bool lPOLY::IsAxisDiamond() const {
    if (count != 4 || (flags & PF_ARCS) != 0) {
        return false;
    }
    std::int32_t lengths[2] = {0, 0};
    for (std::int32_t i = 0; i < 4; ++i) {
        const lPOINT d = PointOf(2 * ((i + 1) % 4)) - PointOf(2 * i);
        // A side counts as diagonal when its x and y extents differ by at most 1: (10,9) passes,
        // (10,8) doesn't.
        if (std::llabs(std::llabs(std::int64_t{d.x}) - std::llabs(std::int64_t{d.y})) > 1) {
            return false;
        }
        if (i < 2) {
            lengths[i] = PointLength(d);
        }
    }
    return std::llabs(std::int64_t{lengths[0]} - lengths[1]) < 3;
}

// Each corner may be off a right angle by up to one degree. Both outputs may be null and are
// written only on success, the longer side first.
bool lPOLY::IsRectangle(std::int32_t* sizes, double* angle) const {
    if (count != 4 || (flags & PF_ARCS) != 0) {
        return false;
    }
    const lPOINT p[4] = {PointOf(0), PointOf(2), PointOf(4), PointOf(6)};
    constexpr double kRightAngle = 1.5707963267948966;
    std::int32_t lengths[4];
    for (int i = 0; i < 4; ++i) {
        const END_PTS in{p[(i + 3) % 4], p[i]};
        const END_PTS out{p[i], p[(i + 1) % 4]};
        if (std::fabs(AngleBetweenSegments(in, out) - kRightAngle) > kOneDegree) {
            return false;
        }
        lengths[i] = PointLength(p[(i + 1) % 4] - p[i]);
    }
    // Sides 2 and 3 supply the two sizes; reference then names the side opposite the longer one,
    // whose direction gives the angle.
    std::int32_t first = lengths[2];
    std::int32_t second = lengths[3];
    int reference = 0;
    if (first < second) {
        std::swap(first, second);
        reference = 1;
    }
    if (sizes != nullptr) {
        sizes[0] = first;
        sizes[1] = second;
    }
    if (angle != nullptr) {
        const lPOINT d = p[reference + 1] - p[reference];
        double a = std::atan2(static_cast<double>(d.y), static_cast<double>(d.x));
        // Folds the direction into -90 to 90 degrees, since a side has no sense of travel: a long
        // side from (10,0) to (0,0) measures pi and becomes 0.
        if (a > kRightAngle) {
            a -= 3.141592653589793;
        } else if (a < -kRightAngle) {
            a += 3.141592653589793;
        }
        *angle = a;
    }
    return true;
}

// The flag is the direction for the holes, and the first polygon, the contour, gets the opposite
// one. It should be 0 or 1, as SetOrientation requires.
int OrientPolyGroup(lPOLYGROUP* group, int flag) {
    if (lPOLYGROUP::IsDegenerate(group)) {
        return 1;
    }
    int result = group->polys->SetOrientation(flag == 0 ? 1 : 0) ? 1 : 0;
    for (lPOLY* hole = group->polys->next; hole != nullptr; hole = hole->next) {
        result = hole->SetOrientation(flag) ? 1 : 0;
    }
    return result;
}

void OrientPolyGroupList(lPOLYGROUP* head, int flag) {
    for (; head != nullptr; head = head->next) {
        if (!lPOLYGROUP::IsDegenerate(head)) {
            OrientPolyGroup(head, flag);
        }
    }
}

// Drops the cached directions first, so that they are worked out afresh from the present vertices.
int ReorientPolyGroup(lPOLYGROUP& group, int flag) {
    for (lPOLY* p = group.polys; p != nullptr; p = p->next) {
        p->flags &= ~(PF_CW | PF_DIR_KNOWN);
    }
    return OrientPolyGroup(&group, flag);
}

// Mode 0 removes no plain vertex for being collinear, but repeated points still go and matching
// arc pieces are joined. Each Normalize call that runs also clears the shared protected points.
void TidyPolyGroup(lPOLYGROUP& group) {
    for (lPOLY* p = group.polys; p != nullptr; p = p->next) {
        if ((p->flags & PF_NORMALISED) == 0) {
            p->Normalize(0, 0);
        }
    }
}

bool lPOLYGROUP::IsCircle(std::int32_t* circleWords) const {
    return polys != nullptr && polys->next == nullptr && polys->IsCircle(circleWords);
}

bool lPOLYGROUP::IsAxisRectangle() const {
    return polys != nullptr && polys->next == nullptr && polys->IsAxisRectangle();
}

} // namespace kv
