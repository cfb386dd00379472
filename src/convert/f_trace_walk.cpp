/*
 * Chains straight and arc draws end to end into closed contours. Every draw's two ends go into a
 * sorted array for exact joins; a tree for nearest-end searches is built only when a walk first
 * lacks an exact join. Each NextContour call walks one chain from the first free draw, prefers
 * exact joins to bridged gaps, backs out of dead ends, and has Close turn a finished path into
 * polygons. A draw's state says whether it may be taken, and its stamp gives its rank and exposes
 * outdated tree items. Callers repeat NextContour until it returns false.
 */
#include "convert/f_trace_walk.hpp"

#include "convert/poly_collector.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/search/point_tree.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace kv {

namespace {

// Serves both as "no gap found" and as an unlimited search distance.
constexpr std::uint32_t kNoGap = std::numeric_limits<std::uint32_t>::max();
// Contours are normalised with this distance (database units).
constexpr std::int32_t kNormaliseDistance = 10;
// The clean-up of the contour's builder.
constexpr std::uint32_t kCleanContour = 0;

lRECT PointBox(lPOINT p) {
    return {p.x, p.y, p.x, p.y};
}

lPOINT Direction(lPOINT from, lPOINT to) {
    return {static_cast<std::int32_t>(std::int64_t{to.x} - from.x),
            static_cast<std::int32_t>(std::int64_t{to.y} - from.y)};
}

// Positive when b lies counter-clockwise of a, zero when both share a line; the products are
// formed in 64 bits.
std::int64_t Cross(lPOINT a, lPOINT b) {
    return std::int64_t{a.x} * b.y - std::int64_t{a.y} * b.x;
}

std::int64_t Dot(lPOINT a, lPOINT b) {
    return std::int64_t{a.x} * b.x + std::int64_t{a.y} * b.y;
}

// The turn from the incoming direction to the outgoing one in degrees,
// counter-clockwise positive; straight back is +180. Pseudo-angles keep the
// order of true angles, which is all the walk needs.
double Turn(lPOINT incoming, lPOINT outgoing) {
    // Unsigned subtraction wraps, so a turn across the zero direction stays small: 0x10000000 less
    // 0xF0000000 gives 0x20000000, about 45 degrees.
    const std::uint32_t difference =
        PseudoAngle(outgoing.x, outgoing.y) - PseudoAngle(incoming.x, incoming.y);
    // Read as signed, the difference is at most half a circle either way. It is widened before the
    // absolute value because 0x80000000, straight back, has no positive 32-bit counterpart.
    const double magnitude =
        static_cast<double>(std::llabs(std::int64_t{static_cast<std::int32_t>(difference)})) *
        360.0 / 4294967295.0;
    // Only a negative cross product makes the turn clockwise, so a reversal, whose cross product
    // is zero, stays at +180 and ranks last.
    return Cross(incoming, outgoing) < 0 ? -magnitude : magnitude;
}

std::int64_t RoundedLength(lPOINT v) {
    return std::llround(std::hypot(static_cast<double>(v.x), static_cast<double>(v.y)));
}

} // namespace

// By x, then y. The order within a point's run is no matter: candidates
// there are taken by stamp.
bool CONNECTED_DBP_TREE::ByPoint(const END_POINT& a, const END_POINT& b) {
    return a.key < b.key;
}

// Draws, edges, states and stamps are parallel arrays indexed by draw number. Each draw adds two
// entries to the sorted ends, and the nearest-end tree is left unbuilt.
CONNECTED_DBP_TREE::CONNECTED_DBP_TREE(std::vector<DBP> draws, std::vector<lPOLY_EDGE> edges,
                                       std::int32_t tolerance, Acceptance accept)
    : draws_(std::move(draws)), edges_(std::move(edges)), states_(draws_.size(), STATE::kFree),
      tolerance_(tolerance), accept_(std::move(accept)), stamps_(draws_.size(), 0) {
    ends_.reserve(2 * draws_.size());
    for (std::uint32_t draw = 0; draw < draws_.size(); ++draw) {
        for (std::uint8_t end = 0; end < 2; ++end) {
            const lPOINT at = EndOf(draw, end);
            ends_.push_back({PointOrderKey(at), draw, end});
            allEnds_.Include(PointBox(at));
        }
        // First stamps follow the order of the list, which decides between candidates that are
        // otherwise equal.
        stamps_[draw] = nextStamp_++;
    }
    std::sort(ends_.begin(), ends_.end(),
              [](const END_POINT& a, const END_POINT& b) { return ByPoint(a, b); });
    runOfEnd_.resize(ends_.size());
    std::uint32_t run = 0;
    for (std::uint32_t i = 0; i < ends_.size(); ++i) {
        if (ends_[i].key != ends_[run].key) {
            run = i;
        }
        // Each end remembers where its point's run begins, in slot 2 * draw + end: sorted keys A,
        // A, B give runs 0, 0, 2.
        runOfEnd_[2 * std::size_t{ends_[i].draw} + ends_[i].end] = run;
    }
}

lPOINT CONNECTED_DBP_TREE::EndOf(std::uint32_t draw, int end) const {
    return end == 0 ? edges_[draw].StartPoint() : edges_[draw].EndPoint();
}

// The point must be an end of the draw; any other point yields end 0. A draw with both ends on one
// point returns that same point.
lPOINT CONNECTED_DBP_TREE::OtherEnd(std::uint32_t draw, lPOINT end) const {
    return EndOf(draw, EndOf(draw, 0) == end ? 1 : 0);
}

// Frees a draw again under a new stamp, so it ranks behind draws stamped earlier and its older
// tree items no longer count. The sorted ends need no update, as their users check the state.
void CONNECTED_DBP_TREE::Insert(std::uint32_t draw) {
    states_[draw] = STATE::kFree;
    stamps_[draw] = nextStamp_++;
    if (nearestTreeBuilt_) {
        FileEnds(draw);
    }
}

// The items carry the draw's present stamp, so the stamp must be set before this call.
void CONNECTED_DBP_TREE::FileEnds(std::uint32_t draw) {
    for (std::uint8_t end = 0; end < 2; ++end) {
        InsertPointItem(nearestTree_, END_ITEM{draw, end, stamps_[draw]}, EndOf(draw, end));
    }
    treeItems_ += 2;
}

// Tree items are not removed, only counted as dead; IsLive passes over them until the next
// rebuild.
void CONNECTED_DBP_TREE::TakeOut(std::uint32_t draw, STATE state) {
    states_[draw] = state;
    if (nearestTreeBuilt_) {
        deadItems_ += 2;
    }
}

// A draw that was put back can have items from several filings in the tree; the state alone would
// admit them all, the stamp admits just the latest.
bool CONNECTED_DBP_TREE::IsLive(const END_ITEM& item) const {
    return states_[item.draw] == STATE::kFree && stamps_[item.draw] == item.stamp;
}

void CONNECTED_DBP_TREE::RebuildNearestTree() {
    std::vector<std::uint32_t> free;
    for (std::uint32_t draw = 0; draw < draws_.size(); ++draw) {
        if (states_[draw] == STATE::kFree) {
            free.push_back(draw);
        }
    }
    // Filing in stamp order gives a rebuilt tree the same sequence that successive Insert calls
    // would have given it.
    std::sort(free.begin(), free.end(),
              [this](std::uint32_t a, std::uint32_t b) { return stamps_[a] < stamps_[b]; });
    // The bounds cover the ends of all draws, free or not, so draws put back later still fall
    // inside them.
    nearestTree_.Reset(allEnds_, static_cast<std::int64_t>(ends_.size()));
    nearestTree_.deferPacking = true;
    treeItems_ = 0;
    deadItems_ = 0;
    for (const std::uint32_t draw : free) {
        FileEnds(draw);
    }
    nearestTreeBuilt_ = true;
}

std::span<const CONNECTED_DBP_TREE::END_POINT> CONNECTED_DBP_TREE::EndsAt(lPOINT at) const {
    // The probe's draw and end are fillers, since the comparison looks at the key alone. The range
    // is empty when no draw ends here.
    const auto [first, last] =
        std::equal_range(ends_.begin(), ends_.end(), END_POINT{PointOrderKey(at), 0, 0},
                         [](const END_POINT& a, const END_POINT& b) { return ByPoint(a, b); });
    return {first, last};
}

// The same as EndsAt for a point that is an end of the draw.
std::span<const CONNECTED_DBP_TREE::END_POINT> CONNECTED_DBP_TREE::EndsAtEndOf(std::uint32_t draw,
                                                                               lPOINT at) const {
    // If both ends lie on the point they share one run, so choosing end 0 loses nothing.
    const std::size_t first = runOfEnd_[2 * std::size_t{draw} + (EndOf(draw, 0) == at ? 0 : 1)];
    std::size_t last = first;
    const std::uint64_t key = PointOrderKey(at);
    while (last < ends_.size() && ends_[last].key == key) {
        ++last;
    }
    return {ends_.begin() + static_cast<std::ptrdiff_t>(first),
            ends_.begin() + static_cast<std::ptrdiff_t>(last)};
}

// The ends at a point of the walk: a draw's end when the node is a draw.
std::span<const CONNECTED_DBP_TREE::END_POINT>
CONNECTED_DBP_TREE::EndsAtPathEnd(const PATH_NODE& node, lPOINT at) const {
    // A bridge has no draw and needs the binary search. The end test matters because EndsAtEndOf
    // would answer a foreign point with the start of end 1's run.
    if (node.draw && (EndOf(*node.draw, 0) == at || EndOf(*node.draw, 1) == at)) {
        return EndsAtEndOf(*node.draw, at);
    }
    return EndsAt(at);
}

// The draw is marked walked at once, so it cannot be offered as its own continuation.
void CONNECTED_DBP_TREE::Step(std::uint32_t draw, lPOINT entry) {
    path_.push_back({draw, entry, OtherEnd(draw, entry)});
    TakeOut(draw, STATE::kWalked);
}

bool CONNECTED_DBP_TREE::OverlapsLastDraw(std::uint32_t candidate, lPOINT at) const {
    const PATH_NODE& last = path_.back();
    if (!last.draw || edges_[*last.draw].IsArc() || edges_[candidate].IsArc()) {
        return false;
    }
    // Both end at `at`: they overlap when the candidate runs back along the
    // last draw's line.
    const lPOINT back = Direction(at, last.entry);
    // With the last draw from (0,0) to (10,0), a candidate on to (4,0) gives a dot product of 60
    // and overlaps; one on to (15,0) gives -50 and simply runs ahead.
    const lPOINT along = Direction(at, OtherEnd(candidate, at));
    return Cross(back, along) == 0 && Dot(back, along) > 0;
}

// The free draws ending exactly at the point, the sharpest clockwise turn
// first and on an equal turn the shorter; a straight draw doubling back over
// the last one is set aside and the next candidate taken.
std::optional<std::uint32_t> CONNECTED_DBP_TREE::ExactContinuation(lPOINT at) {
    std::vector<std::uint32_t>& candidates = candidates_;
    candidates.clear();
    for (const END_POINT& end : EndsAtPathEnd(path_.back(), at)) {
        if (states_[end.draw] == STATE::kFree) {
            candidates.push_back(end.draw);
        }
    }
    // A draw ending twice at the point is one candidate.
    std::sort(candidates.begin(), candidates.end(),
              [this](std::uint32_t a, std::uint32_t b) { return stamps_[a] < stamps_[b]; });
    // Stamps are unique to a draw, so the sort has put duplicates side by side, as unique
    // requires.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    if (candidates.size() > 1) {
        // Holds for the rest of the walk and stops NextContour from reversing it at an
        // unbridgeable gap.
        branched_ = true;
        // Arcs are ranked by their chords, in both direction and length.
        const lPOINT incoming = Direction(path_.back().entry, at);
        struct RANKED {
            double turn;
            std::int64_t length;
            std::uint32_t draw;
        };
        std::vector<RANKED> ranked;
        for (const std::uint32_t draw : candidates) {
            const lPOINT outgoing = Direction(at, OtherEnd(draw, at));
            ranked.push_back({Turn(incoming, outgoing), RoundedLength(outgoing), draw});
        }
        // Turns of -90, 0 and +90 are tried in that order; the stable sort leaves full ties in
        // stamp order.
        std::stable_sort(ranked.begin(), ranked.end(), [](const RANKED& a, const RANKED& b) {
            return a.turn != b.turn ? a.turn < b.turn : a.length < b.length;
        });
        for (std::size_t i = 0; i < ranked.size(); ++i) {
            candidates[i] = ranked[i].draw;
        }
    }
    for (const std::uint32_t draw : candidates) {
        if (!OverlapsLastDraw(draw, at)) {
            return draw;
        }
        // Out of this walk for good: Close frees it again, while a failed walk retires it.
        TakeOut(draw, STATE::kSetAside);
        setAside_.push_back(draw);
    }
    return std::nullopt;
}

// The last step's entry and the walk's start are no gap targets.
std::optional<CONNECTED_DBP_TREE::END_ITEM>
CONNECTED_DBP_TREE::NearestFreeEnd(lPOINT at, std::uint32_t maximum) {
    // Built on first need and rebuilt once more than half the items are dead: of 8 items, 4 dead
    // are tolerated and 6 force a rebuild.
    if (!nearestTreeBuilt_ || deadItems_ > treeItems_ / 2) {
        RebuildNearestTree();
    }
    const lPOINT previous = path_.back().entry;
    const BBNODE<END_ITEM>* nearest = FindNearestItem<END_ITEM>(
        nearestTree_, at, maximum, [&](const BBNODE<END_ITEM>& node, auto) {
            const lPOINT p = ItemPosition(node);
            return IsLive(node.item) && p != previous && p != start_;
        });
    if (nearest == nullptr) {
        return std::nullopt;
    }
    return nearest->item;
}

bool CONNECTED_DBP_TREE::AnyFreeEndAt(lPOINT at) const {
    const std::span<const END_POINT> ends =
        path_.empty() ? EndsAt(at) : EndsAtPathEnd(path_.front(), at);
    return std::any_of(ends.begin(), ends.end(),
                       [this](const END_POINT& end) { return states_[end.draw] == STATE::kFree; });
}

// The walk goes on from its start: the path runs the other way round and
// its end becomes the start.
void CONNECTED_DBP_TREE::ReverseWalk() {
    // Path A-B-C becomes C-B-A, so the walk continues at A and must now close at C. The edges
    // themselves are turned later, in Close.
    std::reverse(path_.begin(), path_.end());
    for (PATH_NODE& node : path_) {
        std::swap(node.entry, node.exit);
    }
    start_ = path_.front().entry;
    // Allows one reversal per walk, which keeps the loop from turning back and forth.
    reversed_ = true;
}

// Steps back to the last walked draw, setting aside what it leaves; false
// when nothing is left of the walk.
bool CONNECTED_DBP_TREE::BackOut() {
    do {
        if (path_.back().draw) {
            // Set without TakeOut, because the draw's tree items were counted dead when it was
            // stepped on or left out by a later rebuild.
            states_[*path_.back().draw] = STATE::kSetAside;
            setAside_.push_back(*path_.back().draw);
        }
        // A bridge goes together with the draw it led to: from draw, bridge, draw the last two
        // nodes are popped.
        path_.pop_back();
    } while (!path_.empty() && !path_.back().draw);
    return !path_.empty();
}

void CONNECTED_DBP_TREE::Close(std::vector<TRACED_CONTOUR>& out) {
    lPOLY_COLLECTOR builder;
    std::vector<DBP> walked;
    for (const PATH_NODE& node : path_) {
        lPOLY_EDGE edge = lPOLY_EDGE::Straight(node.entry, node.exit);
        if (node.draw) {
            edge = edges_[*node.draw];
            // Edges are stored in their own direction; the outline needs each to run from entry to
            // exit.
            if (edge.StartPoint() != node.entry) {
                edge.Reverse();
            }
            walked.push_back(draws_[*node.draw]);
            states_[*node.draw] = STATE::kGone;
        }
        builder.AddChainEdge(edge);
    }
    builder.CloseOutline();
    lPOLY contour = builder.ToPoly(kCleanContour);
    // Done before the contour is judged, so draws set aside become available to later walks even
    // when this contour is refused.
    for (const std::uint32_t draw : setAside_) {
        Insert(draw);
    }
    setAside_.clear();
    // Nothing is output here, yet the walked draws stay gone and are not traced again.
    if (lPOLY::IsDegenerate(&contour) || (accept_ && !accept_(walked, contour))) {
        return;
    }
    GroupListPtr groups(new lPOLYGROUP(std::move(contour)));
    bool plain = false;
    if (normalise) {
        GroupListPtr pieces = NormalizeGroup(*groups, {.distance = kNormaliseDistance}, &plain);
        // Without a result from the normalising, the contour goes out as built.
        if (pieces != nullptr) {
            RemoveDegenerateGroups(pieces);
            groups = std::move(pieces);
        }
    }
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        for (const lPOLY* poly = group->polys; poly != nullptr; poly = poly->next) {
            out.push_back({*poly, plain});
        }
    }
}

// True means one chain was dealt with, whether it closed, was refused or was given up; false means
// no free draw is left.
bool CONNECTED_DBP_TREE::NextContour(std::int32_t& smallestGap, lPOINT& openPoint,
                                     std::vector<TRACED_CONTOUR>& out) {
    // The index never has to move back: whatever a walk sets aside was free when it began, so it
    // lies beyond that walk's first draw.
    while (nextStart_ < draws_.size() && states_[nextStart_] != STATE::kFree) {
        ++nextStart_;
    }
    if (nextStart_ == draws_.size()) {
        return false;
    }
    const auto first = static_cast<std::uint32_t>(nextStart_);
    path_.clear();
    setAside_.clear();
    reversed_ = false;
    branched_ = false;
    start_ = EndOf(first, 0);
    std::uint32_t bestGap = kNoGap;
    lPOINT bestAt = start_;
    bool everLonger = false;
    Step(first, start_);
    for (;;) {
        const lPOINT at = path_.back().exit;
        if (at == start_) {
            Close(out);
            return true;
        }
        // Stays set after backing out. A draw that never found a continuation reports no gap.
        everLonger = everLonger || path_.size() > 1;
        if (const std::optional<std::uint32_t> next = ExactContinuation(at)) {
            Step(*next, at);
            continue;
        }
        // Searched without limit, so a gap beyond the tolerance can still be measured and
        // reported.
        const std::optional<END_ITEM> nearest = NearestFreeEnd(at, kNoGap);
        const std::uint32_t d = nearest ? at.DistanceTo(EndOf(nearest->draw, nearest->end).x,
                                                        EndOf(nearest->draw, nearest->end).y)
                                        : kNoGap;
        const bool bridgeable = tolerance_ > 0 && d <= static_cast<std::uint32_t>(tolerance_);
        // Before bridging, the walk turns round if its start still has an exact join, since exact
        // joins are used up before gaps.
        if (bridgeable && !reversed_ && AnyFreeEndAt(start_)) {
            ReverseWalk();
            continue;
        }
        if (bridgeable) {
            const lPOINT p = EndOf(nearest->draw, nearest->end);
            // The bridge is a node without a draw; Close makes it a straight edge.
            path_.push_back({std::nullopt, at, p});
            Step(nearest->draw, p);
            continue;
        }
        // Closing comes after bridging: with tolerance 10, a free end 8 away keeps the walk going
        // even if the start is only 3 away.
        const std::uint32_t toStart = at.DistanceTo(start_.x, start_.y);
        if (tolerance_ > 0 && toStart <= static_cast<std::uint32_t>(tolerance_)) {
            path_.push_back({std::nullopt, at, start_});
            Close(out);
            return true;
        }
        // A walk that began inside a plain chain tries its other way before
        // it gives up, so the chain's gap is measured between its two ends.
        if (!reversed_ && !branched_ && setAside_.empty() && AnyFreeEndAt(start_)) {
            ReverseWalk();
            continue;
        }
        // A closing gap counts as a gap that keeps the chain open.
        const std::uint32_t gap = std::min(d, everLonger ? toStart : kNoGap);
        if (gap < bestGap) {
            bestGap = gap;
            bestAt = at;
        }
        // After a step back the loop tries the earlier point again. What was left is set aside and
        // no longer a candidate, so the walk runs out of draws in the end.
        if (!BackOut()) {
            // The caller's value carries over between calls, so it ends as the smallest gap of all
            // failed chains; a negative value means none yet.
            if (everLonger && bestGap != kNoGap &&
                (smallestGap < 0 || bestGap < static_cast<std::uint32_t>(smallestGap))) {
                smallestGap = static_cast<std::int32_t>(
                    std::min<std::uint32_t>(bestGap, std::numeric_limits<std::int32_t>::max()));
                openPoint = bestAt;
            }
            for (const std::uint32_t draw : setAside_) {
                // Draws of a failed chain are retired rather than freed, so no later walk starts
                // from them or joins them.
                states_[draw] = STATE::kGone;
            }
            setAside_.clear();
            return true;
        }
    }
}

} // namespace kv
