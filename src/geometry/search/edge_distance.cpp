/*
 * Measures the shortest gaps between points, segments, arcs, boxes and whole edge trees. The basic
 * measures leave their two nearest points in LastPair, which the next measure overwrites, so the
 * tree walks copy it as soon as a leaf improves the result. Walks skip a subtree once its box is
 * no nearer than the best distance so far. Point searches keep their target and best result in
 * per-thread search words, which must be set before a walk starts. Segment-to-arc measures also
 * change the transform state, which many of the entry points guard with a scope object.
 */
#include "geometry/search/edge_distance.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/primitives/circles.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/search/pickers.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace kv {

namespace {

// The state of the running point search: target point, best distance and best pair. A best of
// 0xFFFFFFFF means that nothing has been found yet. Each thread has its own.
constinit thread_local SEARCH_WORDS g_search;

// Both ends of the segment count as inside. The position is 64 bits wide because callers add a
// half chord to a centre, which may leave the 32-bit range.
bool InFrameRange(std::int64_t x, std::int32_t length) {
    return x >= 0 && x <= length;
}

// Widened first, because the magnitude of INT32_MIN does not fit in 32 signed bits.
std::uint32_t AbsY(std::int32_t y) {
    return static_cast<std::uint32_t>(std::llabs(std::int64_t{y}));
}

// Zero has no sign here, so a point on the line matches nothing, not even another zero.
bool SameSign(std::int32_t a, std::int32_t b) {
    return (a > 0 && b > 0) || (a < 0 && b < 0);
}

} // namespace

SEARCH_WORDS& SearchWords() {
    return g_search;
}
std::uint32_t SearchBest() {
    return g_search.best;
}
const END_PTS& SearchBestPair() {
    return g_search.bestPair;
}
std::uint32_t SearchPointManhattan(const lPOINT& p) {
    // Subtracting as unsigned keeps differences above INT32_MAX: 2000000000 and -2000000000 are
    // 4000000000 apart, which still fits in 32 unsigned bits.
    const auto distance = [](std::int32_t a, std::int32_t b) {
        const auto ua = static_cast<std::uint32_t>(a);
        const auto ub = static_cast<std::uint32_t>(b);
        return a >= b ? ua - ub : ub - ua;
    };
    return distance(p.x, g_search.point.x) + distance(p.y, g_search.point.y);
}

std::uint32_t SegmentLengthRounded(const END_PTS& pair) {
    // Either of these start values marks a pair without points. It gets the largest distance, so
    // it loses every comparison for the shortest.
    if (pair.start.x == 0x7FFFFFFF || pair.start.x == -0x7FFFFFFF) {
        return 0xFFFFFFFF;
    }
    return VectorLength(std::int64_t{pair.end.x} - pair.start.x,
                        std::int64_t{pair.end.y} - pair.start.y);
}

std::uint32_t GapDistance(const lRECT& a, const lRECT& b) {
    return SegmentLengthRounded(a.GapSegment(b));
}

std::uint32_t SegmentPairDistance(const END_PTS& s1, const END_PTS& s2) {
    return SegmentToSegmentDistance(s1, s2);
}

// LastPair holds the point on s1 first and the one on s2 second, whichever end decides. For s1
// from (0, 0) to (10, 0) and s2 from (3, 4) to (3, 9) the first foot already wins: the pair is (3,
// 0), (3, 4) and the result 4.
std::uint32_t SegmentToSegmentDistance(const END_PTS& s1, const END_PTS& s2) {
    if (SegmentsCrossOrTouch(s1, s2)) {
        const lPOINT p = ExactLineCrossing(s1, s2);
        LastPair = {p, p};
        return 0;
    }
    // Segments that do not cross are nearest at an end of one of them; the
    // four ends are tried in a fixed order, so the result is the same
    // whichever segment comes first.
    SEGMENT_FOOT best = NearestOnSegment(s2.start, s1);
    LastPair = {best.point, s2.start};
    const auto consider = [&best](const SEGMENT_FOOT& foot, const END_PTS& pair) {
        // Distances are compared before rounding, and a tie keeps the earlier candidate.
        if (foot.distance < best.distance) {
            best = foot;
            LastPair = pair;
        }
    };
    SEGMENT_FOOT foot = NearestOnSegment(s2.end, s1);
    consider(foot, {foot.point, s2.end});
    foot = NearestOnSegment(s1.start, s2);
    consider(foot, {s1.start, foot.point});
    foot = NearestOnSegment(s1.end, s2);
    consider(foot, {s1.end, foot.point});
    return RoundDistance(static_cast<double>(best.distance));
}

// The arc's start and end are vectors from its centre, so the centre is added back for each pair.
// The given point comes first in LastPair.
std::uint32_t PointToArcNearestPair(lPOINT p, const lARC& arc) {
    const lPOINT v = p - arc.centre;
    // From the centre every point of the arc is one radius away and there is no direction to
    // project along, so the start is picked.
    if (v == ORIGIN) {
        LastPair = {p, arc.start + arc.centre};
        return static_cast<std::uint32_t>(arc.radius);
    }
    if (arc.SpansDirectionShort(v)) {
        lPOINT onCircle = v;
        ScaleVectorToLength(onCircle, arc.radius);
        LastPair = {p, onCircle + arc.centre};
        // Negative for a point inside the circle, hence the absolute value. With radius 10 and v =
        // (3, 4), the length 5 gives a gap of -5 and a distance of 5, with (6, 8) as the point on
        // the circle.
        const double gap = AxisExactLength(v) - arc.radius;
        return static_cast<std::uint32_t>(std::abs(RoundToInt(gap)));
    }
    const std::uint32_t ds = v.DistanceTo(arc.start.x, arc.start.y);
    const std::uint32_t de = v.DistanceTo(arc.end.x, arc.end.y);
    const lPOINT nearest = de < ds ? arc.end : arc.start;
    LastPair = {p, nearest + arc.centre};
    return std::min(ds, de);
}

namespace {

// Handles an end of the segment, x being 0 or its length in the segment's frame. The nearest pair
// comes out in frame coordinates and is copied, since LastPair is then overwritten with the pair
// turned back.
void SegmentEndToArc(std::int32_t x, const lARC& frameArc) {
    PointToArcNearestPair({x, 0}, frameArc);
    const END_PTS pair = LastPair;
    FramePairToSegment(LastPair, pair.start.x, pair.start.y, pair.end.x, pair.end.y);
}

} // namespace

// Works in a frame where the segment runs along the x axis from 0 to its length, so that crossings
// and feet become tests on single coordinates. In the pair it leaves, the segment's point comes
// first.
void SegmentToArcNearestPoints(const END_PTS& segment, const lARC& arc) {
    const std::int32_t length = SetSegmentFrame(segment);
    lARC a = arc;
    a.centre = ToSegmentFrame(arc.centre);
    a.start.Transform();
    a.end.Transform();
    // The mask depends on the directions of the two ends, so it is computed anew after they have
    // been turned.
    a.ComputeQuadrantMask();
    const lPOINT e1 = a.start + a.centre;
    const lPOINT e2 = a.end + a.centre;
    std::array<lPOINT, 7> split{};
    const lPOINT* last = a.SplitPoints(split.data(), true);
    // A third point of the arc, beside its ends, to show which way it bulges. The split points are
    // relative to the centre too.
    const lPOINT k = (last > split.data() ? split[1] : split[0]) + a.centre;
    // With all three points at or before the segment's start, the start is taken as its nearest
    // point; the next test does the same for the other end.
    if (e1.x < 1 && e2.x < 1 && k.x < 1) {
        SegmentEndToArc(0, a);
        return;
    }
    if (e1.x >= length && e2.x >= length && k.x >= length) {
        SegmentEndToArc(length, a);
        return;
    }
    // The arc can meet the line only if the circle reaches it and the three points do not all lie
    // on one side of it.
    if (AbsY(a.centre.y) <= static_cast<std::uint32_t>(a.radius) &&
        !(SignOf(e1.y) == SignOf(e2.y) && SignOf(e2.y) == SignOf(k.y))) {
        // Half the chord that the line cuts from the circle. For a centre at (10, 3) and radius 5
        // it is 4, so the crossings are at x = 6 and x = 14; on a segment of length 12 just the
        // first is in range. A crossing must also lie within the arc's sweep.
        const std::int64_t h = RightTriangleLeg(a.radius, a.centre.y);
        for (const std::int64_t x : {a.centre.x - h, a.centre.x + h}) {
            if (InFrameRange(x, length) && a.SpansPointAngle(static_cast<std::int32_t>(x), 0)) {
                const auto xi = static_cast<std::int32_t>(x);
                StoreFramePair(xi, 0, xi, 0);
                return;
            }
        }
    }
    // Without a crossing, the one of the three points closest to the line decides; e1 wins a tie.
    lPOINT q = e1;
    for (const lPOINT c : {e2, k}) {
        if (AbsY(c.y) < AbsY(q.y)) {
            q = c;
        }
    }
    // Dropping a perpendicular works only if its foot is on the segment; otherwise the nearer end
    // of the segment is measured against the arc.
    if (InFrameRange(q.x, length) && SameSign(e1.y, e2.y)) {
        StoreFramePair(q.x, 0, q.x, q.y);
        return;
    }
    SegmentEndToArc(q.x < 1 ? 0 : length, a);
}

namespace {

// Tests directions from the two centres, not distances, so a point far from both circles can be
// passed to probe a direction.
bool PointInBothSweeps(const lARC& a1, const lARC& a2, lPOINT p) {
    return a1.SpansDirectionShort(p - a1.centre) && a2.SpansDirectionShort(p - a2.centre);
}

lPOINT AlongCentreLine(lPOINT c, std::int32_t r, const DPOINT& unit, bool minus) {
    const double s = minus ? -r : r;
    return c + lPOINT{RoundToInt(s * unit.x), RoundToInt(s * unit.y)};
}

// The unit vector points from the first centre to the second. Bit 1 of the mode turns it round for
// the first arc, bit 2 for the second. With centres (0, 0) and (20, 0), radii 5 and 6, mode 2
// gives (5, 0) and (14, 0), the facing points.
void CentreLinePair(const lARC& a1, const lARC& a2, const DPOINT& unit, int mode) {
    LastPair = {AlongCentreLine(a1.centre, a1.radius, unit, (mode & 1) != 0),
                AlongCentreLine(a2.centre, a2.radius, unit, (mode & 2) != 0)};
}

// Measures the two ends of a1 against a2. The second call overwrites LastPair, so the first pair
// is set aside and put back only if it is strictly shorter.
void ArcEndsFallback(const lARC& a1, const lARC& a2) {
    const std::uint32_t ds = PointToArcNearestPair(a1.start + a1.centre, a2);
    const END_PTS fromStart = LastPair;
    const std::uint32_t de = PointToArcNearestPair(a1.end + a1.centre, a2);
    if (ds < de) {
        LastPair = fromStart;
    }
}

// The products are formed in 64 bits and clamped, as a centre distance times 4 can exceed the
// 32-bit range.
lPOINT Scaled(lPOINT c, lPOINT u, int k) {
    return c +
           lPOINT{SaturateToInt32(std::int64_t{u.x} * k), SaturateToInt32(std::int64_t{u.y} * k)};
}

} // namespace

void ArcToArcNearestPoints(const lARC& a1, const lARC& a2) {
    const lPOINT u = a2.centre - a1.centre;
    const double d = AxisExactLength(u);
    // The gap between the two full circles along the line of centres; it is negative when they
    // overlap or one lies within the other.
    const std::int64_t g = std::int64_t{RoundToInt(d)} - a2.radius - a1.radius;
    // Concentric arcs get a zero vector instead of a division by zero; with overlapping radii they
    // end in the fallback at the bottom.
    const DPOINT unit{d == 0.0 ? 0.0 : u.x / d, d == 0.0 ? 0.0 : u.y / d};
    if (g < 0 && d != 0.0) {
        // The circles meet when the centre distance is at least the difference of the radii. A
        // crossing inside both sweeps ends the search with distance zero.
        if (std::llabs(std::int64_t{a2.radius} - a1.radius) - RoundToInt(d) <= 0) {
            const END_PTS points =
                RoundPair(IntersectCircles({a1.centre, static_cast<double>(a1.radius)},
                                           {a2.centre, static_cast<double>(a2.radius)}));
            if (points.start != kNoPoint) {
                for (const lPOINT p : {points.start, points.end}) {
                    if (p != kNoPoint && PointInBothSweeps(a1, a2, p)) {
                        LastPair = {p, p};
                        return;
                    }
                }
                ArcEndsFallback(a1, a2);
                return;
            }
        }
        // One circle lies inside the other. They come closest on the side where the inner centre
        // is offset, so that direction is tried first and the opposite one second. With a2 at (0,
        // 0), radius 20, and a1 at (5, 0), radius 5, u is (-5, 0), the probe is (20, 0), and mode
        // 3 gives (10, 0) and (20, 0).
        const bool outerSecond = a2.radius >= a1.radius;
        const lPOINT base = outerSecond ? a2.centre : a1.centre;
        const int firstSign = outerSecond ? -1 : 1;
        for (const int sign : {firstSign, -firstSign}) {
            if (PointInBothSweeps(a1, a2, Scaled(base, u, 4 * sign))) {
                CentreLinePair(a1, a2, unit, sign < 0 ? 3 : 0);
                return;
            }
        }
        ArcEndsFallback(a1, a2);
        return;
    }
    // Separate circles face each other along the centre line, but this holds for the arcs only if
    // both sweeps include the direction to the other centre.
    if (g >= 0 && a1.SpansDirectionShort(u) && a2.SpansDirectionShort(ORIGIN - u)) {
        CentreLinePair(a1, a2, unit, 2);
        return;
    }
    ArcEndsFallback(a1, a2);
}

// The two arc tests form a number from 0 to 3 that selects the measure. When just one edge is an
// arc, the straight edge's point comes first in the pair, whichever argument it was, so callers
// cannot tell the edges apart by the order of the points.
END_PTS EdgeToEdgeNearestPoints(const lPOLY_EDGE& e1, const lPOLY_EDGE& e2) {
    LastPair = kNoPair;
    switch ((e1.IsArc() ? 1 : 0) + (e2.IsArc() ? 2 : 0)) {
    case 0:
        SegmentPairDistance(e1.EndPoints(), e2.EndPoints());
        break;
    case 1:
        SegmentToArcNearestPoints(e2.EndPoints(), e1);
        break;
    case 2:
        SegmentToArcNearestPoints(e1.EndPoints(), e2);
        break;
    default:
        ArcToArcNearestPoints(e1, e2);
        break;
    }
    return LastPair;
}

std::uint32_t EdgeToRectDistance(const lRECT& box, const lPOLY_EDGE& edge) {
    lPOLY_EDGE e = edge;
    if (e.IsArc()) {
        e.NormalizeDirection();
        if (e.CrossesBoxBoundary(box)) {
            return 0;
        }
    } else if (SegmentCrossesBox(e.EndPoints(), box)) {
        return 0;
    }
    // Past the crossing tests the edge is wholly inside or wholly outside the box, so one end
    // settles which. The box counts as filled, so an edge inside it has distance 0.
    if (box.ContainsPoint(e.StartPoint())) {
        return 0;
    }
    std::uint32_t best = 0xFFFFFFFF;
    for (const END_PTS& side : box.Sides()) {
        lPOLY_EDGE s{};
        s.start = side.start;
        s.end = side.end;
        best = std::min(best, SegmentLengthRounded(EdgeToEdgeNearestPoints(e, s)));
    }
    return best;
}

namespace {

// Leaves the pair itself in LastPair, where the visitor picks it up.
std::uint32_t LeafPairLength(const EDGE_TREE_NODE& a, const EDGE_TREE_NODE& b) {
    return SegmentLengthRounded(EdgeToEdgeNearestPoints(a.edge.GetEdge(), b.edge.GetEdge()));
}

struct CHILD_PAIR {
    const EDGE_TREE_NODE* a;
    const EDGE_TREE_NODE* b;
    std::uint32_t gap;
};

std::array<CHILD_PAIR, 4> SortedChildPairs(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    std::array<CHILD_PAIR, 4> pairs{};
    std::size_t n = 0;
    for (const EDGE_TREE_NODE* ca : {a->left.get(), a->right.get()}) {
        for (const EDGE_TREE_NODE* cb : {b->left.get(), b->right.get()}) {
            // A missing child gets the largest gap and sorts to the back, where the walk returns
            // at once on the null pointer.
            pairs[n++] = {ca, cb, ca && cb ? GapDistance(ca->box, cb->box) : 0xFFFFFFFF};
        }
    }
    // Nearest pairs go first so that the best distance drops early and prunes the others. The
    // stable sort keeps left before right at equal gaps, which fixes the order of visits.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const CHILD_PAIR& x, const CHILD_PAIR& y) { return x.gap < y.gap; });
    return pairs;
}

// Orders the two children of an inner node by their gap to a box.
std::pair<const EDGE_TREE_NODE*, const EDGE_TREE_NODE*> NearerFirst(const EDGE_TREE_NODE& node,
                                                                    const lRECT& box) {
    const EDGE_TREE_NODE* first = node.left.get();
    const EDGE_TREE_NODE* second = node.right.get();
    // A missing first child is swapped to the back, so the nearer one is null only if both are.
    // Equal gaps keep the left child first.
    if (first == nullptr ||
        (second != nullptr && GapDistance(second->box, box) < GapDistance(first->box, box))) {
        std::swap(first, second);
    }
    return {first, second};
}

// The branch and bound over two trees; the visitor handles leaf pairs.
template <typename Visit>
void PairWalk(std::uint32_t& best, const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b, Visit& visit) {
    // The best distance is a reference that the visitor may lower, so each test sees the newest
    // value. Zero cannot be beaten and stops the walk.
    while (a != nullptr && b != nullptr && best != 0) {
        if (best <= GapDistance(a->box, b->box)) {
            return;
        }
        if (a->IsLeaf() && b->IsLeaf()) {
            visit(*a, *b);
            return;
        }
        // A leaf cannot be split, so just the inner node is. The recursion takes the nearer child
        // and the loop goes on with the farther one, which is then tested against the lowered
        // best.
        if (a->IsLeaf() || b->IsLeaf()) {
            const bool splitB = a->IsLeaf();
            const EDGE_TREE_NODE& inner = splitB ? *b : *a;
            const auto [near, far] = NearerFirst(inner, (splitB ? a : b)->box);
            if (splitB) {
                PairWalk(best, a, near, visit);
                b = far;
            } else {
                PairWalk(best, near, b, visit);
                a = far;
            }
            continue;
        }
        for (const CHILD_PAIR& pair : SortedChildPairs(a, b)) {
            PairWalk(best, pair.a, pair.b, visit);
        }
        return;
    }
}

void NearestPairWalk(PAIR_CONTEXT& context, const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    auto visit = [&](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        const std::uint32_t length = LeafPairLength(la, lb);
        if (length < context.best) {
            context.best = length;
            context.pair = LastPair;
        }
    };
    // Passing the context's own best is what links the visitor to the pruning; with a copy, the
    // bound would never shrink.
    PairWalk(context.best, a, b, visit);
}

} // namespace

// Improves on whatever the context already holds, so one context can be carried over several
// trees. Guarding the transform state is left to the caller.
void EdgeTreeNearestPair(PAIR_CONTEXT& context, const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    NearestPairWalk(context, a, b);
}

END_PTS EdgeTreesNearestPair(const EDGE_TREE& a, const EDGE_TREE& b) {
    const ScopedTransformState saved;
    PAIR_CONTEXT context;
    NearestPairWalk(context, a.Root(), b.Root());
    return context.pair;
}

// Starts from the thread's current best, so successive calls narrow one result; pair and distance
// are written back together.
void EdgeTreeNearestPairGlobal(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    PAIR_CONTEXT context{g_search.bestPair, g_search.best};
    NearestPairWalk(context, a, b);
    g_search.bestPair = context.pair;
    g_search.best = context.best;
}

// The edge's box stays fixed while the walk descends, nearer child first. A context that already
// has a best distance limits the search to shorter pairs.
void EdgeToTreeNearestPair(PAIR_CONTEXT& context, const lPOLY_EDGE& edge,
                           const EDGE_TREE_NODE* node) {
    const lRECT edgeBox = edge.BBox();
    while (node != nullptr && context.best != 0) {
        if (context.best <= GapDistance(edgeBox, node->box)) {
            return;
        }
        if (node->IsLeaf()) {
            const std::uint32_t length =
                SegmentLengthRounded(EdgeToEdgeNearestPoints(edge, node->edge.GetEdge()));
            if (length < context.best) {
                context.best = length;
                context.pair = LastPair;
            }
            return;
        }
        const auto [near, far] = NearerFirst(*node, edgeBox);
        EdgeToTreeNearestPair(context, edge, near);
        node = far;
    }
}

std::uint32_t PolyToPolyDistance(const lPOLY& p1, const lPOLY& p2) {
    const EDGE_TREE t1(p1);
    const EDGE_TREE t2(p2);
    PAIR_CONTEXT context;
    {
        const ScopedTransformState saved;
        NearestPairWalk(context, t1.Root(), t2.Root());
    }
    // The nearest points are published in the search words, where SearchBestPair can read them
    // after the call.
    g_search.bestPair = context.pair;
    g_search.best = SegmentLengthRounded(context.pair);
    return g_search.best;
}

namespace {

// The distance of a point inside the box to the nearest side.
double GapToOutline(const lRECT& box, const DPOINT& p) {
    const double gap = std::min({p.x - box.minx, box.maxx - p.x, p.y - box.miny, box.maxy - p.y});
    // A point slightly outside the box, for example on an arc that bulges beyond its ends, counts
    // as lying on the outline.
    return std::max(0.0, gap);
}

// The gap to the outline along an edge: along a segment it is the least of
// four linear functions, so its largest value lies at an end or where two of
// them agree; along an arc it is sampled.
double LargestGapAlong(const lRECT& box, const lPOLY_EDGE& edge) {
    double largest = 0.0;
    // Candidates outside 0 to 1 lie off the edge and are dropped.
    const auto take = [&](double t) {
        if (t >= 0.0 && t <= 1.0) {
            largest = std::max(largest, GapToOutline(box, edge.PointAt(t)));
        }
    };
    if (edge.IsArc()) {
        for (int k = 0; k <= 32; ++k) {
            take(k / 32.0);
        }
        return largest;
    }
    const DPOINT a{static_cast<double>(edge.start.x), static_cast<double>(edge.start.y)};
    const DPOINT d{static_cast<double>(edge.end.x) - a.x, static_cast<double>(edge.end.y) - a.y};
    // Each side's gap as g0 + g1 t.
    const std::array<std::array<double, 2>, 4> gaps{{{a.x - box.minx, d.x},
                                                     {box.maxx - a.x, -d.x},
                                                     {a.y - box.miny, d.y},
                                                     {box.maxy - a.y, -d.y}}};
    take(0.0);
    take(1.0);
    for (std::size_t i = 0; i < 4; ++i) {
        for (std::size_t j = i + 1; j < 4; ++j) {
            const double slope = gaps[i][1] - gaps[j][1];
            if (slope != 0.0) {
                // Where two sides' gaps are equal. In a box from (0, 0) to (10, 10), the edge from
                // (0, 0) to (10, 10) has left gap 10t and right gap 10 - 10t; they agree at t = 10
                // / 20 = 0.5, where the gap is 5, while both ends give 0. Equal slopes have no
                // single crossing and are skipped.
                take((gaps[j][0] - gaps[i][0]) / slope);
            }
        }
    }
    return largest;
}

} // namespace

// The largest gap between the polygon's edges and the outline of its own box, that is, how far its
// boundary draws in from the box.
std::uint32_t PolyToBoxOutlineDistance(const lPOLY& poly) {
    if (poly.words == nullptr || poly.count < 1) {
        return 0;
    }
    double largest = 0.0;
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        largest = std::max(largest, LargestGapAlong(poly.box, edge));
    });
    return RoundDistance(largest);
}

namespace {

// The squared distance from the search point to the box, in doubles: exact
// enough to order and prune, and free of square roots.
double BoxDistance2(const lRECT& box, lPOINT p) {
    const auto gap = [](std::int32_t v, std::int32_t lo, std::int32_t hi) {
        return v < lo   ? static_cast<double>(std::int64_t{lo} - v)
               : v > hi ? static_cast<double>(std::int64_t{v} - hi)
                        : 0.0;
    };
    const double dx = gap(p.x, box.minx, box.maxx);
    const double dy = gap(p.y, box.miny, box.maxy);
    return dx * dx + dy * dy;
}

// Nothing in a box this far away can round below the best distance.
bool BeyondBest(double distance2) {
    const std::uint32_t best = g_search.best;
    if (best == 0xFFFFFFFF) {
        return false;
    }
    // A distance rounds to best or more from half a unit below it. For best 10 the limit is 9.5,
    // squared 90.25: a box at 91 is skipped, one at 90 is still searched. Best 0 needs its own
    // test, as the square of -0.5 would be positive.
    const double limit = static_cast<double>(best) - 0.5;
    return best == 0 || distance2 >= limit * limit;
}

double QuickSegmentDistance(lPOINT p, const END_PTS& segment) {
    const double ux = ExactDifference(segment.end.x, segment.start.x);
    const double uy = ExactDifference(segment.end.y, segment.start.y);
    const double wx = ExactDifference(p.x, segment.start.x);
    const double wy = ExactDifference(p.y, segment.start.y);
    const double along = wx * ux + wy * uy;
    const double length2 = ux * ux + uy * uy;
    // The position along the segment, scaled by its squared length. A segment of zero length ends
    // here too, so the division below never sees a zero. For p = (3, 4) and a segment from (0, 0)
    // to (10, 0), along is 30 of 100 and the distance 40 / 10 = 4.
    if (along <= 0.0) {
        return std::sqrt(wx * wx + wy * wy);
    }
    if (along >= length2) {
        const double ex = wx - ux;
        const double ey = wy - uy;
        return std::sqrt(ex * ex + ey * ey);
    }
    return std::fabs(ux * wy - uy * wx) / std::sqrt(length2);
}

// For an arc the search point comes first in the stored pair, for a straight edge it comes second.
// Code that wants the boundary point therefore has to go through PairPointOtherThan.
void PointLeaf(const EDGE_TREE_NODE& leaf) {
    const lPOINT p = g_search.point;
    if (leaf.edge.poly->IsArcEntry(leaf.edge.index)) {
        const std::uint32_t length = PointToArcNearestPair(p, leaf.edge.GetEdge());
        if (length < g_search.best) {
            g_search.best = length;
            g_search.bestPair = LastPair;
        }
        return;
    }
    const END_PTS segment = leaf.edge.poly->EdgeEndPoints(leaf.edge.index);
    // Doubles err by far less than a thousandth of a unit here: an edge
    // they put clearly beyond the best needs no exact measure.
    if (g_search.best != 0xFFFFFFFF &&
        QuickSegmentDistance(p, segment) >= static_cast<double>(g_search.best) - 0.499) {
        return;
    }
    const std::uint32_t length =
        RoundDistance(static_cast<double>(PointSegmentDistance(p, segment)));
    if (length < g_search.best) {
        g_search.best = length;
        g_search.bestPair = {SegmentFoot(p, segment), p};
    }
}

// Depth first, the nearer child first, each box measured once.
void PointSearchFrom(const EDGE_TREE_NODE* node, double distance2) {
    while (node != nullptr && !BeyondBest(distance2)) {
        if (node->IsLeaf()) {
            PointLeaf(*node);
            return;
        }
        const lPOINT p = g_search.point;
        const EDGE_TREE_NODE* near = node->left.get();
        const EDGE_TREE_NODE* far = node->right.get();
        double nearDistance2 = near != nullptr ? BoxDistance2(near->box, p) : 0.0;
        double farDistance2 = far != nullptr ? BoxDistance2(far->box, p) : 0.0;
        // A missing near child changes places with the far one. Each distance has to move with its
        // node, because it is used later to prune that node.
        if (near == nullptr || (far != nullptr && farDistance2 < nearDistance2)) {
            std::swap(near, far);
            std::swap(nearDistance2, farDistance2);
        }
        PointSearchFrom(near, nearDistance2);
        node = far;
        distance2 = farDistance2;
    }
}

} // namespace

// Does not reset the search words: point and best must be set beforehand, and several trees can be
// searched in turn for one common best.
void EdgeTreePointSearch(const EDGE_TREE_NODE* node) {
    if (node != nullptr) {
        PointSearchFrom(node, BoxDistance2(node->box, g_search.point));
    }
}

// Carries on the search the outline began, so a hole region no nearer than the best found so far
// is passed over. Quadrants are visited from 3 down to 0.
void HoleTreePointWalk(const QT1P_NODE<pkPOLY_PG>* node) {
    const lPOINT p = g_search.point;
    if (node == nullptr || node->frame.DistanceToPoint(p.x, p.y) >= g_search.best) {
        return;
    }
    if (node->bucket) {
        for (const BBNODE<pkPOLY_PG>& item : node->bucket->items) {
            if (g_search.best == 0) {
                break;
            }
            EdgeTreePointSearch(item.item.tree.Root());
        }
    }
    for (int q = 3; q >= 0; --q) {
        HoleTreePointWalk(node->Child(q));
    }
}

// Returns the point of the pair that lies farther from the given position, which for a search from
// there is the point on the boundary.
lPOINT PairPointOtherThan(const END_PTS& pair, std::int32_t x, std::int32_t y) {
    return IsEndNearerToPoint(pair, x, y) == 1 ? pair.start : pair.end;
}

namespace {

void StartPointSearch(std::int32_t x, std::int32_t y) {
    g_search.point = {x, y};
    g_search.best = 0xFFFFFFFF;
    g_search.bestPair = kNoPair;
}

} // namespace

// A tree without edges leaves the pair unset, and the caller gets kNoPoint.
lPOINT EDGE_TREE::NearestBoundaryPoint(std::int32_t x, std::int32_t y) const {
    const END_PTS pair = NearestPair(x, y);
    return pair.start == kNoPoint ? kNoPoint : PairPointOtherThan(pair, x, y);
}

// Starts a new search, so the result of an earlier one on this thread is lost; copy SearchBestPair
// first if it is still needed.
END_PTS EDGE_TREE::NearestPair(std::int32_t x, std::int32_t y) const {
    const ScopedTransformState saved;
    StartPointSearch(x, y);
    EdgeTreePointSearch(Root());
    return g_search.bestPair;
}

// The search leaves the distance beside the pair; for an empty tree it is 0xFFFFFFFF.
std::uint32_t EDGE_TREE::DistanceToPoint(std::int32_t x, std::int32_t y) const {
    NearestPair(x, y);
    return g_search.best;
}

std::uint32_t OutlineAndHolesDistance(const EDGE_TREE& outline, const PKPOLY_QT* holes,
                                      std::int32_t x, std::int32_t y) {
    const ScopedTransformState saved;
    g_search.point = {x, y};
    g_search.best = 0xFFFFFFFF;
    // The outline goes first so that its distance can rule out most of the hole tree.
    EdgeTreePointSearch(outline.Root());
    if (holes != nullptr && holes->root) {
        HoleTreePointWalk(holes->root.get());
    }
    return g_search.best;
}

namespace {

// Carries the walk through the hole tree: boxes at or beyond the bound are refused, and a hole
// that gets through is searched edge by edge into the shared context.
struct CLOSEST_TO_EDGE_PG {
    const lPOLY_EDGE* edge;
    const pkPOLY_PG* bestItem = nullptr;
    std::uint32_t bound;
    PAIR_CONTEXT* context;

    bool CouldBeat(const lRECT& box) const { return EdgeToRectDistance(box, *edge) < bound; }
    std::uint32_t operator()(const pkPOLY_PG& item) const {
        EdgeToTreeNearestPair(*context, *edge, item.tree.Root());
        return context->best;
    }
};

void HoleTreeEdgeWalk(const QT1P_NODE<pkPOLY_PG>* node, CLOSEST_TO_EDGE_PG& functor) {
    if (node == nullptr || !functor.CouldBeat(node->frame)) {
        return;
    }
    if (node->bucket && functor.CouldBeat(node->bucket->box)) {
        for (const BBNODE<pkPOLY_PG>& item : node->bucket->items) {
            if (functor.CouldBeat(item.box)) {
                const std::uint32_t d = functor(item.item);
                if (d < functor.bound) {
                    functor.bound = d;
                    functor.bestItem = &item.item;
                }
            }
        }
    }
    if (node->children) {
        // Begins with the quadrant that takes the edge's box, where a near hole is likeliest, and
        // goes round from there: 2, 3, 0, 1 when it is 2. A negative result, for no single
        // quadrant, starts at 0.
        const int start = std::max(0, QuadrantOfRectInRect(functor.edge->BBox(), node->frame));
        for (int k = 0; k < 4; ++k) {
            HoleTreeEdgeWalk(node->Child((start + k) % 4), functor);
        }
    }
}

} // namespace

END_PTS EdgeToOutlineAndHolesNearestPair(const EDGE_TREE& outline, const PKPOLY_QT* holes,
                                         const lPOLY_EDGE& edge, std::uint32_t limit) {
    const ScopedTransformState saved;
    lPOLY_EDGE e = edge;
    e.NormalizeDirection();
    // The limit serves as the first best distance, so just pairs shorter than it are accepted; if
    // there are none, the pair stays kNoPair.
    PAIR_CONTEXT context{kNoPair, limit};
    EdgeToTreeNearestPair(context, e, outline.Root());
    if (holes != nullptr && holes->root) {
        CLOSEST_TO_EDGE_PG functor{
            &e, nullptr, std::min(SegmentLengthRounded(context.pair), g_search.best), &context};
        HoleTreeEdgeWalk(holes->root.get(), functor);
    }
    return context.pair;
}

namespace {

struct NON_ADJACENT {
    const pkPOLY_PG* record;
    std::uint32_t best;
    END_PTS pair = kNoPair;
};

void NonAdjacentPairVisitor(const EDGE_TREE_NODE& a, const EDGE_TREE_NODE& b, NON_ADJACENT& ctx) {
    // The tree is walked against itself, so each pair of edges turns up in both orders; the index
    // test keeps one of them and also drops an edge paired with itself.
    if (a.edge.index >= b.edge.index || EdgeHandleRelation(a.edge, b.edge) != 0) {
        return;
    }
    const lPOLY_EDGE ea = a.edge.GetEdge();
    const lPOLY_EDGE eb = b.edge.GetEdge();
    if (!eb.IsInReach(ea.StartPoint()) || !eb.IsInReach(ea.EndPoint())) {
        return;
    }
    const END_PTS p = EdgeToEdgeNearestPoints(ea, eb);
    const std::uint32_t d = SegmentLengthRounded(p);
    if (d >= ctx.best) {
        return;
    }
    // The middle of the gap stands for the whole gap: a pair is refused if the tree contains that
    // point, or if the connecting segment crosses an edge.
    const DPOINT m = MidPointOfEndsD(p);
    const EDGE_TREE& tree = ctx.record->tree;
    if (tree.ContainsPointD(m.x, m.y)) {
        return;
    }
    if (FirstCrossingWithSegment(tree, p, false) != kNoPoint) {
        return;
    }
    // The clearance test runs its own point search in the same thread-wide words, so the running
    // search is saved and put back afterwards.
    const SEARCH_WORDS saved = g_search;
    StartPointSearch(RoundToInt(m.x), RoundToInt(m.y));
    EdgeTreePointSearch(tree.Root());
    const std::uint32_t clearance = g_search.best;
    g_search = saved;
    // The middle must be at least 5 units from the boundary. It is no farther than half the gap
    // from either edge, so a pair 8 apart, with its middle 4 away, is refused.
    if (clearance < 5) {
        return;
    }
    ctx.best = d;
    ctx.pair = p;
}

} // namespace

END_PTS ClosestNonAdjacentPair(const pkPOLY_PG& record, std::uint32_t limit) {
    const ScopedTransformState saved;
    const LocateToleranceScope tolerance(0.3);
    NON_ADJACENT context{&record, limit};
    auto visit = [&](const EDGE_TREE_NODE& a, const EDGE_TREE_NODE& b) {
        NonAdjacentPairVisitor(a, b, context);
    };
    // The visitor lowers the best distance just for accepted pairs, so a refused close pair does
    // not hide a longer one that qualifies.
    PairWalk(context.best, record.tree.Root(), record.tree.Root(), visit);
    return context.pair;
}

namespace {

// A true result from the callback ends the whole walk. The callback can lower the best distance
// through its pointer, which prunes the nodes still to come.
bool NearPointWalk(const EDGE_TREE_NODE* node, const NearPointFn& fn, std::uint32_t* best,
                   const lPOINT* point) {
    if (node == nullptr || node->box.DistanceToPoint(point->x, point->y) >= *best) {
        return false;
    }
    if (node->IsLeaf()) {
        return fn(node->edge, best, point);
    }
    return NearPointWalk(node->left.get(), fn, best, point) ||
           NearPointWalk(node->right.get(), fn, best, point);
}

} // namespace

bool VisitNearPoint(const EDGE_TREE& tree, const NearPointFn& fn, std::uint32_t* best,
                    const lPOINT* point) {
    // Checked before the walk, so an empty callback fails even when no edge would be near enough
    // to call it.
    if (!fn) {
        throw std::bad_function_call();
    }
    const ScopedTransformState saved;
    return NearPointWalk(tree.Root(), fn, best, point);
}

namespace {

void NodeToEdgeWalk(const EDGE_TREE_NODE* node, const lpEDGE_PTR& e, std::uint32_t limit,
                    const SpacingFn& fn) {
    const lRECT box = e.GetEdge().BBox();
    // The limit itself still counts. The gap is between boxes and can be smaller than the gap
    // between the edges, so the callback receives candidates, not measured pairs.
    while (node != nullptr && GapDistance(node->box, box) <= limit) {
        if (node->IsLeaf()) {
            fn(e, node->edge);
            return;
        }
        NodeToEdgeWalk(node->left.get(), e, limit, fn);
        node = node->right.get();
    }
}

} // namespace

void EdgeTreePairSpacingWalk(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b, std::uint32_t limit,
                             const SpacingFn& fn) {
    while (a != nullptr) {
        if (b == nullptr || GapDistance(a->box, b->box) > limit) {
            return;
        }
        if (a->IsLeaf()) {
            if (b->IsLeaf()) {
                fn(a->edge, b->edge);
            } else {
                NodeToEdgeWalk(b, a->edge, limit, fn);
            }
            return;
        }
        if (b->IsLeaf()) {
            // The leaf's edge is passed to the callback first, so here the edge from b precedes
            // the one from a; the callback cannot rely on the order of the trees.
            NodeToEdgeWalk(a, b->edge, limit, fn);
            return;
        }
        EdgeTreePairSpacingWalk(a->left.get(), b->left.get(), limit, fn);
        EdgeTreePairSpacingWalk(a->left.get(), b->right.get(), limit, fn);
        EdgeTreePairSpacingWalk(a->right.get(), b->left.get(), limit, fn);
        // Three of the four child pairings recurse; the loop takes the last one, right with right.
        a = a->right.get();
        b = b->right.get();
    }
}

void EdgeTreeSelfSpacingWalk(const EDGE_TREE_NODE* x, const EDGE_TREE_NODE* y, std::uint32_t limit,
                             const SpacingFn& fn) {
    if (x == nullptr) {
        return;
    }
    while (y != nullptr && x != nullptr && GapDistance(x->box, y->box) <= limit) {
        if (x->IsLeaf() && y->IsLeaf()) {
            fn(x->edge, y->edge);
            return;
        }
        // The leaf is matched with all edges near it under the other node. What remains are the
        // pairs within that node, so the walk goes on with its two children.
        if (x->IsLeaf()) {
            NodeToEdgeWalk(y, x->edge, limit, fn);
            const EDGE_TREE_NODE* inner = y;
            x = inner->left.get();
            y = inner->right.get();
            continue;
        }
        if (y->IsLeaf()) {
            NodeToEdgeWalk(x, y->edge, limit, fn);
            const EDGE_TREE_NODE* inner = x;
            x = inner->left.get();
            y = inner->right.get();
            continue;
        }
        // First the pairs within x and within y, then those between them. The calls for mixed
        // pairs look inside their nodes again, so the callback can receive a pair more than once.
        EdgeTreeSelfSpacingWalk(x->left.get(), x->right.get(), limit, fn);
        EdgeTreeSelfSpacingWalk(y->left.get(), y->right.get(), limit, fn);
        EdgeTreeSelfSpacingWalk(x->left.get(), y->left.get(), limit, fn);
        EdgeTreeSelfSpacingWalk(x->left.get(), y->right.get(), limit, fn);
        EdgeTreeSelfSpacingWalk(x->right.get(), y->left.get(), limit, fn);
        x = x->right.get();
        y = y->right.get();
    }
}

void SPACING_BETWEEN_POLYGONS::Measure(const pkPOLY_PG& a, const pkPOLY_PG& b, std::uint32_t limit,
                                       const SpacingFn& fn) {
    if (!fn) {
        throw std::bad_function_call();
    }
    EdgeTreePairSpacingWalk(a.tree.Root(), b.tree.Root(), limit, fn);
}

void SelfSpacingWalk(const pkPOLY_PG& record, std::uint32_t limit, const SpacingFn& fn) {
    if (!fn) {
        throw std::bad_function_call();
    }
    const EDGE_TREE_NODE* root = record.tree.Root();
    // A single edge has no partner. Otherwise the root's two children start the walk, and
    // neighbouring edges reach the callback as well, since adjacency is not tested here.
    if (root == nullptr || root->IsLeaf()) {
        return;
    }
    EdgeTreeSelfSpacingWalk(root->left.get(), root->right.get(), limit, fn);
}

} // namespace kv
