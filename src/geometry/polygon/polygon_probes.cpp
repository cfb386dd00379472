/*
 * Answers questions about polygons, groups and segments: do they meet, cross, contain or match,
 * and at which points. Most probes reject by bounding box, then walk an EDGE_TREE with a leaf
 * callback whose true stops the walk, and settle by a point test what the edges leave open. The
 * self-intersection probes pass their mode and contact point through the shared PairState(), so
 * selfMode must be set before FindSelfIntersection runs and found read before another probe
 * overwrites it. Records built from groups need Ensure(1) before their outline or holes are read.
 * The functions at the end move such records into and out of a quadtree that holds them as raw
 * pointers.
 */
#include "geometry/polygon/polygon_probes.hpp"

#include "foundation/containers/chains.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/segment_helpers.hpp"
#include "geometry/primitives/segment_records.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <set>
#include <vector>

namespace kv {

namespace {

// Counts the edges that have p as an end: 2 for a corner both share, 1 where an end of one lies
// within the other, 0 for a crossing inside both.
int EndsOf(lPOINT p, const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const auto isEnd = [p](const lPOLY_EDGE& e) {
        return p == e.StartPoint() || p == e.EndPoint();
    };
    return (isEnd(a) ? 1 : 0) + (isEnd(b) ? 1 : 0);
}

// True when the ends differ by at most one unit on each axis: (0,0) to (1,1) is short, (0,0) to
// (2,0) is not. The differences are taken in 64 bits because two 32-bit coordinates can lie
// further apart than 32 bits hold. An arc is judged by its ends alone.
bool Short(const lPOLY_EDGE& e) {
    const lPOINT s = e.StartPoint();
    const lPOINT t = e.EndPoint();
    return std::max(std::llabs(std::int64_t{t.x} - s.x), std::llabs(std::int64_t{t.y} - s.y)) < 2;
}

// The improper contact of one leaf pair, or the no-point marker.
lPOINT SelfContact(const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb, std::uint8_t mode) {
    if (&la == &lb) {
        return kNoPoint;
    }
    const lPOLY_EDGE ea = la.edge.GetEdgeUnnormalized();
    const lPOLY_EDGE eb = lb.edge.GetEdgeUnnormalized();
    const END_PTS points = PairIntersection(ea, eb);
    const lPOINT p1 = points.start;
    const lPOINT p2 = points.end;
    if (!HasPoint(p1)) {
        return kNoPoint;
    }
    // Mode 2 accepts only a point that is an end of neither edge. Both points must be tried, since
    // the first may be an end while the second is a real crossing.
    if (mode == 2) {
        if (EndsOf(p1, ea, eb) == 0) {
            return p1;
        }
        return HasPoint(p2) && EndsOf(p2, ea, eb) == 0 ? p2 : kNoPoint;
    }
    const bool arcs = ea.IsArc() || eb.IsArc();
    if (mode == 1) {
        // Two edges this small are never a contact in mode 1, wherever they meet.
        if (Short(ea) && Short(eb)) {
            return kNoPoint;
        }
        const int c1 = EndsOf(p1, ea, eb);
        // The 3 marks a missing second point and counts as more than 1 below, so a lone shared
        // corner (2 and 3) is no contact.
        const int c2 = HasPoint(p2) ? EndsOf(p2, ea, eb) : 3;
        // A sum of 4 is either 2 + 2, two straight edges with both ends in common, or 1 + 3, one
        // edge ending on the other. With an arc, 2 + 2 must not count: two arcs may share both
        // ends and still bound an area, as the halves of a circle do.
        if (c1 + c2 == 4 && !arcs) {
            return p1;
        }
        // The first point is the shared corner, so only a second point that is not one too makes a
        // contact.
        if (c1 > 1) {
            return c2 > 1 ? kNoPoint : p2;
        }
        return p1;
    }
    // Mode 0 forgives a common end only to neighbours. For them the shared corner is passed over
    // in favour of the second point, and two shared ends are still a contact unless an arc is
    // involved.
    if (EdgeAdjacency(la.edge, lb.edge) != 0) {
        const lPOINT p = EndsOf(p1, ea, eb) == 2 ? p2 : p1;
        if (!HasPoint(p) || (EndsOf(p, ea, eb) == 2 && arcs)) {
            return kNoPoint;
        }
        return p;
    }
    // Edges that are not neighbours are in contact wherever they meet, even at a vertex both end
    // in.
    return p1;
}

// A tree's descent against itself meets every pair of leaves twice, first in
// the order of the tree's leaves, and a polygon's leaves lie in boundary
// order. A straight edge and an arc are intersected alike in either order,
// and two arcs about one centre meet at their ends that lie on the other
// (the first two taken, which are a contact in either order exactly when one
// of them is not an end of both), so such a pair of one polygon was already
// tried when met the other way.
bool MetSwappedBefore(const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
    // True lets the caller skip the pair. That is right only within one polygon and when la comes
    // later in it, since the pair was then met before as (lb, la).
    const lPOLY* poly = la.edge.poly;
    if (poly != lb.edge.poly || la.edge.index < lb.edge.index) {
        return false;
    }
    const bool arcA = poly->IsArcEntry(la.edge.index);
    const bool arcB = poly->IsArcEntry(lb.edge.index);
    if (arcA != arcB) {
        return true;
    }
    // An arc entry keeps its centre in the two words after its mark. The arcA test comes first in
    // the return so that these words are not compared for straight entries; two straight edges
    // give false and are tried in both orders.
    const std::int32_t* a = poly->words + la.edge.index;
    const std::int32_t* b = poly->words + lb.edge.index;
    constexpr std::size_t kCentreX = 1;
    constexpr std::size_t kCentreY = 2;
    return arcA && la.edge.index != lb.edge.index && a[kCentreX] == b[kCentreX] &&
           a[kCentreY] == b[kCentreY];
}

// Leaves whose boxes meet the box, first child first; true stops.
template <typename Leaf>
bool LeavesInBox(const EDGE_TREE_NODE* node, const lRECT& box, Leaf& leaf) {
    // Recurses into the left child and loops on the right one. A leaf's own box is tested as well,
    // so the callback sees only edges whose boxes meet the given box, and a null root gives false.
    while (node != nullptr && !node->box.IsDisjoint(box)) {
        if (node->IsLeaf()) {
            return leaf(*node);
        }
        if (LeavesInBox(node->left.get(), box, leaf)) {
            return true;
        }
        node = node->right.get();
    }
    return false;
}

// Collects the distinct points where tree edges meet a probe edge.
class ProbeCrossings {
public:
    // Keeps a reference to the probe, which must therefore outlive this object.
    explicit ProbeCrossings(const lPOLY_EDGE& probe) : probe_(probe) {}
    // Returns false so that the walk goes on and every meeting point is gathered.
    bool operator()(const EDGE_TREE_NODE& node) {
        Add(PairIntersection(node.edge.GetEdgeUnnormalized(), probe_));
        return false;
    }
    void Add(const END_PTS& found) {
        for (const lPOINT p : {found.start, found.end}) {
            if (HasPoint(p)) {
                points_.insert(p);
            }
        }
    }
    // The points come in PointLess order, not in their order along the probe.
    std::vector<lPOINT> Points() const { return {points_.begin(), points_.end()}; }

private:
    const lPOLY_EDGE& probe_;
    // A set, because a probe through a vertex meets both edges that end there and the point must
    // count once.
    std::set<lPOINT, bool (*)(lPOINT, lPOINT)> points_{PointLess};
};

// Fields other than the two ends stay zero from the initialiser.
lPOLY_EDGE SegmentEdge(const END_PTS& segment) {
    lPOLY_EDGE e{};
    e.start = segment.start;
    e.end = segment.end;
    return e;
}

// An empty tree or a point outside the root box is answered without a search; otherwise the low
// bit of LocateInTree's result decides.
bool ParityInside(const EDGE_TREE& tree, lPOINT p) {
    return tree.Root() != nullptr && tree.Root()->box.ContainsPoint(p) &&
           (LocateInTree(tree, p.x, p.y, 1) & 1) != 0;
}

// Each pair of distinct leaves under the node whose boxes meet, once: a
// contact is a contact whichever edge of the pair is asked first.
template <typename Leaf>
bool DescendDistinctLeafPairs(const EDGE_TREE_NODE* node, Leaf& leaf) {
    // A leaf has no pair within itself. Above it come the pairs within the left half, those within
    // the right half, then those across: with two leaves on each side, at most 1 + 1 + 4 = 6, each
    // once.
    if (node == nullptr || node->IsLeaf()) {
        return false;
    }
    return DescendDistinctLeafPairs(node->left.get(), leaf) ||
           DescendDistinctLeafPairs(node->right.get(), leaf) ||
           DescendEdgeTreePair(node->left.get(), node->right.get(), leaf);
}

// Fixed to mode 0 and independent of PairState().selfMode. It tells only whether there is a
// contact, not where.
bool TreeTouchesItself(const EDGE_TREE& tree) {
    auto leaf = [](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        return HasPoint(SelfContact(la, lb, 0));
    };
    return DescendDistinctLeafPairs(tree.Root(), leaf);
}

} // namespace

// Takes its mode from PairState().selfMode, which the caller must have set. Afterwards found holds
// the first contact in descent order, or kNoPoint when there is none.
bool FindSelfIntersection(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    PAIR_STATE& state = PairState();
    state.found = kNoPoint;
    const std::uint8_t mode = state.selfMode;
    // Only a descent of a tree against itself meets a pair twice. With two different roots the
    // skip could drop a pair that is met just once.
    const bool againstItself = a == b;
    auto leaf = [&](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        if (againstItself && MetSwappedBefore(la, lb)) {
            return false;
        }
        const lPOINT p = SelfContact(la, lb, mode);
        if (!HasPoint(p)) {
            return false;
        }
        state.found = p;
        return true;
    };
    return DescendEdgeTreePair(a, b, leaf);
}

// Leaves the contact point in PairState().found for the caller.
bool PolySelfIntersects(const lPOLY& poly, std::uint8_t mode) {
    const EDGE_TREE tree(poly);
    PairState().selfMode = mode;
    return FindSelfIntersection(tree.Root(), tree.Root());
}

bool PolyTouchesItself(const lPOLY& poly) {
    const EDGE_TREE tree(poly);
    return TreeTouchesItself(tree);
}

// Each group gets a tree of its own, so contacts between two groups of the list are not looked
// for.
bool AnyListGroupTouchesItself(const lPOLYGROUP* head) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        const EDGE_TREE tree(*g);
        if (TreeTouchesItself(tree)) {
            return true;
        }
    }
    return false;
}

namespace {

// Up to this many edges every pair is tried before any tree is built.
constexpr std::size_t kPairwiseEdges = 64;

// Cannot equal a real leaf number, as at most kPairwiseEdges leaves are gathered.
constexpr std::uint32_t kNoLeaf = 0xFFFFFFFF;

// True when the group is small and no two of its edges whose boxes meet are
// in contact, tried both ways round: every pair the tree's descent would try
// and more, so that the tree would find nothing either.
bool MeetsNowherePairwise(const lPOLYGROUP& group, std::uint8_t mode) {
    // False means only that nothing was proved: the group is too big or some pair is in contact,
    // and the caller must go on to the tree.
    std::vector<EDGE_TREE_NODE> leaves;
    // The next leaf, when the two are straight and meet at a clear corner:
    // they meet only there, which is no contact in any mode for neighbours
    // (for two straight edges, one computation answers both ways round).
    std::vector<std::uint32_t> clearNext;
    leaves.reserve(kPairwiseEdges);
    clearNext.reserve(kPairwiseEdges);
    for (const lPOLY* poly = group.polys; poly != nullptr; poly = poly->next) {
        if (poly->words == nullptr || poly->count < 1) {
            continue;
        }
        // An open polygon has no edge from its last point back to the first.
        const std::int32_t edges = poly->IsOpen() ? poly->count - 1 : poly->count;
        // The limit covers the whole group and is tested before a polygon's leaves are added: an
        // outline of 40 edges followed by a hole of 30 gives up at the hole.
        if (leaves.size() + static_cast<std::size_t>(std::max(edges, 0)) > kPairwiseEdges) {
            return false;
        }
        const auto first = static_cast<std::uint32_t>(leaves.size());
        // An offset into the polygon's words, not a vertex number. Arc entries are longer than
        // points, so NextVertex has to do the stepping.
        std::int32_t at = 0;
        for (std::int32_t i = 0; i < edges; ++i, at = poly->NextVertex(at)) {
            EDGE_TREE_NODE& leaf = leaves.emplace_back();
            leaf.edge = {poly, at};
            leaf.box = lRECT::FromCorners(poly->EdgeEndPoints(at));
        }
        const auto end = static_cast<std::uint32_t>(leaves.size());
        clearNext.resize(end, kNoLeaf);
        for (std::uint32_t k = first; k < end; ++k) {
            // The last edge is paired with the first, which the next condition allows only for a
            // closed polygon.
            const std::uint32_t next = k + 1 < end ? k + 1 : first;
            const std::int32_t a = leaves[k].edge.index;
            const std::int32_t b = leaves[next].edge.index;
            if ((k + 1 < end || !poly->IsOpen()) && !poly->IsArcEntry(a) && !poly->IsArcEntry(b) &&
                ClearCornerOf(poly->EdgeEndPoints(a), poly->EdgeEndPoints(b))) {
                clearNext[k] = next;
            }
        }
    }
    // The link is stored on one leaf of the pair only, so both directions are asked. Mode 0 also
    // needs EdgeAdjacency to agree, because SelfContact forgives a shared corner there only to
    // edges it calls adjacent.
    const auto clearNeighbours = [&](std::uint32_t a, std::uint32_t b) {
        return (clearNext[a] == b || clearNext[b] == a) &&
               (mode != 0 || EdgeAdjacency(leaves[a].edge, leaves[b].edge) != 0);
    };
    // Taken by the left sides of their boxes, the pairs whose boxes meet
    // are those a leaf forms with the leaves after it that start within its
    // width.
    std::vector<std::uint32_t> byLeft(leaves.size());
    for (std::uint32_t i = 0; i < byLeft.size(); ++i) {
        byLeft[i] = i;
    }
    // With x ranges 0 to 10, 8 to 20 and 12 to 15, the first leaf is tried with the second and
    // stops at the third, as 12 > 10; the second is then tried with the third. The order by minx
    // is what lets the inner loop stop early.
    std::sort(byLeft.begin(), byLeft.end(), [&leaves](std::uint32_t a, std::uint32_t b) {
        return leaves[a].box.minx < leaves[b].box.minx;
    });
    for (auto a = byLeft.begin(); a != byLeft.end(); ++a) {
        const EDGE_TREE_NODE& la = leaves[*a];
        for (auto b = a + 1; b != byLeft.end() && leaves[*b].box.minx <= la.box.maxx; ++b) {
            const EDGE_TREE_NODE& lb = leaves[*b];
            // The sweep compares x only, so the full box test is still needed for y.
            if (!la.box.IsDisjoint(lb.box) && !clearNeighbours(*a, *b) &&
                (HasPoint(SelfContact(la, lb, mode)) || HasPoint(SelfContact(lb, la, mode)))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The quick proof can only give a no, and then clears found just as the descent would have. A
// contact seen there is not reported: the tree is searched after all, and it supplies the point
// left in found.
bool GroupSelfIntersects(const lPOLYGROUP& group, std::uint8_t mode) {
    PairState().selfMode = mode;
    if (MeetsNowherePairwise(group, mode)) {
        PairState().found = kNoPoint;
        return false;
    }
    const EDGE_TREE tree(group);
    return FindSelfIntersection(tree.Root(), tree.Root());
}

// Stops at the first group with a contact, whose point stays in PairState().found. A null list
// gives false and leaves PairState() as it was.
bool AnyListGroupSelfIntersects(const lPOLYGROUP* head, std::uint8_t mode) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (GroupSelfIntersects(*g, mode)) {
            return true;
        }
    }
    return false;
}

// With anyPoint false, points at the probe's own ends are ignored. The first point is the first in
// tree order, not the nearest to the probe's start; kNoPoint means none.
lPOINT FirstEdgePointOnTree(const EDGE_TREE& tree, const lPOLY_EDGE& probe, bool anyPoint) {
    const lPOINT s = probe.StartPoint();
    const lPOINT e = probe.EndPoint();
    const auto ownEnd = [&](lPOINT p) { return p == s || p == e; };
    lPOINT found = kNoPoint;
    auto leaf = [&](const EDGE_TREE_NODE& node) {
        const END_PTS points = PairIntersection(node.edge.GetEdgeUnnormalized(), probe);
        if (!HasPoint(points.start)) {
            return false;
        }
        if (anyPoint || !ownEnd(points.start)) {
            found = points.start;
            return true;
        }
        // Reached when the first point is an own end. A probe from (0,0) to (10,0) that meets an
        // edge at (0,0) and (5,0) yields (5,0).
        if (HasPoint(points.end) && !ownEnd(points.end)) {
            found = points.end;
            return true;
        }
        return false;
    };
    LeavesInBox(tree.Root(), probe.BBox(), leaf);
    return found;
}

// Asks about the boundary only: a segment wholly inside the polygon meets no edge and gives false.
// The box test spares building a tree for a distant segment.
bool SegmentCrossesPoly(const lPOLY& poly, const END_PTS& segment) {
    if (lRECT::FromCorners(segment).IsDisjoint(poly.box)) {
        return false;
    }
    return HasPoint(FirstEdgePointOnTree(EDGE_TREE(poly), SegmentEdge(segment), true));
}

namespace {

// The ends are tested as well as the edges, because a segment wholly inside meets no edge.
bool SegmentTouchesTree(const EDGE_TREE& tree, const END_PTS& segment) {
    return ParityInside(tree, segment.start) || ParityInside(tree, segment.end) ||
           HasPoint(FirstEdgePointOnTree(tree, SegmentEdge(segment), true));
}

// Edges alone count, so a box lying wholly in the interior gives false.
bool TreeEdgeMeetsRect(const EDGE_TREE& tree, const lRECT& box) {
    auto leaf = [&](const EDGE_TREE_NODE& node) { return EdgeMeetsRect(node.edge.GetEdge(), box); };
    return LeavesInBox(tree.Root(), box, leaf);
}

} // namespace

bool SegmentTouchesPoly(const lPOLY& poly, const END_PTS& segment) {
    return !lRECT::FromCorners(segment).IsDisjoint(poly.box) &&
           SegmentTouchesTree(EDGE_TREE(poly), segment);
}

// The first polygon's box stands for the whole group, so the outline must come first. An empty
// group is touched by nothing.
bool SegmentTouchesGroup(const lPOLYGROUP& group, const END_PTS& segment) {
    return group.polys != nullptr && !lRECT::FromCorners(segment).IsDisjoint(group.polys->box) &&
           SegmentTouchesTree(EDGE_TREE(group), segment);
}

bool SegmentTouchesGroupList(const lPOLYGROUP* head, const END_PTS& segment) {
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        if (SegmentTouchesGroup(*g, segment)) {
            return true;
        }
    }
    return false;
}

bool RectTouchesPolyEdges(const lRECT& box, const lPOLY& poly) {
    return !box.IsDisjoint(poly.box) && TreeEdgeMeetsRect(EDGE_TREE(poly), box);
}

bool RectTouchesGroupEdges(const lRECT& box, const lPOLYGROUP& group) {
    return group.polys != nullptr && !box.IsDisjoint(group.polys->box) &&
           TreeEdgeMeetsRect(EDGE_TREE(group), box);
}

// The ends may lie on the boundary. If no other point does, the whole segment is on one side, and
// its midpoint tells which; it is kept as a double so that an odd length is not rounded onto an
// edge.
bool SegmentInsidePoly(const EDGE_TREE& tree, const END_PTS& segment) {
    if (HasPoint(FirstEdgePointOnTree(tree, SegmentEdge(segment), false))) {
        return false;
    }
    const DPOINT m = MidPointOfEndsD(segment);
    return tree.ContainsPointD(m.x, m.y);
}

// Outline and holes feed one collector, so a point common to both is returned once. Ensure(1) has
// to come before the two are read.
std::vector<lPOINT> EdgeGroupIntersections(GROUP_EDGE_TREES& group, const lPOLY_EDGE& probe) {
    group.Ensure(1);
    ProbeCrossings leaf(probe);
    const lRECT box = probe.BBox();
    if (!group.outline) {
        return {};
    }
    LeavesInBox(group.outline->tree.Root(), box, leaf);
    if (group.holes) {
        // The callback returns false so that AnyInBox goes on to all the holes in the box.
        group.holes->AnyInBox(box, [&](pkPOLY_PG& hole) {
            LeavesInBox(hole.tree.Root(), box, leaf);
            return false;
        });
    }
    return leaf.Points();
}

bool SegmentMeetsGroup(GROUP_EDGE_TREES& group, const END_PTS& segment) {
    return !EdgeGroupIntersections(group, SegmentEdge(segment)).empty();
}

// Points at the segment's own ends are forgiven. The midpoint is still needed, since a segment
// spanning a hole from side to side meets the group only at its ends.
bool SegmentInsideGroup(GROUP_EDGE_TREES& group, const END_PTS& segment) {
    for (const lPOINT p : EdgeGroupIntersections(group, SegmentEdge(segment))) {
        if (p != segment.start && p != segment.end) {
            return false;
        }
    }
    const DPOINT m = MidPointOfEndsD(segment);
    return group.ContainsPointD(m.x, m.y);
}

// True when b lies in a. Copies are made because the records take a pointer to a non-const
// polygon.
bool PolyContainsPolyCopy(const lPOLY& a, const lPOLY& b) {
    if (!b.box.IsInside(a.box)) {
        return false;
    }
    lPOLY ca(a);
    lPOLY cb(b);
    const pkPOLY_PG ra(&ca);
    const pkPOLY_PG rb(&cb);
    return PolyContainsPoly(&ra, &rb, false);
}

// Asks whether b lies in a, not the reverse. Only the very same object is ruled out; an equal copy
// still goes to the containment test.
bool PolygonInsidePolygon(const lPOLY& a, const lPOLY& b) {
    return &a != &b && PolyContainsPolyCopy(a, b);
}

bool PolygonsOverlap(const lPOLY& a, const lPOLY& b) {
    if (a.box.NoAreaOverlap(b.box)) {
        return false;
    }
    lPOLY ca(a);
    lPOLY cb(b);
    const pkPOLY_PG ra(&ca);
    const pkPOLY_PG rb(&cb);
    // 0 inside, 1 inside touching, 4 coincident, 5 crossing.
    const auto shares = [](int relation) { return relation <= 1 || relation >= 4; };
    // The first call settles coincidence, crossing and nesting one way; the second need only look
    // for nesting the other way round.
    return shares(PolyRelation(&rb, &ra)) || PolyRelation(&ra, &rb) <= 1;
}

// Only verdict 3 counts, so a polygon lying clear inside the other does not cross it.
bool PolysCross(const lPOLY& a, const lPOLY& b) {
    if (a.box.IsDisjoint(b.box)) {
        return false;
    }
    const pkPOLY_PG ra(const_cast<lPOLY*>(&a));
    const pkPOLY_PG rb(const_cast<lPOLY*>(&b));
    return ClassifyEdgeTreePair(&ra, &rb) == 3;
}

bool PolysShareArea(const lPOLY& a, const lPOLY& b) {
    if (a.box.NoAreaOverlap(b.box)) {
        return false;
    }
    const pkPOLY_PG ra(const_cast<lPOLY*>(&a));
    const pkPOLY_PG rb(const_cast<lPOLY*>(&b));
    // A verdict below 2 leaves nesting open. One vertex of each is then tried in the other, since
    // either may be the one inside.
    const int verdict = ClassifyEdgeTreePair(&ra, &rb);
    return verdict >= 2 || ParityInside(rb.tree, a.PointOf(0)) ||
           ParityInside(ra.tree, b.PointOf(0));
}

// An empty group is apart from everything. When no edges meet, one group can still lie within the
// other, so the first outline point is tried both ways.
bool GroupsApart(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    if (a.polys == nullptr || b.polys == nullptr || a.polys->box.IsDisjoint(b.polys->box)) {
        return true;
    }
    const EDGE_TREE ta(a);
    const EDGE_TREE tb(b);
    return ClassifyEdgeTrees(ta.Root(), tb.Root()) == 0 && !ParityInside(tb, a.polys->PointOf(0)) &&
           !ParityInside(ta, b.polys->PointOf(0));
}

bool GroupsTouchOrOverlap(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    if (a.polys == nullptr || b.polys == nullptr || a.polys->box.IsDisjoint(b.polys->box)) {
        return false;
    }
    return !GroupsApart(a, b);
}

bool GroupRecordsApart(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b) {
    a->Ensure(1);
    b->Ensure(1);
    const lPOLY* oa = a->OutlinePoly();
    const lPOLY* ob = b->OutlinePoly();
    if (oa == nullptr || ob == nullptr || oa->box.IsDisjoint(ob->box)) {
        return true;
    }
    if (GroupsEdgesMeet(a, b)) {
        return false;
    }
    // With no edges meeting, only nesting is left, and the boxes tell which outline could hold the
    // other. A single point of the inner candidate then decides.
    if (ob->box.IsInside(oa->box)) {
        const lPOINT p = ob->PointOf(0);
        return !a->ContainsPoint(p.x, p.y);
    }
    const lPOINT p = oa->PointOf(0);
    return !b->ContainsPoint(p.x, p.y);
}

// True when b lies in the container. A higher samples value matters only where the two boundaries
// touch, for there the container's edges are sampled.
bool PolyInsidePoly(const EDGE_TREE& container, const EDGE_TREE& b, std::int32_t samples) {
    if (container.Root() == nullptr || b.Root() == nullptr ||
        !b.Root()->box.IsInside(container.Root()->box)) {
        return false;
    }
    const int verdict = ClassifyEdgeTrees(container.Root(), b.Root());
    if (verdict == 3) {
        return false;
    }
    // The edges do not meet, so any one point of b answers for all of it. The walk takes the first
    // leaf, by the right child where a node has no left one.
    if (verdict == 0) {
        const EDGE_TREE_NODE* leaf = b.Root();
        while (!leaf->IsLeaf()) {
            leaf = leaf->left ? leaf->left.get() : leaf->right.get();
        }
        const lPOINT p = leaf->edge.poly->PointOf(0);
        return container.ContainsPoint(p.x, p.y);
    }
    return container.AllEdges(
        [&](const lPOLY* poly, std::int32_t index, std::intptr_t) {
            const lPOLY_EDGE edge = poly->GetEdgeUnnormalized(index);
            // Samples lie at k / (samples + 1): 0 gives just the start point, 3 gives 0, 0.25, 0.5
            // and 0.75. The end is left out because the next edge starts there. One sample found
            // in b means the container's boundary runs into b, so the answer is no.
            for (std::int32_t k = 0; k <= samples; ++k) {
                const DPOINT q = edge.PointAt(static_cast<double>(k) / (samples + 1));
                if (b.ContainsPointD(q.x, q.y)) {
                    return false;
                }
            }
            return true;
        },
        0);
}

// A null inner means a ring without a hole, whereas an inner tree with no root gives false. The
// box tests come first so that the polygon's own tree is built only when nesting is possible.
bool PolyInsideRing(const lPOLY& poly, const EDGE_TREE* inner, const EDGE_TREE& outer) {
    if (outer.Root() == nullptr || !poly.box.IsInside(outer.Root()->box)) {
        return false;
    }
    if (inner != nullptr && (inner->Root() == nullptr || !inner->Root()->box.IsInside(poly.box))) {
        return false;
    }
    const EDGE_TREE tree(poly);
    return PolyInsidePoly(outer, tree, 0) && (inner == nullptr || PolyInsidePoly(tree, *inner, 0));
}

// Compares a with the group's outline only; holes play no part. When the boxes already differ, out
// gets a's first point, or kNoPoint if a has no words.
bool PolyMatchesGroup(const lPOLY& a, std::uint32_t tolerance, GROUP_EDGE_TREES* b, lPOINT& out) {
    const std::uint32_t t = CoincidenceTolerance(tolerance);
    b->Ensure(1);
    const lPOLY* outline = b->OutlinePoly();
    if (outline == nullptr || !BoxCornersNear(a.box, outline->box, t)) {
        out = a.words != nullptr ? a.PointOf(0) : kNoPoint;
        return false;
    }
    lPOLY onlyA(a);
    lPOLY onlyOutline(*outline);
    const EDGE_TREE ta(onlyA);
    // Both directions are needed: every point of the outline may be near a while a has a bump far
    // from the outline.
    return AllPointsNearTree(&onlyOutline, ta, t, out) &&
           AllPointsNearTree(&onlyA, b->OutlineTree(), t, out);
}

// The outline boxes and the number of polygons must agree before any tree is built; then the
// points of each group must all lie near the other.
bool GroupChainsMatch(const lPOLYGROUP& a, std::uint32_t tolerance, const lPOLYGROUP& b) {
    const std::uint32_t t = CoincidenceTolerance(tolerance);
    if (a.polys == nullptr || b.polys == nullptr ||
        !BoxCornersNear(a.polys->box, b.polys->box, t) ||
        CountListNodes(a.polys) != CountListNodes(b.polys)) {
        return false;
    }
    GROUP_EDGE_TREES ra(a);
    GROUP_EDGE_TREES rb(b);
    lPOINT out{};
    return AllPointsNear(ra.group->polys, &rb, t, out) &&
           AllPointsNear(rb.group->polys, &ra, t, out);
}

namespace {

// Children before the node's own items; the first match.
template <typename T, typename Match>
T* FirstMatchInTree(QT1P_NODE<T>* node, const lRECT& box, Match& match) {
    // Of several matches the one met first wins, with the children taken from 3 down to 0. The
    // result points into a bucket, so it holds only while the tree is unchanged.
    if (node == nullptr || node->frame.IsDisjoint(box)) {
        return nullptr;
    }
    for (int q = 3; q >= 0; --q) {
        if (T* found = FirstMatchInTree(node->Child(q), box, match)) {
            return found;
        }
    }
    if (node->bucket) {
        for (BBNODE<T>& item : node->bucket->items) {
            if (!item.box.IsDisjoint(box) && match(item.item)) {
                return &item.item;
            }
        }
    }
    return nullptr;
}

} // namespace

pkPOLY_PG* FindCoincidingEntry(PKPOLY_QT& tree, const pkPOLY_PG& p, std::uint32_t tolerance) {
    auto match = [&](pkPOLY_PG& item) { return PolysCoincide(&item, tolerance, &p); };
    return FirstMatchInTree(tree.root.get(), p.poly->box, match);
}

// Ensure(1) runs inside the match because a record's outline may not be there yet; a record
// without one never matches. The items are pointers themselves, hence the extra dereference at the
// end.
pkPOLY_D* FindCoincidingEntry(pkPOLY_D_QT& tree, const pkPOLY_PG& p, std::uint32_t tolerance) {
    auto match = [&](pkPOLY_D*& item) {
        item->Ensure(1);
        return item->outline && PolysCoincide(item->outline.get(), tolerance, &p);
    };
    pkPOLY_D** found = FirstMatchInTree(tree.root.get(), p.poly->box, match);
    return found != nullptr ? *found : nullptr;
}

// A distance exactly equal to the limit counts as near.
bool PointNearPoly(const EDGE_TREE& tree, lPOINT p, std::uint32_t distance) {
    return tree.DistanceToPoint(p.x, p.y) <= distance;
}

// The segment is taken by value because Transform changes its ends in place. The probe, and so the
// search box, use the transformed ends.
std::vector<lPOINT> SegmentPolyIntersections(const EDGE_TREE& tree, END_PTS segment) {
    segment.start.Transform();
    segment.end.Transform();
    const lPOLY_EDGE probe = SegmentEdge(segment);
    ProbeCrossings leaf(probe);
    LeavesInBox(tree.Root(), probe.BBox(), leaf);
    return leaf.Points();
}

// Uses the segment's ends as given, without Transform, and tries every edge in turn instead of
// building a tree.
std::vector<lPOINT> SegmentIntersectionsRaw(const lPOLY& poly, const END_PTS& segment) {
    const lPOLY_EDGE probe = SegmentEdge(segment);
    ProbeCrossings points(probe);
    poly.ForEachEdge(
        [&](const lPOLY_EDGE& edge, std::int32_t) { points.Add(IntersectEdges(edge, probe)); });
    return points.Points();
}

std::vector<lPOINT> LineGroupListIntersections(const lPOLYGROUP* head, const END_PTS& line) {
    // Two equal points give no direction for a line.
    if (head == nullptr || line.start == line.end) {
        return {};
    }
    // The line clipped to a box a little larger than the groups' stands for it:
    // no crossing lies outside.
    lRECT box = PolyGroupListBBox(head);
    box.Inflate(2);
    const std::vector<lPOINT> ends = box.LineCrossings(line);
    // Fewer than two crossings mean that the line misses the box or only grazes it, so it cannot
    // reach a group.
    if (ends.size() < 2) {
        return {};
    }
    const lPOLY_EDGE probe = SegmentEdge({ends.front(), ends.back()});
    ProbeCrossings points(probe);
    for (const lPOLYGROUP* group = head; group != nullptr; group = group->next) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
                points.Add(IntersectEdges(edge, probe));
            });
        }
    }
    return points.Points();
}

// Has a side effect: when p is not an end of both segments, it is recorded in PairState().found.
// On true, found keeps its old value.
bool PointIsSharedEnd(lPOINT p, const END_PTS& a, const END_PTS& b) {
    if (MatchSegmentEnd(a, p) != 0 && MatchSegmentEnd(b, p) != 0) {
        return true;
    }
    PairState().found = p;
    return false;
}

namespace {

// A circle of four clockwise quarter arcs. The rings of a small polygon are
// smaller than the builder's clean-up keeps, so their words are written here.
lPOLY RingCircle(lPOINT c, std::int32_t diameter) {
    // An odd diameter rounds the radius up: 7 gives 4.
    const std::int32_t r = (diameter + 1) / 2;
    const std::array<lPOINT, 4> ends{
        {{c.x + r, c.y}, {c.x, c.y - r}, {c.x - r, c.y}, {c.x, c.y + r}}};
    std::vector<std::int32_t> words;
    for (const lPOINT e : ends) {
        words.insert(words.end(), {ARC_MARK, c.x, c.y, r, AF_ARC, e.x, e.y});
    }
    lPOLY circle;
    // Four entries of seven words each; the box is computed afterwards because it depends on them.
    circle.SetVertexWords(words, 4);
    circle.RecomputeBBox();
    return circle;
}

} // namespace

bool FitCircleToPolygon(const lPOLY& poly, std::int32_t tolerance, FITTED_CIRCLE& out) {
    // Marks failure until the fit is proved. On failure the diameter is left untouched.
    out.centre = kNoPoint;
    const lRECT& box = poly.box;
    const lPOINT centre = MidPoint({box.minx, box.miny}, {box.maxx, box.maxy});
    // The mean of width and height: 100 by 104 gives 102. The sum is formed in 64 bits so that
    // large boxes do not overflow.
    const auto d = static_cast<std::int32_t>(
        (std::int64_t{box.maxx} - box.minx + std::int64_t{box.maxy} - box.miny) / 2);
    // A margin on the diameter, hence twice the tolerance, which counts as at least 3. With d =
    // 102 and tolerance 5 the polygon must lie between circles of diameter 92 and 112.
    const std::int32_t r = 2 * std::max(tolerance, 3);
    const lPOLY outerCircle = RingCircle(centre, d + r);
    const EDGE_TREE outer(outerCircle);
    bool fits = false;
    // When d is not above the margin, the inner circle would have no positive diameter, so only
    // the outer one is tested.
    if (d > r) {
        const lPOLY innerCircle = RingCircle(centre, d - r);
        const EDGE_TREE inner(innerCircle);
        fits = PolyInsideRing(poly, &inner, outer);
    } else {
        fits = PolyInsideRing(poly, nullptr, outer);
    }
    if (fits) {
        out.centre = centre;
        out.diameter = d;
    }
    return fits;
}

// Takes over the record: it goes into the tree or, having no outline to give it a box, is deleted.
// The caller must not use the pointer afterwards without knowing which.
void GroupTreeInsert(pkPOLY_D_QT& tree, pkPOLY_D* record) {
    record->Ensure(1);
    if (const lPOLY* outline = record->OutlinePoly()) {
        tree.InsertBoxed(record, outline->box);
    } else {
        delete record;
    }
}

void GroupTreeFromListHead(pkPOLY_D_QT& tree, const lPOLYGROUP* head) {
    // The old records go first, since the tree holds raw pointers and a Reset alone would not be
    // enough to free them.
    FreeGroupTree(tree);
    tree.Reset(PolyGroupListBBox(head), CountPolyGroups(head));
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        GroupTreeInsert(tree, new pkPOLY_D(*g));
    }
}

void GroupTreeFromRecords(pkPOLY_D_QT& tree, GROUP_RECORD_LIST records) {
    FreeGroupTree(tree);
    lRECT box = kEmptyRect;
    // A first pass, because Reset needs the box around all the outlines before anything is
    // inserted.
    for (auto& record : records) {
        record->Ensure(1);
        if (const lPOLY* outline = record->OutlinePoly()) {
            box.Include(outline->box);
        }
    }
    tree.Reset(box, static_cast<std::int64_t>(records.size()));
    for (auto& record : records) {
        if (const lPOLY* outline = record->OutlinePoly()) {
            tree.InsertBoxed(record.get(), outline->box);
            // Ownership is given up only after the insert. Records without an outline are never
            // released and are freed with the list.
            record.release();
        }
    }
}

// The list already at head is freed first, so it must hold nothing still wanted. The callback
// finds its destination through targetList, which is set just for the visit.
void GroupTreeToList(pkPOLY_D_QT& tree, lPOLYGROUP*& head) {
    FreePolyGroupList(head);
    tree.targetList = &head;
    tree.VisitAll(pkPOLY_D_QT::TakeGroupCallback);
    tree.targetList = nullptr;
}

void FreeGroupTree(pkPOLY_D_QT& tree) {
    // Must come before Clear, after which the records could no longer be reached.
    tree.VisitAll(pkPOLY_D_QT::FreeItemCallback);
    tree.Clear();
}

} // namespace kv
