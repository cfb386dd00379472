/*
 * Holds polygon edges in a doubly linked list, so that outlines can be edited edge by edge and
 * packed back into polygon words. MakeEdgeList unpacks a polygon, the list methods drop or stretch
 * edges, and BuildPolyFromEdgeList feeds what is left through a POLY_BUILDER. The links end in
 * null at both ends, while NextOf and PrevOf go round from one end to the other. The list's open
 * flag travels with the edges and decides whether the last edge and the first count as neighbours
 * when short edges are removed.
 */
#include "geometry/polygon/edge_list.hpp"

#include "foundation/containers/fixed_size_pool.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/records/arc_centre_fixup.hpp"
#include "geometry/records/poly_builder.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

namespace kv {

// Nodes come from the pool for their type and must go back to it, so this operator and the
// matching delete can only change together.
void* lPOLY_EDGE_NODE::operator new(std::size_t size) {
    return NewPooled<lPOLY_EDGE_NODE>(size);
}

void lPOLY_EDGE_NODE::operator delete(void* node, std::size_t size) noexcept {
    DeletePooled<lPOLY_EDGE_NODE>(node, size);
}

// The open flag keeps its value, so whoever refills the list sets it if it matters.
void lPOLY_EDGE_LIST::Clear() {
    while (first != nullptr) {
        lPOLY_EDGE_NODE* next = first->next;
        delete first;
        first = next;
    }
    last = nullptr;
    count = 0;
}

// Degenerate edges are silently dropped here; PushFront and InsertAfter take any edge.
void lPOLY_EDGE_LIST::AddEdge(const lPOLY_EDGE& edge) {
    if (!edge.IsDegenerate()) {
        InsertAfter(nullptr, edge);
    }
}

void lPOLY_EDGE_LIST::PushFront(const lPOLY_EDGE& edge) {
    auto* node = new lPOLY_EDGE_NODE{edge, first, nullptr};
    (first != nullptr ? first->prev : last) = node;
    first = node;
    ++count;
}

// A null node means append. In an empty list there is no neighbour on either side, so first and
// last both come to point at the new node.
lPOLY_EDGE_NODE* lPOLY_EDGE_LIST::InsertAfter(lPOLY_EDGE_NODE* node, const lPOLY_EDGE& edge) {
    lPOLY_EDGE_NODE* after = node != nullptr ? node : last;
    auto* added = new lPOLY_EDGE_NODE{edge, after != nullptr ? after->next : nullptr, after};
    (after != nullptr ? after->next : first) = added;
    (added->next != nullptr ? added->next->prev : last) = added;
    ++count;
    return added;
}

// Returns the following node in list order, null after the last one and not the first again, so
// that a loop which removes as it walks still ends.
lPOLY_EDGE_NODE* lPOLY_EDGE_LIST::RemoveNode(lPOLY_EDGE_NODE* node) {
    lPOLY_EDGE_NODE* next = node->next;
    (node->prev != nullptr ? node->prev->next : first) = node->next;
    (node->next != nullptr ? node->next->prev : last) = node->prev;
    delete node;
    --count;
    return next;
}

// Null and the first node both stand for the position after the last edge, so the last edge goes.
// In a list of one, that is the node passed in.
void lPOLY_EDGE_LIST::RemovePrevious(lPOLY_EDGE_NODE* node) {
    lPOLY_EDGE_NODE* prev = (node == nullptr || node == first) ? last : node->prev;
    if (prev != nullptr) {
        RemoveNode(prev);
    }
}

bool lPOLY_EDGE_LIST::PopFront(lPOLY_EDGE& out) {
    if (first == nullptr) {
        return false;
    }
    // The edge is copied out before its node is deleted. On an empty list out stays untouched.
    out = first->edge;
    RemoveNode(first);
    return true;
}

bool lPOLY_EDGE_LIST::PopBack(lPOLY_EDGE& out) {
    if (last == nullptr) {
        return false;
    }
    out = last->edge;
    RemoveNode(last);
    return true;
}

void lPOLY_EDGE_LIST::RemoveDegenerate() {
    for (lPOLY_EDGE_NODE* node = first; node != nullptr;) {
        node = node->edge.IsDegenerate() ? RemoveNode(node) : node->next;
    }
}

// Compares only the outer ends, not the joints between edges; an empty list counts as closed.
void lPOLY_EDGE_LIST::UpdateOpenFlag() {
    open = (first != nullptr && !(first->edge.StartPoint() == last->edge.EndPoint())) ? 1U : 0U;
}

double lPOLY_EDGE_LIST::TotalLength() const {
    double sum = 0.0;
    for (const lPOLY_EDGE_NODE* node = first; node != nullptr; node = node->next) {
        sum += node->edge.Length();
    }
    return sum;
}

namespace {

void MoveEnd(lPOLY_EDGE& edge, int which, lPOINT p) {
    edge.SetEndPoint(which, p);
    // Equal ends alone could mean no arc at all or a whole turn. It is taken as a whole turn, as
    // when the other edge of a closed two-edge outline is removed.
    if (edge.IsArc() && edge.StartPoint() == edge.EndPoint()) {
        edge.mask = kFullCircleMask;
    }
}

std::int64_t RoundedLength(const lPOLY_EDGE& edge) {
    return std::llround(edge.Length());
}

} // namespace

// Removes edges whose rounded length is at most t and moves the end of a neighbour across the gap.
// The walk does not step back, but the next edge is measured after it has been stretched.
void lPOLY_EDGE_LIST::RemoveShortEdges(std::uint32_t t) {
    for (lPOLY_EDGE_NODE* node = first; node != nullptr;) {
        const std::int64_t length = RoundedLength(node->edge);
        if (length > std::int64_t{t}) {
            node = node->next;
            continue;
        }
        // A length that rounds to zero leaves no gap worth closing, so the neighbours stay as they
        // are.
        if (length != 0) {
            lPOLY_EDGE_NODE* p = (open != 0 && node == first) ? nullptr : PrevOf(node);
            lPOLY_EDGE_NODE* n = (open != 0 && node == last) ? nullptr : NextOf(node);
            if (p == node) {
                p = nullptr;
            }
            if (n == node) {
                n = nullptr;
            }
            // The sole remaining edge has nothing to merge into and is kept, however short.
            if (p == nullptr && n == nullptr) {
                return;
            }
            // The shorter neighbour is stretched, and the next one on a tie: with 20 before and 30
            // after, the previous edge takes over the removed edge's end point.
            const bool extendPrev =
                n == nullptr || (p != nullptr && n->edge.Length() > p->edge.Length());
            if (extendPrev) {
                MoveEnd(p->edge, 1, node->edge.EndPoint());
            } else {
                MoveEnd(n->edge, 0, node->edge.StartPoint());
            }
        }
        node = RemoveNode(node);
    }
}

void lPOLY_EDGE_LIST::RemoveRetracedPairs(std::uint32_t t) {
    // A zero-length edge between two retraced ones would keep them from being neighbours.
    RemoveDegenerate();
    for (lPOLY_EDGE_NODE* e = first; e != nullptr && count >= 2;) {
        lPOLY_EDGE_NODE* n = NextOf(e);
        // Out and back along the same course means the second edge ends where the first began and
        // their midpoints agree within t on both axes. From (0,0) to (100,0) and back, both
        // midpoints are (50,0); an arc bulging farther than t from the chord back is kept.
        const lPOINT me = e->edge.MidPoint();
        const lPOINT mn = n->edge.MidPoint();
        if (n != e && n->edge.EndPoint() == e->edge.StartPoint() &&
            std::llabs(std::int64_t{me.x} - mn.x) <= std::int64_t{t} &&
            std::llabs(std::int64_t{me.y} - mn.y) <= std::int64_t{t}) {
            // The place to go on must be found before both nodes are deleted. When n is the first
            // node, the pair spans the list's end and the walk is over.
            lPOLY_EDGE_NODE* after = n->next == e ? nullptr : n->next;
            if (n == first) {
                after = e->next == n ? nullptr : e->next;
            }
            RemoveNode(e);
            RemoveNode(n);
            e = after != nullptr ? after : first;
            if (after == nullptr) {
                break;
            }
        } else {
            e = e->next;
        }
    }
}

void MakeEdgeList(lPOLY_EDGE_LIST& list, const lPOLY& poly, bool joinArcs) {
    list.Clear();
    list.open = poly.IsOpen() ? 1U : 0U;
    if (poly.count < 2 || poly.words == nullptr) {
        return;
    }
    std::int32_t index = 0;
    do {
        const std::int32_t at = index;
        const lPOLY_EDGE edge = joinArcs ? poly.GetEdgeMergedAndAdvance(index)
                                         : poly.GetEdgeUnnormalizedAndAdvance(index);
        // In an open polygon the edge leaving the last vertex would only lead back to the first,
        // so it is left out.
        if (poly.IsOpen() && index == 0 && at == poly.LastVertex()) {
            break;
        }
        list.AddEdge(edge);
    } while (index != 0);
}

void SplitArcEdgeAtAxisPoints(const lPOLY_EDGE& edge, lPOLY_EDGE_LIST& pieces) {
    std::array<lPOINT, 7> points{};
    const std::int32_t n = ArcTravelPoints(edge, points);
    const bool ccw = (edge.flags & EF_CCW) != 0;
    for (std::int32_t i = 0; i + 1 < n; ++i) {
        lPOLY_EDGE piece{{points[static_cast<std::size_t>(i)],
                          points[static_cast<std::size_t>(i + 1)], edge.centre, edge.radius, 0},
                         EF_ARC | EF_NORMALIZED | (ccw ? EF_CCW : 0U)};
        piece.MakeRelative();
        // The stored ends keep one sense of rotation and EF_CCW tells the direction of travel, so
        // counter-clockwise pieces swap theirs. The mask is computed afterwards, from the final
        // ends.
        if (ccw) {
            std::swap(piece.start, piece.end);
        }
        piece.ComputeQuadrantMask();
        pieces.InsertAfter(nullptr, piece);
    }
}

// The open flag is settled before the centre fix-up and Normalize see the polygon. Callers whose
// polygon sits in a chain save its next pointer around this call.
void BuildPolyFromEdgeList(lPOLY& poly, const lPOLY_EDGE_LIST& list, bool normalise) {
    POLY_BUILDER builder(nullptr);
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        const lPOLY_EDGE& edge = node->edge;
        if (!edge.IsDegenerate()) {
            builder.AddEdge(edge);
        }
    }
    if (list.open != 0) {
        poly.flags |= PF_OPEN;
    } else {
        poly.flags &= ~PF_OPEN;
    }
    builder.MoveWordsTo(poly);
    PolyArcCentreFixUp(poly);
    if (normalise) {
        poly.Normalize(4, 2);
    }
}

lPOLY::lPOLY(const lPOLY_EDGE_LIST& list, bool normalise) : lPOLY() {
    box = kEmptyRect;
    BuildPolyFromEdgeList(*this, list, normalise);
}

void lPOLY::AssignEdgeList(lPOLY_EDGE_LIST& list, bool normalise) {
    lPOLY* keepNext = next;
    list.RemoveDegenerate();
    // These flags describe the old outline and may be false for the new edges.
    flags &= ~(PF_NORMALISED | PF_DIR_KNOWN | PF_CW);
    BuildPolyFromEdgeList(*this, list, normalise);
    next = keepNext;
}

void EdgeListFromPointList(lPOLY_EDGE_LIST& list, std::span<const lPOINT> points, bool open) {
    list.Clear();
    list.open = open ? 1U : 0U;
    for (std::size_t i = 1; i < points.size(); ++i) {
        list.AddEdge(lPOLY_EDGE::Straight(points[i - 1], points[i]));
    }
    // Closing adds one edge, so four points give four edges when closed and three when open.
    if (!open && points.size() > 1) {
        list.AddEdge(lPOLY_EDGE::Straight(points.back(), points.front()));
    }
}

void EdgeListFromPointOnPath(lPOLY_EDGE_LIST& list, const lPOLY& path, std::int32_t x,
                             std::int32_t y) {
    list.Clear();
    lPOLY_EDGE_LIST edges;
    MakeEdgeList(edges, path, false);
    lPOLY_EDGE_NODE* start = edges.first;
    while (start != nullptr && !start->edge.IsPointNear(x, y, 0.5)) {
        start = start->next;
    }
    if (start == nullptr) {
        return;
    }
    // The edge under the point is used from the point onwards here. With (40,0) on an edge from
    // (0,0) to (100,0), head is (40,0) to (100,0), and the tail below supplies (0,0) to (40,0).
    lPOLY_EDGE head = start->edge;
    head.SetEndPoint(0, {x, y});
    list.AddEdge(head);
    for (lPOLY_EDGE_NODE* node = edges.NextOf(start); node != start; node = edges.NextOf(node)) {
        if (node->edge.StartPoint() == lPOINT{x, y}) {
            continue;
        }
        lPOLY_EDGE edge = node->edge;
        // A later edge that comes within reach of the point ends the walk there, without the tail.
        if (edge.IsPointNear(x, y, 0.5)) {
            edge.SetEndPoint(1, {x, y});
            list.AddEdge(edge);
            return;
        }
        list.AddEdge(edge);
    }
    lPOLY_EDGE tail = start->edge;
    tail.SetEndPoint(1, {x, y});
    list.AddEdge(tail);
}

lPOLY CirclePolygon(lPOINT centre, std::int32_t radius) {
    POLY_BUILDER builder(nullptr);
    builder.AddArc(lARC::SetCircle(centre, radius), -1, false);
    lPOLY poly;
    builder.Finish(poly);
    return poly;
}

bool IsArcNearlyFlat(const lPOLY_EDGE& arc) {
    const END_PTS ends = arc.EndPoints();
    const lPOINT mid = MidPoint(ends.start, ends.end);
    // For an arc of up to half a circle this is its rise above the chord. With radius 100, a chord
    // of 60 lies about 95 from the centre and passes with a rise near 5; a chord of 80 rises about
    // 8 and does not.
    return std::int64_t{arc.radius} - mid.DistanceTo(arc.centre.x, arc.centre.y) < 6;
}

// Tangents at the joint are compared, not chords, so an arc counts with its direction there. Going
// straight on or doubling back gives zero and is no left turn.
bool EdgesTurnLeftAtJoint(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    const lPOINT ta = a.TangentAt(a.EndPoint().x, a.EndPoint().y);
    const lPOINT tb = b.TangentAt(b.StartPoint().x, b.StartPoint().y);
    return Cross(ta, tb) > 0;
}

bool IsSmallSliver(const lPOLY& poly, std::int32_t n) {
    return poly.count <= n && IsSliverPolygon(poly, 5, n);
}

} // namespace kv
