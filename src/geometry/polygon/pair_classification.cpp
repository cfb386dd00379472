/*
 * Decides how two polygons, or two polygon groups with holes, lie relative to each other. Pairs of
 * edge trees are descended to single edges, whose intersections are sorted into crossings and mere
 * contacts; where no edges meet, testing points settles inside or outside. Group questions run a
 * functor over outline against outline, outline against holes and hole against hole, and holes the
 * functor marks are taken out after each walk. The verdict and the found point live in one state
 * per thread that later calls overwrite, so read them straight after the call that set them.
 */
#include "geometry/polygon/pair_classification.hpp"

#include "foundation/containers/chains.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/primitives/orientation.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/point_location.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace kv {

namespace {

constinit thread_local PAIR_STATE g_pair;

bool IsEndOf(lPOINT p, const lPOLY_EDGE& edge) {
    return p == edge.StartPoint() || p == edge.EndPoint();
}

} // namespace

PAIR_STATE& PairState() {
    return g_pair;
}

lPOINT FoundPoint() {
    return g_pair.found;
}

END_PTS PairIntersection(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    // An absent first point means no intersection and an absent second one a single contact, so
    // callers test start before they look at end. Points are rounded to the grid, which lets them
    // be compared exactly with edge ends.
    const TOL_POINTS points = IntersectEdgesTol(a, b);
    switch (points.Count()) {
    case 0:
        return {kNoPoint, kNoPoint};
    case 1:
        return {RoundPoint(points.First()), kNoPoint};
    default:
        return {RoundPoint(points.First()), RoundPoint(points.Second())};
    }
}

bool BoxesEqual(const lRECT& a, const lRECT& b) {
    return a == b;
}

// Gives 0 for edges of different polygons or edges that do not adjoin, 1 for the same edge, 2 when
// a follows b and 3 when b follows a. In a two-vertex polygon each edge follows the other, and 2
// wins because it is tested first.
int EdgeAdjacency(const lpEDGE_PTR& a, const lpEDGE_PTR& b) {
    if (a.poly != b.poly) {
        return 0;
    }
    if (a.index == b.index) {
        return 1;
    }
    if (b.poly->NextVertex(b.index) == a.index) {
        return 2;
    }
    return a.poly->NextVertex(a.index) == b.index ? 3 : 0;
}

bool NearNeighbourEdge(lPOINT point, const lpEDGE_PTR& edge, std::uint32_t distance) {
    // An edge is numbered by the vertex it starts from, so the neighbouring vertex numbers give
    // the edges before and after. The edge itself is not measured, and a distance equal to the
    // limit is not near.
    const lPOLY& poly = *edge.poly;
    return PointToEdgeDistance(point, poly.GetEdge(poly.PrevVertex(edge.index))) < distance ||
           PointToEdgeDistance(point, poly.GetEdge(poly.NextVertex(edge.index))) < distance;
}

namespace {

bool ArcSegmentCross(const END_PTS& points, const lPOLY_EDGE& arcIn, const lPOLY_EDGE& seg) {
    lPOLY_EDGE arc = arcIn;
    const lPOINT as = arc.StartPoint();
    const lPOINT ae = arc.EndPoint();
    const lPOINT p1 = points.start;
    if (HasPoint(points.end)) {
        const int nA = (IsEndOf(p1, arc) ? 1 : 0) + (IsEndOf(points.end, arc) ? 1 : 0);
        const int nB = (IsEndOf(p1, seg) ? 1 : 0) + (IsEndOf(points.end, seg) ? 1 : 0);
        // Two common points that are both ends of the arc, or that account for two edge ends in
        // total, are a meeting at ends and no crossing.
        if (nA == 2 || nA + nB == 2) {
            return false;
        }
        // The arc's height above the chord between the two points decides. With radius 1000, a
        // chord of 200 rises about 5 and is a graze, while one of 300 rises about 11.3 and counts
        // as a crossing. The max keeps the root real when rounding makes the chord longer than the
        // diameter.
        const double r = arc.radius;
        const double d = p1.DistanceToD(points.end.x, points.end.y);
        return std::fabs(r - std::sqrt(std::max(0.0, r * r - d * d / 4.0))) > 9.0;
    }
    if (IsEndOf(p1, arc) || IsEndOf(p1, seg)) {
        return false;
    }
    const lPOINT bs = seg.StartPoint();
    const lPOINT be = seg.EndPoint();
    // With a single common point, arc ends on opposite sides of the segment's line prove a
    // crossing, and so do two arc ends that both lie on that line.
    const int s1 = ThreePointCrossSign(as, bs, be);
    const int s2 = ThreePointCrossSign(ae, bs, be);
    if (s1 * s2 < 0 || (s1 == 0 && s2 == 0)) {
        return true;
    }
    // Otherwise the segment must run from inside the circle to outside it or the reverse. An end
    // whose rounded distance equals the radius lies on the circle and proves nothing, so a tangent
    // touch is no crossing.
    const auto side = [&](lPOINT p) {
        const std::int64_t d = RoundToInt(arc.centre.DistanceToD(p.x, p.y)) - arc.radius;
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    };
    const int l1 = side(bs);
    const int l2 = side(be);
    return l1 != 0 && l2 != 0 && l1 != l2;
}

bool ArcArcCross(const END_PTS& points, const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const lPOINT p = points.start;
    if (HasPoint(points.end)) {
        const int nA = (IsEndOf(p, a) ? 1 : 0) + (IsEndOf(points.end, a) ? 1 : 0);
        const int nB = (IsEndOf(p, b) ? 1 : 0) + (IsEndOf(points.end, b) ? 1 : 0);
        return nA != 2 && nA + nB != 2;
    }
    if (IsEndOf(p, a) || IsEndOf(p, b)) {
        return false;
    }
    const auto cheb = [](lPOINT u, lPOINT v) {
        return std::max(std::llabs(std::int64_t{u.x} - v.x), std::llabs(std::int64_t{u.y} - v.y));
    };
    const lPOINT ca = a.centre;
    const lPOINT cb = b.centre;
    // Where two arcs only touch, the contact point and both centres lie on one line. The two
    // points farthest apart define that line, since a long base suffers least from rounding, and
    // the third is measured against it. For centres (0, 0) and (200, 0), a contact at (100, 2) is
    // 2 off the line and a touch, while (100, 40) is a crossing.
    const std::int64_t d1 = cheb(p, ca);
    const std::int64_t d2 = cheb(p, cb);
    const std::int64_t d3 = cheb(ca, cb);
    lPOINT from = ca;
    lPOINT to = cb;
    lPOINT third = p;
    if (d1 >= d2 && d1 >= d3) {
        from = p;
        to = ca;
        third = cb;
    } else if (d1 < d2 && d2 >= d3) {
        from = p;
        to = cb;
        third = ca;
    }
    const double dx = static_cast<double>(to.x) - from.x;
    const double dy = static_cast<double>(to.y) - from.y;
    // The longest of the three distances is 0, so all three points coincide and there is no line
    // to measure from.
    if (dx == 0.0 && dy == 0.0) {
        return false;
    }
    return PointToDirectionLineDistance(dx, dy, static_cast<double>(third.x) - from.x,
                                        static_cast<double>(third.y) - from.y) > 3.0;
}

} // namespace

// The points must be the intersection of these same two edges, with the first one present. Two
// straight edges cross only at a single point that is an end of neither; two common points mean
// they run along each other. In the mixed cases the arc is passed first, whichever edge it is.
bool EdgesCrossAt(const END_PTS& points, const lpEDGE_PTR& a, const lpEDGE_PTR& b) {
    lPOLY_EDGE ea = a.GetEdgeUnnormalized();
    lPOLY_EDGE eb = b.GetEdgeUnnormalized();
    switch ((ea.IsArc() ? 1 : 0) + (eb.IsArc() ? 2 : 0)) {
    case 0:
        return !HasPoint(points.end) && !IsEndOf(points.start, ea) && !IsEndOf(points.start, eb);
    case 1:
        return ArcSegmentCross(points, ea, eb);
    case 2:
        return ArcSegmentCross(points, eb, ea);
    default:
        return ArcArcCross(points, ea, eb);
    }
}

namespace {

bool SameEdge(const EDGE_TREE_NODE& a, const EDGE_TREE_NODE& b) {
    return a.edge.poly == b.edge.poly && a.edge.index == b.edge.index;
}

} // namespace

int ClassifyEdgeTreePair(const pkPOLY_PG* a, const pkPOLY_PG* b) {
    return ClassifyEdgeTrees(a->tree.Root(), b->tree.Root());
}

// The verdict is 0 when no edges meet, 1 for a contact at vertices both edges share, 2 for another
// contact and 3 for a crossing. Contacts return false from the leaf so that the descent goes on
// looking for a crossing, and the first crossing ends it.
int ClassifyEdgeTrees(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    const ScopedTransformState saved;
    g_pair.verdict = 0;
    auto leaf = [](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        // Both trees may hold the same polygon, and an edge compared with itself would otherwise
        // count as a contact.
        if (SameEdge(la, lb)) {
            return false;
        }
        const lPOLY_EDGE ea = la.edge.GetEdgeUnnormalized();
        const lPOLY_EDGE eb = lb.edge.GetEdgeUnnormalized();
        const END_PTS points = PairIntersection(ea, eb);
        if (!HasPoint(points.start)) {
            return false;
        }
        if (EdgesCrossAt(points, la.edge, lb.edge)) {
            return true;
        }
        const auto shared = [&](lPOINT p) { return IsEndOf(p, ea) && IsEndOf(p, eb); };
        const bool vertexContact =
            shared(points.start) && (!HasPoint(points.end) || shared(points.end));
        // The contact visited last sets the value; PolyRelation only asks whether the verdict is
        // 0, 3 or neither.
        g_pair.verdict = vertexContact ? 1 : 2;
        return false;
    };
    if (DescendEdgeTreePair(a, b, leaf)) {
        g_pair.verdict = 3;
    }
    return g_pair.verdict;
}

namespace {

bool InsideByWinding(const EDGE_TREE& tree, lPOINT p) {
    // Odd winding means inside, so the answer does not depend on which way the polygon runs.
    return (tree.WindingNumber(p.x, p.y) & 1) != 0;
}

// Handed to LocateInTree as its answer for a point on the boundary, to tell it from a winding
// count.
constexpr int kOnTreeBoundary = 0x7FFF;

} // namespace

// Tells where a lies as seen from b: 0 inside without contact, 1 inside with contact, 2 outside
// without contact, 3 outside with contact, 4 coinciding, 5 crossing. PolyContainsPoly depends on
// these values.
int PolyRelation(const pkPOLY_PG* a, const pkPOLY_PG* b) {
    if (a->poly->box.IsDisjoint(b->poly->box)) {
        return 2;
    }
    const int v = ClassifyEdgeTreePair(a, b);
    if (v == 3) {
        return 5;
    }
    const lPOLY& poly = *a->poly;
    if (v == 0) {
        // No edges meet, so all vertices of a should lie on one side, and the loop stops once two
        // in a row agree. Inside, inside gives 0 after two lookups; inside, outside, outside gives
        // 2 after three.
        int previous = -1;
        int located = 2;
        std::int32_t index = 0;
        do {
            const bool inside = InsideByWinding(b->tree, poly.PointOf(index));
            located = inside ? 0 : 2;
            if (located == previous) {
                break;
            }
            previous = located;
            index = poly.NextVertex(index);
        } while (index != 0);
        return located;
    }
    int answer = -1;
    std::int32_t index = 0;
    do {
        const lPOINT p = poly.PointOf(index);
        const int located = LocateInTree(b->tree, p.x, p.y, kOnTreeBoundary);
        // A vertex on b's boundary says nothing about the side and is skipped. Vertices on both
        // sides mean a crossing even though no pair of edges was judged to cross.
        if (located != kOnTreeBoundary) {
            const int side = located != 0 ? 1 : 3;
            if (answer < 0) {
                answer = side;
            } else if (answer != side) {
                return 5;
            }
        }
        index = poly.NextVertex(index);
    } while (index != 0);
    if (answer >= 0) {
        return answer;
    }
    // Every vertex of a lies on b's boundary here. Equal vertex counts and equal boxes are taken
    // as the same polygon, anything else as a lying inside b with contact.
    if (a->poly->count != b->poly->count) {
        return 1;
    }
    return BoxesEqual(a->poly->box, b->poly->box) ? 4 : 1;
}

namespace {

// 0 inside, 1 on the boundary, 2 outside.
int Where(const EDGE_TREE& tree, lPOINT p) {
    const int located = LocateInTree(tree, p.x, p.y, kOnTreeBoundary);
    return located == kOnTreeBoundary ? 1 : located != 0 ? 0 : 2;
}

bool MostlyInside(const pkPOLY_PG* container, const pkPOLY_PG* b) {
    double in = 0.0;
    double out = 0.0;
    b->poly->ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        const int s = Where(container->tree, edge.StartPoint());
        const int e = Where(container->tree, edge.EndPoint());
        // An edge that starts inside and does not end outside counts as in. One that starts
        // outside and does not end inside counts as out, as does one with both ends on the
        // boundary. Other mixtures enter neither sum, and a tie goes to inside.
        if (s == 0 && e != 2) {
            in += edge.Length();
        } else if ((s == 2 && e != 0) || (s == 1 && e == 1)) {
            out += edge.Length();
        }
    });
    return in >= out;
}

} // namespace

bool PolyContainsPoly(const pkPOLY_PG* a, const pkPOLY_PG* b, bool strict) {
    if (a == b || !b->poly->box.IsInside(a->poly->box) ||
        (strict && BoxesEqual(a->poly->box, b->poly->box))) {
        return false;
    }
    // The arguments are swapped because the relation is told from the first polygon's side, and
    // here b is the one that may lie within a. Coinciding polygons give false, strict or not; a
    // crossing is accepted only without strict, when b's edges lie mostly inside.
    switch (PolyRelation(b, a)) {
    case 0:
        return true;
    case 1:
        return !strict;
    case 5:
        return !strict && MostlyInside(a, b);
    default:
        return false;
    }
}

bool FirstEdgeContact(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    // Cleared first, so that a search without a hit leaves no point from an earlier one for
    // FoundPoint.
    g_pair.found = kNoPoint;
    auto leaf = [](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        const END_PTS points =
            PairIntersection(la.edge.GetEdgeUnnormalized(), lb.edge.GetEdgeUnnormalized());
        if (!HasPoint(points.start)) {
            return false;
        }
        g_pair.found = points.start;
        return true;
    };
    return DescendEdgeTreePair(a, b, leaf);
}

bool FirstEdgeCrossing(const EDGE_TREE_NODE* a, const EDGE_TREE_NODE* b) {
    g_pair.found = kNoPoint;
    auto leaf = [](const EDGE_TREE_NODE& la, const EDGE_TREE_NODE& lb) {
        // Skipped as in ClassifyEdgeTrees; FirstEdgeContact has no such test, so there an edge
        // does meet itself.
        if (SameEdge(la, lb)) {
            return false;
        }
        const END_PTS points =
            PairIntersection(la.edge.GetEdgeUnnormalized(), lb.edge.GetEdgeUnnormalized());
        if (!HasPoint(points.start) || !EdgesCrossAt(points, la.edge, lb.edge)) {
            return false;
        }
        g_pair.found = points.start;
        return true;
    };
    return DescendEdgeTreePair(a, b, leaf);
}

INTERACTION_RESULT PolyEdgesMeet(pkPOLY_PG* a, pkPOLY_PG* b) {
    return FirstEdgeContact(a->tree.Root(), b->tree.Root()) ? 1 : 0;
}

INTERACTION_RESULT PolyEdgesCross(pkPOLY_PG* a, pkPOLY_PG* b) {
    return FirstEdgeCrossing(a->tree.Root(), b->tree.Root()) ? 1 : 0;
}

namespace {

using HoleNode = QT1P_NODE<pkPOLY_PG>;

// The walk's result: 1 stop, 2 something was marked, 0 nothing.
int Combine(int result, int step) {
    return step == 1 ? 1 : std::max(result, step);
}

int OfferItems(HoleNode& node, pkPOLY_PG* probe, const lRECT& probeBox, const PairFunctor& f,
               int order) {
    if (!node.bucket || node.bucket->box.IsDisjoint(probeBox)) {
        return 0;
    }
    int result = 0;
    for (BBNODE<pkPOLY_PG>& item : node.bucket->items) {
        if (item.box.IsDisjoint(probeBox)) {
            continue;
        }
        // order says which side the probe takes in the functor's arguments: first for 0, second
        // for 1.
        const int r = order == 0 ? f(probe, &item.item) : f(&item.item, probe);
        if (r == 1) {
            return 1;
        }
        // Answers 2 and 3 only set a flag on the hole, since the bucket is still being iterated;
        // RemoveMarkedHoles acts on the flags later.
        if (r == 2 || r == 3) {
            item.item.poly->flags |= r == 2 ? PF_HOLE_DELETE : PF_HOLE_UNTREE;
            result = 2;
        }
    }
    return result;
}

int HoleProbeWalk(HoleNode* node, pkPOLY_PG* probe, const lRECT& probeBox, const PairFunctor& f,
                  int order) {
    if (node == nullptr || node->frame.IsDisjoint(probeBox)) {
        return 0;
    }
    int result = OfferItems(*node, probe, probeBox, f, order);
    if (result == 1) {
        return 1;
    }
    for (int q = 3; q >= 0; --q) {
        result = Combine(result, HoleProbeWalk(node->Child(q), probe, probeBox, f, order));
        if (result == 1) {
            return 1;
        }
    }
    return result;
}

// The items of one node against every descendant of another.
int ItemsAgainstDescendants(HoleNode& items, HoleNode& other, const PairFunctor& f, int order) {
    int result = 0;
    for (int q = 3; q >= 0; --q) {
        // A child whose frame misses the box around all the items is skipped whole, before any
        // single item is tried. The items node must have a bucket, which the callers check.
        HoleNode* child = other.Child(q);
        if (child == nullptr || child->frame.IsDisjoint(items.bucket->box)) {
            continue;
        }
        for (BBNODE<pkPOLY_PG>& item : items.bucket->items) {
            result = Combine(result, OfferItems(*child, &item.item, item.box, f, order));
            if (result == 1) {
                return 1;
            }
        }
        result = Combine(result, ItemsAgainstDescendants(items, *child, f, order));
        if (result == 1) {
            return 1;
        }
    }
    return result;
}

// Splits the work so that no pair of holes comes up twice: the items of na against nb and
// everything below it, the items of nb against what lies below na, then each child of one against
// each child of the other.
int HoleTreePairWalk(HoleNode* na, HoleNode* nb, const PairFunctor& f) {
    if (na == nullptr || nb == nullptr || na->frame.IsDisjoint(nb->frame)) {
        return 0;
    }
    int result = 0;
    if (na->bucket) {
        for (BBNODE<pkPOLY_PG>& item : na->bucket->items) {
            result = Combine(result, OfferItems(*nb, &item.item, item.box, f, 0));
            if (result == 1) {
                return 1;
            }
        }
        result = Combine(result, ItemsAgainstDescendants(*na, *nb, f, 0));
        if (result == 1) {
            return 1;
        }
    }
    if (nb->bucket) {
        // The roles are swapped here, and order 1 keeps the hole from na as the functor's first
        // argument.
        result = Combine(result, ItemsAgainstDescendants(*nb, *na, f, 1));
        if (result == 1) {
            return 1;
        }
    }
    for (int i = 3; i >= 0; --i) {
        for (int j = 3; j >= 0; --j) {
            result = Combine(result, HoleTreePairWalk(na->Child(i), nb->Child(j), f));
            if (result == 1) {
                return 1;
            }
        }
    }
    return result;
}

bool GroupHolesWalk(GROUP_EDGE_TREES* g, GROUP_EDGE_TREES* p, const PairFunctor& f, int order) {
    if (!g->holes || !g->holes->root) {
        return false;
    }
    const int r =
        HoleProbeWalk(g->holes->root.get(), p->outline.get(), p->outline->poly->box, f, order);
    // Removal waits until the walk has returned, because taking items out would disturb the
    // buckets it iterates.
    if (r == 2) {
        RemoveMarkedHoles(g, p->outline->poly->box);
    }
    return r == 1;
}

void ClearMarks(GROUP_EDGE_TREES* g) {
    if (g != nullptr && g->group != nullptr) {
        for (lPOLY* p = g->group->polys; p != nullptr; p = p->next) {
            p->flags &= ~(PF_HOLE_DELETE | PF_HOLE_UNTREE);
        }
    }
}

// Marks left by a functor that threw are cleared on the way out.
class MarkGuard {
public:
    MarkGuard(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b)
        : a_(a), b_(b), exceptions_(std::uncaught_exceptions()) {}
    ~MarkGuard() {
        // Compares with the count at construction, so a guard made while another exception is
        // already unwinding still tells a normal exit from a throw in its own scope.
        if (std::uncaught_exceptions() > exceptions_) {
            ClearMarks(a_);
            ClearMarks(b_);
        }
    }
    MarkGuard(const MarkGuard&) = delete;
    MarkGuard& operator=(const MarkGuard&) = delete;

private:
    GROUP_EDGE_TREES* a_;
    GROUP_EDGE_TREES* b_;
    int exceptions_;
};

} // namespace

bool REMOVE_MARKED_PK::operator()(pkPOLY_PG& item) {
    lPOLY& poly = *item.poly;
    if ((poly.flags & (PF_HOLE_DELETE | PF_HOLE_UNTREE)) == 0) {
        return false;
    }
    // The untree flag has done its work once the item leaves the tree. The delete flag stays on,
    // because RemoveMarkedHoles finds the polygon in the chain by it.
    poly.flags &= ~PF_HOLE_UNTREE;
    item.tree.root.reset();
    if ((poly.flags & PF_HOLE_DELETE) != 0) {
        ++removed;
    }
    return true;
}

// Works in two passes: the items leave the tree first, then the polygons they point to are deleted
// from the group's chain. The box must reach every marked hole, since only holes picked through it
// are counted.
void RemoveMarkedHoles(GROUP_EDGE_TREES* g, const lRECT& box) {
    if (!g->holes) {
        return;
    }
    REMOVE_MARKED_PK picker(box);
    PickAndRemoveItems(g->holes->root.get(), box, picker, g->holes->current);
    if (g->holes->root && g->holes->root->IsEmpty()) {
        g->holes->root.reset();
    }
    std::int32_t left = picker.removed;
    // Starts behind the outline, which therefore cannot be deleted. With three holes and only the
    // second marked, the link steps over the first, unlinks the second and stops with left at 0.
    lPOLY** link = &g->group->polys->next;
    while (left > 0 && *link != nullptr) {
        lPOLY* p = *link;
        if ((p->flags & PF_HOLE_DELETE) != 0) {
            *link = p->next;
            delete p;
            --left;
        } else {
            link = &p->next;
        }
    }
}

// True as soon as the functor answers 1 for some pair. Ensure comes first because the outlines and
// hole trees are read right after it, and groups whose outline boxes are apart are not walked at
// all.
bool PolyPairWalk(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, const PairFunctor& f) {
    a->Ensure(1);
    b->Ensure(1);
    if (!a->outline || !b->outline || a->outline->poly->box.IsDisjoint(b->outline->poly->box)) {
        return false;
    }
    const MarkGuard guard(a, b);
    if (f(a->outline.get(), b->outline.get()) == 1) {
        return true;
    }
    if (GroupHolesWalk(b, a, f, 1) || GroupHolesWalk(a, b, f, 0)) {
        return true;
    }
    if (a->holes && b->holes) {
        const int r = HoleTreePairWalk(a->holes->root.get(), b->holes->root.get(), f);
        if (r == 1) {
            return true;
        }
        // The pair walk can mark holes of either group, so both are tidied.
        if (r == 2) {
            RemoveMarkedHoles(a, b->outline->poly->box);
            RemoveMarkedHoles(b, a->outline->poly->box);
        }
    }
    return false;
}

bool GroupTreesInteract(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b, const PairFunctor& f) {
    return PolyPairWalk(a, b, f);
}

bool GroupsEdgesMeet(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b) {
    return PolyPairWalk(a, b, PolyEdgesMeet);
}

// Goes by the verdict and leaves the found point alone, whereas PolyEdgesCross overwrites it.
bool GroupsEdgesCross(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b) {
    return PolyPairWalk(
        a, b, [](pkPOLY_PG* x, pkPOLY_PG* y) { return ClassifyEdgeTreePair(x, y) == 3 ? 1 : 0; });
}

namespace {

lPOINT FirstOutlineVertex(GROUP_EDGE_TREES* g) {
    return g->OutlinePoly()->PointOf(0);
}

// Every edge start and midpoint of the chain within the tolerance, by the
// distance function; the first point farther away is handed back.
template <typename Distance>
bool ChainPointsNear(const lPOLY* chain, std::uint32_t t, lPOINT& out, Distance distance) {
    for (const lPOLY* p = chain; p != nullptr; p = p->next) {
        bool near = true;
        p->ForEachVertexWhile([&](VERTEX_REF v) {
            const lPOLY_EDGE edge = v.poly->GetEdgeUnnormalized(v.index);
            // An edge's end is tested as the start of the next one. The midpoint shows a bulge
            // that the ends would hide, such as an arc lying over its own chord.
            for (const lPOINT q : {edge.StartPoint(), edge.MidPoint()}) {
                if (distance(q) > t) {
                    out = q;
                    near = false;
                    return false;
                }
            }
            return true;
        });
        if (!near) {
            return false;
        }
    }
    return true;
}

} // namespace

std::uint32_t CoincidenceTolerance(std::uint32_t tolerance) {
    // A tolerance of 0 becomes 5, while 12 stays 12.
    return std::max<std::uint32_t>(tolerance, 5);
}

bool BoxCornersNear(const lRECT& a, const lRECT& b, std::uint32_t t) {
    // Capped because the point test takes a signed tolerance, and a larger unsigned value would
    // turn negative.
    const auto tol = static_cast<std::int32_t>(std::min<std::uint32_t>(t, 0x7FFFFFFF));
    return PointsNear({a.minx, a.miny}, tol, {b.minx, b.miny}) &&
           PointsNear({a.maxx, a.maxy}, tol, {b.maxx, b.maxy});
}

bool AllPointsNear(const lPOLY* chain, GROUP_EDGE_TREES* other, std::uint32_t tolerance,
                   lPOINT& out) {
    other->Ensure(1);
    return ChainPointsNear(chain, tolerance, out,
                           [&](lPOINT q) { return DistanceToGroupBoundary(*other, q.x, q.y); });
}

bool AllPointsNearTree(const lPOLY* chain, const EDGE_TREE& other, std::uint32_t tolerance,
                       lPOINT& out) {
    return ChainPointsNear(chain, tolerance, out,
                           [&](lPOINT q) { return other.DistanceToPoint(q.x, q.y); });
}

// Gives 0 for no common part found, 1 when a lies in b, 2 when b lies in a and 3 when edges meet.
// Once no edges meet, one outline vertex can stand for the whole outline.
INTERACTION_RESULT ClassifyPolyGroupPair(GROUP_EDGE_TREES* a, GROUP_EDGE_TREES* b) {
    a->Ensure(1);
    b->Ensure(1);
    if (!a->outline || !b->outline || a->outline->poly->box.IsDisjoint(b->outline->poly->box)) {
        return 0;
    }
    if (GroupsEdgesMeet(a, b)) {
        return 3;
    }
    if (a->outline->poly->box.IsInside(b->outline->poly->box)) {
        const lPOINT p = FirstOutlineVertex(a);
        return b->ContainsPoint(p.x, p.y) ? 1 : 0;
    }
    const lPOINT p = FirstOutlineVertex(b);
    return a->ContainsPoint(p.x, p.y) ? 2 : 0;
}

bool PolyGroupsDisjoint(const lPOLYGROUP& a, const lPOLYGROUP& b) {
    GROUP_EDGE_TREES treesA(a);
    GROUP_EDGE_TREES treesB(b);
    return ClassifyPolyGroupPair(&treesA, &treesB) == 0;
}

// Gives 1 when g lies within o, -1 when the two coincide within the tolerance and 0 otherwise. The
// box and first-vertex tests come first because they are cheap.
int ClassifyPolyGroupPairDetailed(GROUP_EDGE_TREES* o, GROUP_EDGE_TREES* g,
                                  std::uint32_t tolerance) {
    o->Ensure(1);
    g->Ensure(1);
    if (!o->outline || !g->outline || !g->outline->poly->box.IsInside(o->outline->poly->box)) {
        return 0;
    }
    const lPOINT first = FirstOutlineVertex(g);
    if (!o->ContainsPoint(first.x, first.y)) {
        return 0;
    }
    if (!GroupsEdgesMeet(o, g)) {
        if (!o->holes) {
            return 1;
        }
        // With no edges meeting, g can fail only by surrounding a hole of o, and one vertex of
        // each hole is enough to tell.
        const bool holeInside = o->holes->AnyInBox(g->outline->poly->box, [&](pkPOLY_PG& hole) {
            const lPOINT h = hole.poly->PointOf(0);
            return g->ContainsPoint(h.x, h.y);
        });
        return holeInside ? 0 : 1;
    }
    if (PolyPairWalk(o, g, PolyEdgesCross)) {
        return 0;
    }
    const std::uint32_t t = CoincidenceTolerance(tolerance);
    lPOINT out{};
    // From here on edges touch without crossing. Nearness is tested both ways, because all of one
    // group's points can lie close to the other while the other has a part reaching away.
    if (BoxCornersNear(o->outline->poly->box, g->outline->poly->box, t) &&
        CountListNodes(o->group->polys) == CountListNodes(g->group->polys) &&
        AllPointsNear(o->group->polys, g, t, out) && AllPointsNear(g->group->polys, o, t, out)) {
        return -1;
    }
    bool inside = true;
    g->outline->poly->ForEachVertexWhile([&](VERTEX_REF v) {
        const lPOLY_EDGE edge = v.poly->GetEdgeUnnormalized(v.index);
        for (const lPOINT q : {edge.StartPoint(), edge.MidPoint()}) {
            if (!o->ContainsPoint(q.x, q.y)) {
                inside = false;
                return false;
            }
        }
        return true;
    });
    return inside ? 1 : 0;
}

bool PolyGroupsCoincide(GROUP_EDGE_TREES* a, std::uint32_t tolerance, GROUP_EDGE_TREES* b,
                        lPOINT& out) {
    const std::uint32_t t = CoincidenceTolerance(tolerance);
    const lPOLY* oa = a->OutlinePoly();
    const lPOLY* ob = b->OutlinePoly();
    if (oa == nullptr || ob == nullptr || !BoxCornersNear(oa->box, ob->box, t) ||
        CountListNodes(a->group->polys) != CountListNodes(b->group->polys)) {
        // After this early failure out is the first vertex of a, or no point when a has no
        // outline. After a later one it is the point too far away, which may belong to either
        // group; on success it is not written.
        out = oa != nullptr ? oa->PointOf(0) : kNoPoint;
        return false;
    }
    b->Ensure(1);
    if (!AllPointsNear(a->group->polys, b, t, out)) {
        return false;
    }
    a->Ensure(1);
    return AllPointsNear(b->group->polys, a, t, out);
}

// Vertex counts are not compared, so a square with an extra vertex on one side still coincides
// with the plain square.
bool PolysCoincide(const pkPOLY_PG* a, std::uint32_t tolerance, const pkPOLY_PG* b) {
    const std::uint32_t t = CoincidenceTolerance(tolerance);
    if (!BoxCornersNear(a->poly->box, b->poly->box, t)) {
        return false;
    }
    lPOINT out{};
    const lPOLY* pa = a->poly;
    const lPOLY* pb = b->poly;
    // One polygon each, not their chains.
    lPOLY onlyA(*pa);
    lPOLY onlyB(*pb);
    return AllPointsNearTree(&onlyA, b->tree, t, out) && AllPointsNearTree(&onlyB, a->tree, t, out);
}

} // namespace kv
