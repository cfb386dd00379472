#include "convert/draw_splitting.hpp"

#include "board/elements/element_edges.hpp"
#include "convert/packed_box_tree.hpp"
#include "convert/store_order.hpp"
#include "geometry/measures/intersections.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <unordered_set>
#include <vector>

namespace kv {

namespace {

// Full circles whose centres lie this close are taken as one circle drawn
// twice, not as two circles crossing.
constexpr std::int32_t kSameCentreReach = 2;
// Arc pieces shorter than this (rounded) become straight.
constexpr std::int64_t kShortestArcPiece = 6;

bool IsSameRecord(const EDGE& a, const EDGE& b) {
    return a.element == b.element && a.edge == b.edge;
}

// The query cut at its crossing with the first record of the tree that
// splits it; false when none does.
bool SplitAtFirstCrossing(QT1P<EDGE>& tree, const EDGE& query, EdgeList& out) {
    return VisitItemsInBox(tree.root.get(), query.edge.BBox(), [&](BBNODE<EDGE>& node) {
        return !IsSameRecord(node.item, query) && EdgesCrossInside(query.edge, node.item.edge) &&
               SplitEdgeAtCrossings(query, node.item, out);
    });
}

bool CentresWithinReach(const lPOLY_EDGE& a, const lPOLY_EDGE& b) {
    return std::llabs(std::int64_t{a.centre.x} - b.centre.x) <= kSameCentreReach &&
           std::llabs(std::int64_t{a.centre.y} - b.centre.y) <= kSameCentreReach;
}

// The crossing test of the search that keeps crossed elements: a touching at
// an end of the query is no crossing for the query.
bool CrossesAwayFromQueryEnds(const EDGE& query, const EDGE& candidate) {
    if (candidate.element == query.element) {
        return false;
    }
    const END_PTS points = IntersectEdges(query.edge, candidate.edge);
    const auto counts = [&](lPOINT p) { return HasPoint(p) && !query.edge.IsEndPoint(p.x, p.y); };
    return counts(points.start) || counts(points.end);
}

// The edge a crossing is worked out on. A straight piece runs between
// rounded points, off its draw's line by up to half a unit, and a crossing
// worked out on such pieces drifts from the draws' own crossing, the more
// the flatter they cross; so a straight piece takes its whole draw. An arc
// piece keeps its draw's circle.
lPOLY_EDGE CrossingCarrier(const EDGE& e) {
    return e.edge.IsArc() ? e.edge : MakeElementEdge(e.element).edge;
}

// A point of the piece's carrier lies strictly between the piece's ends.
bool InsidePiece(const lPOLY_EDGE& piece, lPOINT p) {
    if (piece.IsArc()) {
        return !piece.IsEndPoint(p.x, p.y);
    }
    const double dx = static_cast<double>(std::int64_t{piece.end.x} - piece.start.x);
    const double dy = static_cast<double>(std::int64_t{piece.end.y} - piece.start.y);
    const double along = dx * static_cast<double>(std::int64_t{p.x} - piece.start.x) +
                         dy * static_cast<double>(std::int64_t{p.y} - piece.start.y);
    return p != piece.start && p != piece.end && along > 0 && along < dx * dx + dy * dy;
}

} // namespace

void MoveEdgeEnd(lPOLY_EDGE& edge, int which, lPOINT p) {
    if (edge.IsArc()) {
        edge.MoveEndOnCircle(which, p);
    } else {
        edge.SetEndPoint(which, p);
    }
}

void MakeEdgePiece(const EDGE& a, lPOINT p, lPOINT q, EdgeList& out) {
    EDGE piece = MakeElementEdge(a.element);
    MoveEdgeEnd(piece.edge, 0, p);
    MoveEdgeEnd(piece.edge, 1, q);
    if (piece.edge.IsArc() && std::llround(piece.edge.Length()) < kShortestArcPiece) {
        piece.edge.ArcToChord();
    }
    piece.spare = a.spare;
    out.AddTail(piece);
}

void SplitEdgeAtPoint(const EDGE& a, lPOINT p, EdgeList& out) {
    if (!a.edge.IsFullCircle()) {
        MakeEdgePiece(a, a.edge.StartPoint(), p, out);
        MakeEdgePiece(a, p, a.edge.EndPoint(), out);
        return;
    }
    const lPOINT c = a.edge.centre;
    const lPOINT opposite{static_cast<std::int32_t>(2 * std::int64_t{c.x} - p.x),
                          static_cast<std::int32_t>(2 * std::int64_t{c.y} - p.y)};
    MakeEdgePiece(a, p, opposite, out);
    MakeEdgePiece(a, opposite, p, out);
}

bool SplitEdgeAtCrossings(const EDGE& a, const EDGE& b, EdgeList& out) {
    if (a.edge.IsFullCircle() && b.edge.IsFullCircle() && CentresWithinReach(a.edge, b.edge)) {
        return false;
    }
    const END_PTS points = IntersectEdges(CrossingCarrier(a), CrossingCarrier(b));
    if (!HasPoint(points.start)) {
        return false;
    }
    lPOINT p1 = points.start;
    lPOINT p2 = points.end;
    const auto counts = [&](lPOINT p) { return HasPoint(p) && InsidePiece(a.edge, p); };
    const bool first = counts(p1);
    const bool second = counts(p2) && p2 != p1;
    if (first && second) {
        if (a.edge.CompareAlong(p1, p2) > 0) {
            std::swap(p1, p2);
        }
        MakeEdgePiece(a, a.edge.StartPoint(), p1, out);
        MakeEdgePiece(a, p1, p2, out);
        MakeEdgePiece(a, p2, a.edge.EndPoint(), out);
        return true;
    }
    if (first || second) {
        SplitEdgeAtPoint(a, first ? p1 : p2, out);
        return true;
    }
    return false;
}

std::vector<DBP> SplitAtIntersections(EdgeList& result, std::span<const EDGE> edges) {
    std::vector<DBP> input;
    input.reserve(edges.size());
    for (const EDGE& edge : edges) {
        input.push_back(edge.element);
    }
    const STORE_ORDER order(input);
    const auto byStore = [&](const DBP& a, const DBP& b) { return order.Less(a, b); };
    std::set<DBP, decltype(byStore)> crossed(byStore);
    std::map<DBP, EDGE, decltype(byStore)> involved(byStore);
    {
        // Which draws cross which depends on no visiting order, so the first
        // pass takes the meeting pairs of a packed tree; the splitting passes
        // below take the first crossing of each piece and keep the ordered
        // QT1P.
        std::vector<lRECT> boxes;
        boxes.reserve(edges.size());
        for (const EDGE& edge : edges) {
            boxes.push_back(edge.edge.BBox());
        }
        const auto cross = [&](const EDGE& query, const EDGE& other) {
            if (IsSameRecord(other, query) || !EdgesCrossInside(query.edge, other.edge)) {
                return;
            }
            crossed.insert(query.element);
            involved.emplace(query.element, query);
            involved.emplace(other.element, other);
        };
        PACKED_BOX_TREE(boxes).VisitMeetingPairs([&](std::uint32_t i, std::uint32_t j) {
            cross(edges[i], edges[j]);
            cross(edges[j], edges[i]);
        });
    }
    result.edges.clear();
    if (involved.empty()) {
        return {};
    }
    EdgeList work;
    for (const auto& [element, edge] : involved) {
        work.AddTail(edge);
    }
    // Looked up per record and pass; the ordered set gives the output order.
    std::unordered_set<const ELEMENT_RECORD*> crossedRecords;
    for (const DBP& element : crossed) {
        crossedRecords.insert(element.element);
    }
    // A pass leaves a record whole when nothing the tree holds within its box
    // changed since the pass before left it whole: its search would visit
    // the same records again. Pieces stay within their record's box but for
    // the rounding of their new ends, hence the margin; with many changes
    // every record is searched.
    constexpr std::int32_t kPieceMargin = 8;
    constexpr std::size_t kMostChangesTracked = 64;
    std::vector<bool> fresh(work.edges.size(), true);
    std::vector<lRECT> changedBoxes;
    bool allChanged = true;
    for (bool changed = true; changed;) {
        changed = false;
        QT1P<EDGE> tree;
        FromEdgeList(tree, work);
        EdgeList next;
        std::vector<bool> nextFresh;
        std::vector<lRECT> split;
        const auto unchangedAround = [&](const lRECT& box) {
            return std::ranges::all_of(changedBoxes, [&](const lRECT& changedBox) {
                return box.IsDisjointMargin(changedBox, kPieceMargin);
            });
        };
        auto isFresh = fresh.cbegin();
        for (const EDGE& record : work.edges) {
            const bool wasFresh = *isFresh++;
            const bool searched = crossedRecords.contains(record.element.element) &&
                                  (allChanged || wasFresh || !unchangedAround(record.edge.BBox()));
            if (searched && SplitAtFirstCrossing(tree, record, next)) {
                changed = true;
                split.push_back(record.edge.BBox());
                nextFresh.resize(next.edges.size(), true);
            } else {
                next.AddTail(record);
                nextFresh.resize(next.edges.size(), false);
            }
        }
        allChanged = split.size() > kMostChangesTracked;
        changedBoxes = std::move(split);
        fresh = std::move(nextFresh);
        work = std::move(next);
    }
    for (const EDGE& record : work.edges) {
        if (crossedRecords.contains(record.element.element)) {
            result.AddTail(record);
        }
    }
    return {crossed.begin(), crossed.end()};
}

void SplitAtIntersections(EdgeList& result, CListE<DBP>& elements) {
    std::vector<EDGE> edges;
    edges.reserve(static_cast<std::size_t>(elements.count));
    for (const auto* node = elements.head; node != nullptr; node = node->next) {
        edges.push_back(MakeElementEdge(node->item));
    }
    const std::vector<DBP> crossed = SplitAtIntersections(result, edges);
    elements.RemoveAll();
    for (const DBP& element : crossed) {
        elements.AddTail(element);
    }
}

void KeepCrossedElements(CListE<DBP>& elements) {
    const EdgeList edges = BuildDrawEdgeList(ElementsOf(elements));
    elements.RemoveAll();
    QT1P<EDGE> tree;
    FromEdgeList(tree, edges);
    tree.ForEachItem(
        [&](BBNODE<EDGE>& item, QT1P<EDGE>& owner, std::intptr_t) {
            const bool crossed =
                VisitItemsInBox(owner.root.get(), item.box, [&](BBNODE<EDGE>& candidate) {
                    return CrossesAwayFromQueryEnds(item.item, candidate.item);
                });
            if (crossed) {
                elements.AddTail(item.item.element);
            }
        },
        0);
}

} // namespace kv
