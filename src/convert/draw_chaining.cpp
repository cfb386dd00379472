/*
 * Joins separate draws end to end into chains and hands each chain to a visitor as a polygon.
 * ChainRun turns the draws into edges, kept in a quadtree for searches by place and in an ordered
 * set for choosing the next start. Run takes the first waiting draw, extends the chain from its
 * end, tries to close it, and if that fails turns it round and extends the other end. Take removes
 * a used draw from both tree and set, so no draw serves two chains. Closed chains are always
 * handed over, open ones only on request.
 */
#include "convert/draw_chaining.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "convert/draw_splitting.hpp"
#include "convert/store_order.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <set>
#include <vector>

namespace kv {

namespace {

// Ends this close (in x and in y) always join.
constexpr std::int32_t kJoinReach = 4;
// Marks a closing link, which has no draw behind it, and a crossing search that found nothing.
constexpr std::size_t kNoItem = std::numeric_limits<std::size_t>::max();

// An item of the chaining tree.
struct ROUT_EDGE {
    lPOLY_EDGE edge;
    DBP element;
    // Position in items_, and equally in halfWidths_, ranks_, boxes_ and keys_.
    std::size_t index;
};

// A link of the chain: its edge as used (turned, maybe cut), the item it
// came from (kNoItem for a closing edge) and its half width.
struct ChainLink {
    lPOLY_EDGE edge;
    std::size_t item;
    std::int32_t halfWidth;
};

// The start order: the item's two ends put in order, then its store rank.
struct StartKey {
    // Compared field by field in this order. Sorting the two ends makes the key independent of the
    // drawing direction, and the item index at the end keeps the keys of identical draws apart, so
    // the set holds them all.
    std::array<std::int32_t, 4> ends;
    std::size_t rank;
    std::size_t item;

    friend auto operator<=>(const StartKey&, const StartKey&) = default;
};

// Only kFromStart changes the search: it holds back a gap join while an unused draw still touches
// the chain's start.
enum class Extension { kFromStart, kBackward, kFromJunction };

// Rounds up, so a width of 5 gives 3. Only the shape's width counts, not its height.
std::int32_t HalfApertureWidth(const DBP& element) {
    const SHAPE_EXTENT size =
        GetShapeExtent(BoardDCodes().Record(element.region->dcode).shape, true);
    return (size.width + 1) / 2;
}

// Tests a square, not a circle: with a reach of 4, an offset of (4, 4) passes and (5, 0) does not.
// The 64-bit difference cannot overflow for far-apart points.
bool WithinReach(lPOINT a, lPOINT b, std::int32_t reach) {
    return std::llabs(std::int64_t{a.x} - b.x) <= reach &&
           std::llabs(std::int64_t{a.y} - b.y) <= reach;
}

// Touching discs count as overlapping: radii 3 and 2 pass at a distance of 5 and fail at 6.
bool DiscsOverlap(lPOINT a, std::int32_t ra, lPOINT b, std::int32_t rb) {
    return std::int64_t{a.DistanceTo(b.x, b.y)} <= std::int64_t{ra} + rb;
}

lRECT BoxAround(lPOINT p, std::int32_t reach) {
    lRECT box = lRECT::FromCorners({p, p});
    box.Inflate(reach);
    return box;
}

// Squared as doubles because the square of a full 32-bit span would not fit into 64 signed bits.
double SquaredDistance(lPOINT a, lPOINT b) {
    const double dx = static_cast<double>(std::int64_t{a.x} - b.x);
    const double dy = static_cast<double>(std::int64_t{a.y} - b.y);
    return dx * dx + dy * dy;
}

// Works on a copy. When both ends are equally near, the edge keeps its direction.
lPOLY_EDGE TurnedToStartNear(lPOLY_EDGE edge, lPOINT p) {
    if (SquaredDistance(edge.EndPoint(), p) < SquaredDistance(edge.StartPoint(), p)) {
        edge.Reverse();
    }
    return edge;
}

std::uint32_t DirectionAngle(lPOINT from, lPOINT to) {
    return PseudoAngle(static_cast<std::int32_t>(std::int64_t{to.x} - from.x),
                       static_cast<std::int32_t>(std::int64_t{to.y} - from.y));
}

// Measures from the edge's start to p; the edge is passed by value, so the caller's stays whole.
double LengthTo(lPOLY_EDGE edge, lPOINT p) {
    MoveEdgeEnd(edge, 1, p);
    return edge.Length();
}

// One run of the chaining: the tree of unused draws, the start order and the
// chain being built.
class ChainRun {
public:
    // The first loop fills the parallel vectors and the box around all draws, which the tree needs
    // before the first insert; the second loop fills the tree and the start order.
    ChainRun(const std::vector<DBP>& elements, bool openChains, bool exactJoinsOnly)
        : order_(elements), open_(openChains), exact_(exactJoinsOnly) {
        lRECT all = kEmptyRect;
        items_.reserve(elements.size());
        for (const DBP& element : elements) {
            const std::size_t index = items_.size();
            items_.push_back({MakeElementEdge(element).edge, element, index});
            halfWidths_.push_back(HalfApertureWidth(element));
            widestHalf_ = std::max(widestHalf_, halfWidths_.back());
            ranks_.push_back(order_.RankOf(element));
            boxes_.push_back(ElementBBox(element, false));
            all.Include(boxes_.back());
        }
        tree_.Reset(all, static_cast<std::int64_t>(items_.size()));
        for (const ROUT_EDGE& item : items_) {
            tree_.InsertBoxed(item, boxes_[item.index]);
            keys_.push_back(StartKeyOf(item));
            waiting_.insert(keys_.back());
        }
    }

    // Each round takes at least its first draw out of waiting_, so the loop ends. A visitor that
    // returns false stops the run, and the result is then false.
    bool Run(const ChainVisitor& visitor) {
        while (!waiting_.empty()) {
            chain_.clear();
            junction_.reset();
            // The smallest key comes first, so the choice of start follows the key order and not
            // the order of the input list.
            const std::size_t first = waiting_.begin()->item;
            Take({items_[first].edge, first, halfWidths_[first]});
            chainStart_ = items_[first].edge.StartPoint();
            Extend(Extension::kFromStart);
            bool closed = TryClose();
            if (!closed) {
                // Turning the chain makes its old start the open end, so the same extension code
                // serves both directions.
                TurnChainRound();
                Extend(Extension::kBackward);
            } else if (open_ && junction_) {
                // Only when open chains are wanted may a loop be given up to take in a branch.
                closed = !ReopenAtJunction();
            }
            // The draws of an unwanted open chain are already taken, so they are not tried again.
            if ((closed || open_) && !Hand(closed, visitor)) {
                return false;
            }
        }
        return true;
    }

private:
    StartKey StartKeyOf(const ROUT_EDGE& item) const {
        lPOINT a = item.edge.StartPoint();
        lPOINT b = item.edge.EndPoint();
        if (PointLess(b, a)) {
            std::swap(a, b);
        }
        return {{a.x, a.y, b.x, b.y}, ranks_[item.index], item.index};
    }

    template <typename Fn>
    bool AnyItemIn(const lRECT& box, Fn&& fn) {
        // A callback returns true to end the search with success; those that collect or compare
        // return false to see the remaining items.
        return VisitItemsInBox(tree_.root.get(), box,
                               [&](BBNODE<ROUT_EDGE>& node) { return fn(node.item); });
    }

    bool HasEndNear(const ROUT_EDGE& item, lPOINT p) const {
        return WithinReach(item.edge.StartPoint(), p, kJoinReach) ||
               WithinReach(item.edge.EndPoint(), p, kJoinReach);
    }

    bool AnyEndNear(lPOINT p) {
        return AnyItemIn(BoxAround(p, kJoinReach),
                         [&](const ROUT_EDGE& item) { return HasEndNear(item, p); });
    }

    // The link's item and every duplicate of it leave the tree.
    void Take(const ChainLink& link) {
        // Compares with the stored edge, not with link.edge, which may have been turned or cut at
        // a crossing. A duplicate goes without a link of its own, so it does not retrace the same
        // path later.
        const lPOLY_EDGE& used = items_[link.item].edge;
        auto pick = [&](const ROUT_EDGE& item) {
            if (item.index != link.item && !item.edge.SameGeometry(used)) {
                return false;
            }
            waiting_.erase(keys_[item.index]);
            return true;
        };
        BBNODE<ROUT_EDGE>* current = nullptr;
        PickAndRemoveItems(tree_.root.get(), boxes_[link.item], pick, current);
        chain_.push_back(link);
    }

    ChainLink LinkOf(std::size_t item, const lPOLY_EDGE& edge) const {
        return {edge, item, halfWidths_[item]};
    }

    void Extend(Extension extension) {
        while (const std::optional<ChainLink> next = FindNext(extension)) {
            Take(*next);
        }
    }

    // Tries the joins from strict to loose: an end within kJoinReach, then the chain's own start,
    // then a crossing, then overlapping apertures. The last two are skipped for exact joins. Used
    // draws have left the tree, so the chain cannot pick up its own links.
    std::optional<ChainLink> FindNext(Extension extension) {
        const lPOINT end = chain_.back().edge.EndPoint();
        std::vector<std::size_t> joins;
        AnyItemIn(BoxAround(end, kJoinReach), [&](const ROUT_EDGE& item) {
            if (HasEndNear(item, end)) {
                joins.push_back(item.index);
            }
            return false;
        });
        if (joins.size() == 1) {
            return LinkOf(joins.front(), TurnedToStartNear(items_[joins.front()].edge, end));
        }
        if (joins.size() > 1) {
            // A later junction overwrites an earlier one, so a closed chain can be reopened only
            // at the last.
            junction_ = end;
            return StraightestContinuation(end, joins);
        }
        if (ReachesChainStart(end)) {
            return std::nullopt;
        }
        if (!exact_) {
            if (std::optional<ChainLink> crossing = CrossingNearEnd()) {
                return crossing;
            }
        }
        // An unused draw touches the chain's start. Bridging a gap at this end is given up, so
        // that the backward pass can first make that closer join.
        if (extension == Extension::kFromStart && AnyEndNear(chainStart_)) {
            return std::nullopt;
        }
        return exact_ ? std::nullopt : GapJoin(end);
    }

    // The candidate that turns least from the current edge; on an equal
    // turn the longer one.
    ChainLink StraightestContinuation(lPOINT end, const std::vector<std::size_t>& joins) const {
        // Points back along the current edge, so the largest difference from it is the smallest
        // turn. If the edge runs east, back is west: a candidate going east differs by 180 degrees
        // and beats one going north, which differs by 90. Arcs are judged by the line from start
        // to end.
        const std::uint32_t back = DirectionAngle(end, chain_.back().edge.StartPoint());
        std::optional<ChainLink> best;
        std::int64_t bestTurn = -1;
        std::int64_t bestLength = 0;
        for (const std::size_t item : joins) {
            const lPOLY_EDGE edge = TurnedToStartNear(items_[item].edge, end);
            // The unsigned subtraction wraps round the circle and the signed cast gives the
            // shorter way. It is widened before the absolute value because the lowest 32-bit
            // number has no positive counterpart.
            const auto turn = std::llabs(std::int64_t{static_cast<std::int32_t>(
                DirectionAngle(edge.StartPoint(), edge.EndPoint()) - back)});
            const std::int64_t length = std::llround(edge.Length());
            if (turn > bestTurn || (turn == bestTurn && length > bestLength)) {
                best = LinkOf(item, edge);
                bestTurn = turn;
                bestLength = length;
            }
        }
        // joins must not be empty. Since bestTurn begins at -1, the first candidate always sets
        // best.
        return *best;
    }

    // A draw that the current edge crosses within its last eighth: the
    // current edge ends at the crossing and the chain turns onto that draw.
    std::optional<ChainLink> CrossingNearEnd() {
        // A reference into the chain: moving this edge's end below shortens the link already
        // stored.
        lPOLY_EDGE& current = chain_.back().edge;
        const lPOINT start = current.StartPoint();
        double farthest = -1;
        lPOINT at = kNoPoint;
        std::size_t crossing = kNoItem;
        AnyItemIn(current.BBox(), [&](const ROUT_EDGE& item) {
            const END_PTS points = IntersectEdges(current, item.edge);
            for (const lPOINT p : {points.start, points.end}) {
                // A crossing at the edge's own start would cut it to nothing, so it is passed
                // over.
                if (HasPoint(p) && p != start) {
                    const double along = LengthTo(current, p);
                    if (along > farthest) {
                        farthest = along;
                        at = p;
                        crossing = item.index;
                    }
                }
            }
            return false;
        });
        // Whole numbers stand in for the fraction 7/8. With a length of 80, a crossing at 70 gives
        // 560 <= 560 and is refused; one at 71 gives 568 and is taken.
        if (crossing == kNoItem ||
            8 * std::llround(farthest) <= 7 * std::llround(current.Length())) {
            return std::nullopt;
        }
        MoveEdgeEnd(current, 1, at);
        // The end nearer to the crossing becomes the start and is moved onto it, so the short stub
        // beyond the crossing is dropped.
        lPOLY_EDGE next = TurnedToStartNear(items_[crossing].edge, at);
        MoveEdgeEnd(next, 0, at);
        return LinkOf(crossing, next);
    }

    // The nearest end of a draw whose aperture disc overlaps the current one's.
    std::optional<ChainLink> GapJoin(lPOINT end) {
        const std::int32_t radius = chain_.back().halfWidth;
        std::optional<ChainLink> best;
        std::uint32_t nearest = std::numeric_limits<std::uint32_t>::max();
        // No overlapping disc can have its centre outside this box, since widestHalf_ is the
        // largest half width of all draws. With a radius of 5 and a widest of 8 it reaches 13 each
        // way.
        AnyItemIn(BoxAround(end, radius + widestHalf_), [&](const ROUT_EDGE& item) {
            for (const lPOINT p : {item.edge.StartPoint(), item.edge.EndPoint()}) {
                const std::uint32_t d = end.DistanceTo(p.x, p.y);
                if (d < nearest && DiscsOverlap(end, radius, p, halfWidths_[item.index])) {
                    nearest = d;
                    best = LinkOf(item.index, TurnedToStartNear(item.edge, p));
                }
            }
            return false;
        });
        return best;
    }

    // An end that joins the chain's start closes the chain rather than
    // reaching past it; a lone draw must end exactly there.
    bool ReachesChainStart(lPOINT end) const {
        // A lone draw shorter than kJoinReach would otherwise pass as closed; a full circle, whose
        // ends coincide, still does.
        return end == chainStart_ ||
               (chain_.size() > 1 && WithinReach(end, chainStart_, kJoinReach));
    }

    // Closes in one of three ways: the ends already meet, the last edge crosses the first, or the
    // aperture discs at both ends overlap. The second trims both edges to the crossing; the third
    // adds a straight link.
    bool TryClose() {
        ChainLink& last = chain_.back();
        const lPOINT end = last.edge.EndPoint();
        if (ReachesChainStart(end)) {
            return true;
        }
        if (chain_.size() > 1) {
            const lPOINT lastStart = last.edge.StartPoint();
            const END_PTS points = IntersectEdges(last.edge, chain_.front().edge);
            for (const lPOINT p : {points.start, points.end}) {
                if (HasPoint(p) && p != lastStart) {
                    MoveEdgeEnd(last.edge, 1, p);
                    MoveEdgeEnd(chain_.front().edge, 0, p);
                    chainStart_ = p;
                    return true;
                }
            }
        }
        const std::int32_t startRadius = chain_.front().halfWidth;
        // The last edge must come from outside the start disc. With half widths of 5, an end 8
        // away closes if that edge began 30 away, but not if it began 9 away. A lone draw begins
        // at the chain's start, so it never closes this way.
        if (DiscsOverlap(chainStart_, startRadius, end, last.halfWidth) &&
            !DiscsOverlap(chainStart_, startRadius, last.edge.StartPoint(), last.halfWidth)) {
            chain_.push_back({lPOLY_EDGE::Straight(end, chainStart_), kNoItem, last.halfWidth});
            return true;
        }
        return false;
    }

    // Both steps are needed: A-B, B-C becomes C-B, B-A only if the links change order and each
    // edge is reversed too.
    void TurnChainRound() {
        std::reverse(chain_.begin(), chain_.end());
        for (ChainLink& link : chain_) {
            link.edge.Reverse();
        }
        chainStart_ = chain_.front().edge.StartPoint();
    }

    // A closed chain that passed a junction starts again at the last one and
    // goes on along the branch left there; false when it stays closed.
    bool ReopenAtJunction() {
        const lPOINT junction = *junction_;
        // Matches the point exactly, so the chain stays closed if no link starts right on the
        // junction.
        const auto at = std::find_if(chain_.begin(), chain_.end(), [&](const ChainLink& link) {
            return link.edge.StartPoint() == junction;
        });
        if (at == chain_.end()) {
            return false;
        }
        // A loop may begin at any of its links, so the chain is still valid if no branch is found
        // and it stays closed.
        std::rotate(chain_.begin(), at, chain_.end());
        if (!AnyEndNear(junction)) {
            return false;
        }
        // The loop A-B-C-A with a branch at B now runs B-C-A-B and goes on along the branch.
        // FindNext looks for joins before it tests for the chain's start, so it does not stop at
        // B.
        chainStart_ = junction;
        Extend(Extension::kFromJunction);
        return true;
    }

    bool Hand(bool closed, const ChainVisitor& visitor) {
        lPOLY_COLLECTOR polygon;
        std::vector<std::size_t> used;
        for (const ChainLink& link : chain_) {
            polygon.AddChainEdge(link.edge);
            // Closing links add an edge to the polygon but have no element to report.
            if (link.item != kNoItem) {
                used.push_back(link.item);
            }
        }
        if (closed) {
            polygon.CloseOutline();
        }
        // Taken before the sort, so it is the element of the chain's first draw and not the first
        // in store order.
        const DBP first = items_[used.front()].element;
        std::sort(used.begin(), used.end(),
                  [&](std::size_t a, std::size_t b) { return ranks_[a] < ranks_[b]; });
        CListE<DBP> elements;
        for (std::size_t i = 0; i < used.size(); ++i) {
            // Sorting has put equal elements side by side, so comparing neighbours is enough to
            // list each one once.
            if (i == 0 || !(items_[used[i]].element == items_[used[i - 1]].element)) {
                elements.AddTail(items_[used[i]].element);
            }
        }
        return visitor(closed, first, elements, polygon);
    }

    STORE_ORDER order_;
    bool open_;
    bool exact_;
    std::vector<ROUT_EDGE> items_;
    std::vector<std::size_t> ranks_;
    std::vector<lRECT> boxes_;
    std::vector<std::int32_t> halfWidths_;
    std::int32_t widestHalf_ = 0;
    QT1P<ROUT_EDGE> tree_;
    // Kept by item index so that Take can erase a draw from waiting_ without building its key
    // again.
    std::vector<StartKey> keys_;
    std::set<StartKey> waiting_;
    std::vector<ChainLink> chain_;
    // The point where the chain would close; it moves when the chain is turned, trimmed at a
    // crossing or reopened.
    lPOINT chainStart_ = kNoPoint;
    std::optional<lPOINT> junction_;
};

} // namespace

// An empty list gives true without a call to the visitor; false means that the visitor stopped the
// run.
bool ChainDrawsToPolygons(const CListE<DBP>& elements, bool openChains, bool exactJoinsOnly,
                          const ChainVisitor& visitor) {
    ChainRun run(ElementsOf(elements), openChains, exactJoinsOnly);
    return run.Run(visitor);
}

} // namespace kv
