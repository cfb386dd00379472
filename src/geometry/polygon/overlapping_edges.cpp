#include "geometry/polygon/overlapping_edges.hpp"

#include "geometry/primitives/segment_helpers.hpp"

#include <vector>

namespace kv {

namespace {

// A point within this of an edge lies on it.
constexpr double kEdgeAtPointTolerance = 1.0;

void AppendSubtreeEdges(const QT1P_NODE<lPOLY_EDGE>& node, lPOLY_EDGE_LIST& list) {
    if (node.bucket) {
        for (const BBNODE<lPOLY_EDGE>& item : node.bucket->items) {
            list.AddEdge(item.item);
        }
    }
    for (int q = 3; q >= 0; --q) {
        if (const QT1P_NODE<lPOLY_EDGE>* child = node.Child(q)) {
            AppendSubtreeEdges(*child, list);
        }
    }
}

// A straight edge already filed that runs along the probe for more than a
// point, and the pieces of the two.
struct EDGES_OVERLAP {
    lPOLY_EDGE found{};
    std::vector<END_PTS> pieces;
    std::int32_t common = -1;
};

bool FindOverlap(QT1P<lPOLY_EDGE>& tree, const lPOLY_EDGE& probe, EDGES_OVERLAP& overlap) {
    return SearchEdgeQuadtree(tree.root.get(), probe.BBox(), [&](const lPOLY_EDGE& candidate) {
        if (candidate.IsArc()) {
            return false;
        }
        overlap.common = SegmentOverlapPieces({probe.start, probe.end},
                                              {candidate.start, candidate.end}, overlap.pieces);
        if (overlap.common < 0) {
            return false;
        }
        overlap.found = candidate;
        return true;
    });
}

} // namespace

bool SearchEdgeQuadtree(QT1P_NODE<lPOLY_EDGE>* node, const lRECT& box,
                        const std::function<bool(const lPOLY_EDGE&)>& accept) {
    return VisitItemsInBox(node, box, [&](BBNODE<lPOLY_EDGE>& item) { return accept(item.item); });
}

void EdgeQuadtreeToEdgeList(const QT1P<lPOLY_EDGE>& tree, lPOLY_EDGE_LIST& list) {
    if (tree.root) {
        AppendSubtreeEdges(*tree.root, list);
    }
}

void EdgeQuadtreeFromChain(QT1P<lPOLY_EDGE>& tree, const lPOLY* chain) {
    std::vector<lPOLY_EDGE> edges;
    lPOLY_EDGE_LIST list;
    for (const lPOLY* poly = chain; poly != nullptr; poly = poly->next) {
        MakeEdgeList(list, *poly, false);
        for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
            edges.push_back(node->edge);
        }
    }
    tree.Reset(chain != nullptr ? chain->box : kEmptyRect, static_cast<std::int64_t>(edges.size()));
    for (const lPOLY_EDGE& edge : edges) {
        EdgeQuadtreeInsert(tree, edge);
    }
}

const lPOLY_EDGE* FindEdgeAtPoint(QT1P<lPOLY_EDGE>& tree, std::int32_t x, std::int32_t y) {
    lRECT box{x, y, x, y};
    box.Inflate(1);
    const lPOLY_EDGE* found = nullptr;
    VisitItemsInBox(tree.root.get(), box, [&](BBNODE<lPOLY_EDGE>& item) {
        if (!item.item.IsPointNear(x, y, kEdgeAtPointTolerance)) {
            return false;
        }
        found = &item.item;
        return true;
    });
    return found;
}

// Each straight edge meets only the edges filed before it; where two overlap,
// the filed one is taken out and the pieces of both other than the common
// stretch are walked in turn, so a stretch shared by several is cut from all.
// The list is touched only once the result is known.
bool SplitOverlappingEdges(lPOLY_EDGE_LIST& list) {
    if (list.count == 0) {
        return false;
    }
    lRECT box = kEmptyRect;
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        box.Include(node->edge.BBox());
    }
    QT1P<lPOLY_EDGE> tree;
    tree.Reset(box, list.count);
    std::vector<lPOLY_EDGE> arcs;
    std::vector<lPOLY_EDGE> pieces;
    bool found = false;
    EDGES_OVERLAP overlap;
    auto file = [&](const lPOLY_EDGE& edge) {
        if (edge.IsArc()) {
            arcs.push_back(edge);
            return;
        }
        if (!FindOverlap(tree, edge, overlap)) {
            EdgeQuadtreeInsert(tree, edge);
            return;
        }
        found = true;
        EdgeQuadtreeRemove(tree, overlap.found);
        for (std::size_t i = 0; i < overlap.pieces.size(); ++i) {
            if (static_cast<std::int32_t>(i) != overlap.common) {
                pieces.push_back(
                    lPOLY_EDGE::Straight(overlap.pieces[i].start, overlap.pieces[i].end));
            }
        }
    };
    for (const lPOLY_EDGE_NODE* node = list.first; node != nullptr; node = node->next) {
        file(node->edge);
    }
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        file(lPOLY_EDGE(pieces[i]));
    }
    if (!found) {
        return false;
    }
    list.Clear();
    EdgeQuadtreeToEdgeList(tree, list);
    for (const lPOLY_EDGE& arc : arcs) {
        list.AddEdge(arc);
    }
    return true;
}

} // namespace kv
