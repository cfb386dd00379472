#include "geometry/polygon/edge_chaining.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/exact.hpp"
#include "geometry/records/poly_builder.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/point_tree.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace kv {

namespace {

// A full turn of pseudo-angle is 2^32 steps; the turn is scaled by 2^32 - 1,
// which keeps a half turn just above 180 degrees and never changes an order.
constexpr double kDegreesPerPseudoAngleStep = 360.0 / 4294967295.0;
constexpr std::uint32_t kNoGap = 0xFFFFFFFF;
// The polygon of a closed chain is cleaned, which drops the collinear joints
// where two input edges continue each other.
constexpr std::uint32_t kChainPolyOptions = 0x14;
// Normalising a closed chain splits it where it touches itself.
constexpr NORMALIZE_OPTIONS kChainNormalizeOptions{false, SELF_INTERSECTION_TEST::Strict, false,
                                                   10};

lRECT PointBox(lPOINT p) {
    return {p.x, p.y, p.x, p.y};
}

// An edge filed at one of its ends: a trace found there enters the edge at
// the key and leaves it at the other end. A bridge stands in a chain for a
// straight jump to its key and is no input edge.
struct EDGE_END_ITEM {
    lPOLY_EDGE edge;
    lPOINT key;
    bool bridge = false;

    lPOINT Exit() const {
        const END_PTS ends = edge.EndPoints();
        return ends.start == key ? ends.end : ends.start;
    }
    lPOINT Chord() const { return Exit() - key; }
};

// The trace in progress: its chain in traversal order and the edges it took
// out of the tree without using them.
struct TRACE {
    std::vector<EDGE_END_ITEM> chain;
    std::vector<lPOLY_EDGE> setAside;
    std::size_t longest = 0;
    lPOINT point{};
    bool reversed = false;
    std::uint32_t gap = kNoGap;
    lPOINT gapAt{};
};

struct NEAREST_END {
    std::uint32_t distance;
    std::optional<EDGE_END_ITEM> item;
};

// Every input edge filed at both of its ends, in a point quadtree that a
// trace empties as it uses the edges.
class CONNECTED_lPOLY_EDGES_TREE {
public:
    CONNECTED_lPOLY_EDGES_TREE(const CListE<lPOLY_EDGE>& edges, std::uint32_t tolerance,
                               bool normalise)
        : tolerance_(tolerance), normalise_(normalise) {
        lRECT box = kEmptyRect;
        for (const auto* node = edges.head; node != nullptr; node = node->next) {
            box.Include(node->item.BBox());
        }
        tree_.Reset(box, edges.count);
        for (const auto* node = edges.head; node != nullptr; node = node->next) {
            InsertEdge(node->item);
        }
    }

    // One attempt at a polygon; false when no edge is left.
    bool TraceNext(CHAIN_REPORT& report, bool keepHoles, POLY_LIST& out);

private:
    using NODE = QT1P_NODE<EDGE_END_ITEM>;

    void InsertEdge(const lPOLY_EDGE& edge);
    void RemoveItem(lPOINT key, const lPOLY_EDGE& edge);
    void RemoveEdge(const EDGE_END_ITEM& item);
    std::vector<EDGE_END_ITEM> FindItemsAt(lPOINT p);
    bool HasItemAt(lPOINT p);
    std::optional<EDGE_END_ITEM> FindAnyItem() const;
    NEAREST_END NearestEndPoint(lPOINT p, std::uint32_t limit, lPOINT skipA, lPOINT skipB) const;
    void NearestIn(const NODE& node, lPOINT p, lPOINT skipA, lPOINT skipB, NEAREST_END& best) const;

    // True when the trace came back to its start.
    bool Push(TRACE& trace, const EDGE_END_ITEM& item);
    std::optional<EDGE_END_ITEM> ChooseNext(TRACE& trace);
    void Reverse(TRACE& trace);
    // False when the chain ran empty.
    bool Backtrack(TRACE& trace, std::uint32_t gap);
    void Fail(TRACE& trace, CHAIN_REPORT& report);
    void Close(TRACE& trace, CHAIN_REPORT& report, bool keepHoles, POLY_LIST& out);
    void EmitChain(const std::vector<EDGE_END_ITEM>& chain, POLY_BUILDER& builder) const;
    void ReinsertSetAside(TRACE& trace);

    QT1P<EDGE_END_ITEM> tree_;
    std::uint32_t tolerance_;
    bool normalise_;
    lPOINT start_{};
};

void CONNECTED_lPOLY_EDGES_TREE::InsertEdge(const lPOLY_EDGE& edge) {
    const END_PTS ends = edge.EndPoints();
    tree_.InsertBoxed({edge, ends.start}, PointBox(ends.start));
    tree_.InsertBoxed({edge, ends.end}, PointBox(ends.end));
}

void CONNECTED_lPOLY_EDGES_TREE::RemoveItem(lPOINT key, const lPOLY_EDGE& edge) {
    bool removed = false;
    auto pick = [&](const EDGE_END_ITEM& item) {
        if (removed || !(item.key == key) || !(item.edge == edge)) {
            return false;
        }
        removed = true;
        return true;
    };
    BBNODE<EDGE_END_ITEM>* current = nullptr;
    PickAndRemoveItems(tree_.root.get(), PointBox(key), pick, current);
}

void CONNECTED_lPOLY_EDGES_TREE::RemoveEdge(const EDGE_END_ITEM& item) {
    RemoveItem(item.key, item.edge);
    RemoveItem(item.Exit(), item.edge);
}

std::vector<EDGE_END_ITEM> CONNECTED_lPOLY_EDGES_TREE::FindItemsAt(lPOINT p) {
    std::vector<EDGE_END_ITEM> found;
    VisitItemsInBox(tree_.root.get(), PointBox(p), [&](BBNODE<EDGE_END_ITEM>& node) {
        if (node.item.key == p) {
            found.push_back(node.item);
        }
        return false;
    });
    return found;
}

bool CONNECTED_lPOLY_EDGES_TREE::HasItemAt(lPOINT p) {
    return VisitItemsInBox(tree_.root.get(), PointBox(p),
                           [&](BBNODE<EDGE_END_ITEM>& node) { return node.item.key == p; });
}

// The newest item of the first node that has items, children 3 to 0.
std::optional<EDGE_END_ITEM> FirstItemBelow(const QT1P_NODE<EDGE_END_ITEM>& node) {
    if (node.bucket && !node.bucket->items.empty()) {
        return node.bucket->items.back().item;
    }
    for (int q = 3; q >= 0; --q) {
        if (const auto* child = node.Child(q)) {
            if (auto item = FirstItemBelow(*child)) {
                return item;
            }
        }
    }
    return std::nullopt;
}

std::optional<EDGE_END_ITEM> CONNECTED_lPOLY_EDGES_TREE::FindAnyItem() const {
    return tree_.root ? FirstItemBelow(*tree_.root) : std::nullopt;
}

// Branch and bound: the best distance starts at the limit, and a subtree is
// searched only while its items can be as near.
NEAREST_END CONNECTED_lPOLY_EDGES_TREE::NearestEndPoint(lPOINT p, std::uint32_t limit, lPOINT skipA,
                                                        lPOINT skipB) const {
    NEAREST_END best{limit, std::nullopt};
    if (tree_.root) {
        NearestIn(*tree_.root, p, skipA, skipB, best);
    }
    return best;
}

void CONNECTED_lPOLY_EDGES_TREE::NearestIn(const NODE& node, lPOINT p, lPOINT skipA, lPOINT skipB,
                                           NEAREST_END& best) const {
    if ((best.item && best.distance == 0) ||
        node.contents.DistanceToPoint(p.x, p.y) > best.distance) {
        return;
    }
    if (node.bucket) {
        for (const BBNODE<EDGE_END_ITEM>& entry : node.bucket->items) {
            const EDGE_END_ITEM& item = entry.item;
            if (item.key == skipA || item.key == skipB) {
                continue;
            }
            const std::uint32_t d = p.DistanceTo(item.key.x, item.key.y);
            if (d > best.distance || (d == best.distance && best.item &&
                                      !WinsNearestTie(item.key - p, best.item->key - p))) {
                continue;
            }
            best.distance = d;
            best.item = item;
        }
    }
    if (!node.children) {
        return;
    }
    QTMAIN frame;
    frame.SetFrame(node.frame);
    const int first = frame.QuadrantOfPoint(p.x, p.y);
    if (const NODE* child = node.Child(first)) {
        NearestIn(*child, p, skipA, skipB, best);
    }
    for (int q = 3; q >= 0; --q) {
        if (const NODE* child = node.Child(q); child != nullptr && q != first) {
            NearestIn(*child, p, skipA, skipB, best);
        }
    }
}

bool CONNECTED_lPOLY_EDGES_TREE::Push(TRACE& trace, const EDGE_END_ITEM& item) {
    trace.chain.push_back(item);
    trace.longest = std::max(trace.longest, trace.chain.size());
    RemoveEdge(item);
    trace.point = item.Exit();
    return trace.point == start_;
}

// Both straight and running back over each other from their common point.
bool RetracesEdge(const EDGE_END_ITEM& current, const EDGE_END_ITEM& choice) {
    if (current.edge.IsArc() || choice.edge.IsArc()) {
        return false;
    }
    const lPOINT a = current.Chord();
    const lPOINT b = choice.Chord();
    return !(a == ORIGIN) && !(b == ORIGIN) && Cross(a, b) == 0 && Dot(a.x, a.y, b.x, b.y) < 0;
}

// The most clockwise turn from the current edge, the shorter chord on a tie.
// An edge that runs back over the current one is set aside while another way
// on is left; as the only way on it is the loop's own (a closing edge that
// turns back over the first for a unit of rounding), and setting it aside
// would lose the whole loop.
std::optional<EDGE_END_ITEM> CONNECTED_lPOLY_EDGES_TREE::ChooseNext(TRACE& trace) {
    for (;;) {
        std::vector<EDGE_END_ITEM> candidates = FindItemsAt(trace.point);
        if (candidates.empty()) {
            return std::nullopt;
        }
        const EDGE_END_ITEM& current = trace.chain.back();
        if (candidates.size() > 1) {
            const lPOINT reference = current.Chord();
            std::stable_sort(candidates.begin(), candidates.end(),
                             [reference](const EDGE_END_ITEM& a, const EDGE_END_ITEM& b) {
                                 const double ta = TurnAngleDegrees(a.Chord(), reference);
                                 const double tb = TurnAngleDegrees(b.Chord(), reference);
                                 if (ta != tb) {
                                     return ta < tb;
                                 }
                                 return ORIGIN.DistanceTo(a.Chord().x, a.Chord().y) <
                                        ORIGIN.DistanceTo(b.Chord().x, b.Chord().y);
                             });
        }
        const EDGE_END_ITEM& choice = candidates.front();
        if (candidates.size() == 1 || !RetracesEdge(current, choice)) {
            return choice;
        }
        RemoveEdge(choice);
        trace.setAside.push_back(choice.edge);
    }
}

// Turns the chain round so that the trace goes on from its start. A bridge
// then leads to the new entry of the edge after it.
void CONNECTED_lPOLY_EDGES_TREE::Reverse(TRACE& trace) {
    std::vector<EDGE_END_ITEM>& chain = trace.chain;
    std::reverse(chain.begin(), chain.end());
    for (EDGE_END_ITEM& item : chain) {
        if (!item.bridge) {
            item.key = item.Exit();
        }
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        if (chain[i].bridge) {
            chain[i].key = chain[i + 1].key;
        }
    }
    start_ = trace.point;
    trace.point = chain.back().Exit();
    trace.reversed = true;
}

// Takes the last edge off (with the bridge that led to it) so that the next
// branch is tried. The edges taken off stay out of the tree until a polygon
// closes; the first edge of the chain, which leads nowhere, is dropped.
bool CONNECTED_lPOLY_EDGES_TREE::Backtrack(TRACE& trace, std::uint32_t gap) {
    if (gap < trace.gap) {
        trace.gap = gap;
        trace.gapAt = trace.point;
    }
    do {
        const EDGE_END_ITEM last = trace.chain.back();
        trace.chain.pop_back();
        if (!last.bridge && !trace.chain.empty()) {
            trace.setAside.push_back(last.edge);
        }
    } while (!trace.chain.empty() && trace.chain.back().bridge);
    if (trace.chain.empty()) {
        return false;
    }
    trace.point = trace.chain.back().Exit();
    return true;
}

void CONNECTED_lPOLY_EDGES_TREE::ReinsertSetAside(TRACE& trace) {
    for (const lPOLY_EDGE& edge : trace.setAside) {
        InsertEdge(edge);
    }
    trace.setAside.clear();
}

void CONNECTED_lPOLY_EDGES_TREE::Fail(TRACE& trace, CHAIN_REPORT& report) {
    ++report.droppedEdges;
    if (trace.gap < report.smallestGap) {
        report.smallestGap = trace.gap;
        report.smallestGapAt = trace.gapAt;
    }
    ReinsertSetAside(trace);
}

void CONNECTED_lPOLY_EDGES_TREE::EmitChain(const std::vector<EDGE_END_ITEM>& chain,
                                           POLY_BUILDER& builder) const {
    for (const EDGE_END_ITEM& item : chain) {
        if (item.bridge) {
            builder.MoveTo(item.key.x, item.key.y);
        } else if (item.edge.IsArc()) {
            lPOLY_EDGE arc = item.edge;
            arc.NormalizeDirection();
            builder.AddArc(arc, -1, false);
        } else {
            builder.AddSegmentFromPen({item.edge.start, item.edge.end});
        }
    }
}

void CONNECTED_lPOLY_EDGES_TREE::Close(TRACE& trace, CHAIN_REPORT& report, bool keepHoles,
                                       POLY_LIST& out) {
    ReinsertSetAside(trace);
    POLY_BUILDER builder;
    builder.Start(&start_);
    EmitChain(trace.chain, builder);
    lPOLY poly = builder.ToPoly(kChainPolyOptions);
    if (lPOLY::IsDegenerate(&poly)) {
        report.droppedEdges += static_cast<std::int32_t>(
            std::count_if(trace.chain.begin(), trace.chain.end(),
                          [](const EDGE_END_ITEM& item) { return !item.bridge; }));
        return;
    }
    if (!normalise_) {
        out.push_back(std::move(poly));
        return;
    }
    GroupListPtr groups(new lPOLYGROUP(poly));
    NormalizePolyGroupList(groups, kChainNormalizeOptions);
    for (lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        while (const PolyChainPtr hole{group->PopHole()}) {
            if (keepHoles) {
                out.push_back(std::move(*hole));
            }
        }
        if (group->polys != nullptr) {
            out.push_back(std::move(*group->polys));
        }
    }
}

bool CONNECTED_lPOLY_EDGES_TREE::TraceNext(CHAIN_REPORT& report, bool keepHoles, POLY_LIST& out) {
    const std::optional<EDGE_END_ITEM> first = FindAnyItem();
    if (!first) {
        return false;
    }
    TRACE trace;
    start_ = first->key;
    if (Push(trace, *first)) {
        Close(trace, report, keepHoles, out);
        return true;
    }
    for (;;) {
        if (const std::optional<EDGE_END_ITEM> next = ChooseNext(trace)) {
            if (Push(trace, *next)) {
                break;
            }
            continue;
        }
        const std::uint32_t gap = NearestEndPoint(trace.point, kNoGap, kNoPoint, kNoPoint).distance;
        if (gap <= tolerance_ && !trace.reversed && HasItemAt(start_)) {
            Reverse(trace);
            continue;
        }
        if (tolerance_ != 0) {
            const NEAREST_END near =
                NearestEndPoint(trace.point, tolerance_, start_, trace.chain.back().key);
            if (near.item) {
                trace.chain.push_back({near.item->edge, near.item->key, true});
                if (Push(trace, *near.item)) {
                    break;
                }
                continue;
            }
            if (trace.point.DistanceTo(start_.x, start_.y) <= tolerance_) {
                trace.chain.push_back({lPOLY_EDGE{}, start_, true});
                break;
            }
        }
        if (!Backtrack(trace, gap)) {
            Fail(trace, report);
            return true;
        }
    }
    Close(trace, report, keepHoles, out);
    return true;
}

} // namespace

double TurnAngleDegrees(lPOINT v, lPOINT r) {
    const std::uint32_t pv = PseudoAngle(v.x, v.y);
    const std::uint32_t pr = PseudoAngle(r.x, r.y);
    if (Cross(r, v) > 0) {
        return static_cast<double>(pv - pr) * kDegreesPerPseudoAngleStep;
    }
    return -static_cast<double>(pr - pv) * kDegreesPerPseudoAngleStep;
}

CHAIN_REPORT ChainEdgesToPolygons(POLY_LIST& out, const CListE<lPOLY_EDGE>& edges,
                                  std::uint32_t tolerance, bool keepHoles, bool normalise) {
    out.clear();
    CHAIN_REPORT report;
    CONNECTED_lPOLY_EDGES_TREE tree(edges, tolerance, normalise);
    while (tree.TraceNext(report, keepHoles, out)) {
    }
    return report;
}

} // namespace kv
