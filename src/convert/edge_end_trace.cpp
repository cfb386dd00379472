/*
 * Links straight and arc draws end to end into polygons. Each draw becomes two entries in one
 * array sorted by point, so the ends meeting at a point are found by binary search, and partner
 * indexes lead from one end of a draw to the other. A walk marks the draws it takes as used,
 * gathers vertices in the rebuild's shared list and stores them when no draw continues. At a dead
 * end the trace mode decides whether the chain stays open, is cut back to its last return to the
 * start, or jumps a gap smaller than the tolerance.
 */
#include "convert/edge_end_trace.hpp"

#include "convert/polygon_rebuild.hpp"
#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/rebuild_progress.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Set on both ends of a draw once a trace takes it or it drops out as a duplicate, and not cleared
// again, so a draw serves at most one polygon.
constexpr std::uint8_t kEndUsed = 0x01;
// Marks the draws of the running trace until Store turns the mark into kEndStored or clears it;
// both happen only with kFillRework.
constexpr std::uint8_t kEndInTrace = 0x02;
constexpr std::uint8_t kEndStored = 0x08;
constexpr std::uint8_t kEndArc = 0x10;

// One end of a straight or arc draw.
struct EDGE_END {
    lPOINT point;
    lPOINT other;
    std::int32_t draw;
    // Index into the sorted array of ends, not into the draws; it holds only as long as that array
    // keeps its order.
    std::int32_t partner = -1;
    std::uint8_t flags = 0;
    // The draw's first end: an arc runs its stored way from here.
    bool first;

    bool IsArc() const { return (flags & kEndArc) != 0; }
    bool Unused() const { return (flags & kEndUsed) == 0; }
};

std::int32_t RoundedDistance(lPOINT a, lPOINT b) {
    return PointLength({b.x - a.x, b.y - a.y});
}

// The point where the lines of two straight edges meet, when it lies on
// one of them.
std::optional<lPOINT> EdgeLinesMeetingPoint(END_PTS a, END_PTS b) {
    const double ax = ExactDifference(a.end.x, a.start.x);
    const double ay = ExactDifference(a.end.y, a.start.y);
    const double bx = ExactDifference(b.end.x, b.start.x);
    const double by = ExactDifference(b.end.y, b.start.y);
    const double cross = ax * by - ay * bx;
    if (cross == 0) {
        return std::nullopt;
    }
    const double wx = ExactDifference(b.start.x, a.start.x);
    const double wy = ExactDifference(b.start.y, a.start.y);
    const double t = (wx * by - wy * bx) / cross;
    const double u = (wx * ay - wy * ax) / cross;
    if ((t < 0 || t > 1) && (u < 0 || u > 1)) {
        return std::nullopt;
    }
    return RoundPoint({a.start.x + t * ax, a.start.y + t * ay});
}

// The trace of one id's draws: the sorted edge ends and the walk over them.
class EDGE_END_TRACER {
public:
    EDGE_END_TRACER(POLYGON_REBUILD& rebuild, std::vector<TRACED_DRAW> draws)
        : rebuild_(rebuild), draws_(std::move(draws)), progress_{rebuild.fill.showProgress} {
        ends_.reserve(draws_.size() * 2);
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(draws_.size()); ++i) {
            const lPOLY_EDGE& edge = draws_[static_cast<std::size_t>(i)].edge;
            const std::uint8_t arc = edge.IsArc() ? kEndArc : 0;
            ends_.push_back({edge.StartPoint(), edge.EndPoint(), i, -1, arc, true});
            ends_.push_back({edge.EndPoint(), edge.StartPoint(), i, -1, arc, false});
        }
        // The point must be the first key, because RangeAt searches on it. The further keys put
        // copies of a straight draw side by side for DropDuplicates, in the same draw order at
        // both of their points.
        std::sort(ends_.begin(), ends_.end(), [](const EDGE_END& a, const EDGE_END& b) {
            if (a.point != b.point) {
                return PointLess(a.point, b.point);
            }
            if (a.other != b.other) {
                return PointLess(a.other, b.other);
            }
            if (a.IsArc() != b.IsArc()) {
                return !a.IsArc();
            }
            return a.draw != b.draw ? a.draw < b.draw : a.first;
        });
        // Partners can be linked only after the sort, which moves the ends. The first pass notes
        // where each draw's first end landed; the second joins it with the other end in both
        // directions.
        std::vector<std::int32_t> firstEnd(draws_.size());
        for (std::int32_t i = 0; i < Size(); ++i) {
            if (ends_[Index(i)].first) {
                firstEnd[static_cast<std::size_t>(ends_[Index(i)].draw)] = i;
            }
        }
        for (std::int32_t i = 0; i < Size(); ++i) {
            EDGE_END& end = ends_[Index(i)];
            if (!end.first) {
                end.partner = firstEnd[static_cast<std::size_t>(end.draw)];
                ends_[Index(end.partner)].partner = i;
            }
        }
    }

    // A draw drawn twice, either way, drops out with its copy.
    void DropDuplicates() {
        for (std::int32_t i = 0; i + 1 < Size(); ++i) {
            if (SameDrawEnd(ends_[Index(i)], ends_[Index(i + 1)])) {
                ends_[Index(i)].flags |= kEndUsed;
                ends_[Index(i + 1)].flags |= kEndUsed;
                // Steps over the copy as well, so that a third one is not paired with it: of three
                // equal straight draws one survives, and it is the same one at both points.
                ++i;
            }
        }
    }

    void TraceAll() {
        if (rebuild_.traceMode == TRACE_MODE::KeepOpen) {
            // Loose ends go first so that an open chain is walked from one end to the other
            // instead of being entered in its middle and stored in two parts. What then remains
            // has no loose end.
            StartWhere([this](std::int32_t i) { return OthersAt(i) == 0; });
        } else {
            // Points where three or more unused ends meet go first, then those where two meet. A
            // walk begun at a loose end could never come back to its start, so cutting back would
            // discard everything it had used up, loops included.
            StartWhere([this](std::int32_t i) { return OthersAt(i) > 1; });
            StartWhere([this](std::int32_t i) { return OthersAt(i) > 0; });
        }
        // After the two passes above only draws with no unused neighbour at either end are left
        // here.
        StartWhere([](std::int32_t) { return true; });
    }

    // The draws of the stored polygons.
    TracedDrawSet StoredDraws() const {
        // Stays empty unless the kFillRework option is on, since Store sets kEndStored only then.
        TracedDrawSet stored;
        for (const EDGE_END& end : ends_) {
            if ((end.flags & kEndStored) != 0) {
                const DBP& element = draws_[static_cast<std::size_t>(end.draw)].element;
                stored.insert({element.region, element.element});
            }
        }
        return stored;
    }

private:
    std::int32_t Size() const { return static_cast<std::int32_t>(ends_.size()); }
    static std::size_t Index(std::int32_t i) { return static_cast<std::size_t>(i); }
    EDGE_END& End(std::int32_t i) { return ends_[Index(i)]; }
    const lPOLY_EDGE& EdgeOf(std::int32_t i) const {
        return draws_[static_cast<std::size_t>(ends_[Index(i)].draw)].edge;
    }

    bool SameDrawEnd(const EDGE_END& a, const EDGE_END& b) const {
        if (a.point != b.point || a.other != b.other || a.IsArc() != b.IsArc()) {
            return false;
        }
        if (!a.IsArc()) {
            return true;
        }
        const lPOLY_EDGE& x = draws_[static_cast<std::size_t>(a.draw)].edge;
        const lPOLY_EDGE& y = draws_[static_cast<std::size_t>(b.draw)].edge;
        // Centre and radius do not tell apart the two halves of one circle: between (-5,0) and
        // (5,0) about (0,0) both halves agree in them, and only the midpoints (0,5) and (0,-5)
        // differ.
        return x.centre == y.centre && x.radius == y.radius && x.MidPoint() == y.MidPoint();
    }

    // The ends at the point, found by binary search.
    std::pair<std::int32_t, std::int32_t> RangeAt(lPOINT p) const {
        const auto low = std::partition_point(
            ends_.begin(), ends_.end(), [p](const EDGE_END& e) { return PointLess(e.point, p); });
        const auto high =
            std::partition_point(low, ends_.end(), [p](const EDGE_END& e) { return e.point == p; });
        return {static_cast<std::int32_t>(low - ends_.begin()),
                static_cast<std::int32_t>(high - ends_.begin())};
    }

    std::vector<std::int32_t> UnusedAt(lPOINT p, std::int32_t except = -1) const {
        std::vector<std::int32_t> found;
        const auto [low, high] = RangeAt(p);
        for (std::int32_t i = low; i < high; ++i) {
            if (i != except && ends_[Index(i)].Unused()) {
                found.push_back(i);
            }
        }
        return found;
    }

    // Counts unused ends only, so the result falls as traces use up draws. The partner is counted
    // too when it lies on the same point.
    std::int32_t OthersAt(std::int32_t i) const {
        return static_cast<std::int32_t>(UnusedAt(ends_[Index(i)].point, i).size());
    }

    template <typename Test>
    void StartWhere(Test&& test) {
        // The test runs anew for each end, after the traces started before it, and so sees the
        // ends they have used.
        for (std::int32_t i = 0; i < Size(); ++i) {
            if (End(i).Unused() && test(i)) {
                TraceFrom(i);
            }
        }
    }

    void Append(lPOINT p) {
        if (p == firstPoint_) {
            // Taken before the append, so cutting back to it drops this second copy of the start
            // and what follows: after S, A, B the return to S gives 3, which leaves S, A, B. The
            // first vertex of a trace gives 0.
            lastReturn_ = rebuild_.vertices.Count();
        }
        rebuild_.vertices.Append(p);
    }

    // The end's point, or an arc's points up to its far end.
    void AppendEnd(std::int32_t i) {
        if (!End(i).IsArc()) {
            Append(End(i).point);
            return;
        }
        std::vector<lPOINT> points;
        AppendArcVertices(EdgeOf(i), End(i).first, rebuild_.fill,
                          [&points](lPOINT p) { points.push_back(p); });
        // The far end is left out because the next end taken at that point appends it; on closing
        // it equals the first vertex. Callers that stop at a far end must append it themselves.
        points.pop_back();
        for (const lPOINT p : points) {
            Append(p);
        }
    }

    void Take(std::int32_t i) {
        for (const std::int32_t k : {i, End(i).partner}) {
            End(k).flags |= kEndUsed | kEndInTrace;
        }
    }

    END_PTS StraightOf(std::int32_t i) const {
        return {ends_[Index(i)].point, ends_[Index(i)].other};
    }

    void Store() {
        // A trace may store nothing, so the result is gathered with "or": one success in the
        // search is enough to set storedInSearch.
        const bool stored =
            rebuild_.vertices.StoreAsPolygon(rebuild_.polygons, rebuild_.dcodeNumber);
        rebuild_.storedInSearch = rebuild_.storedInSearch || stored;
        if ((rebuild_.fill.options & kFillRework) == 0) {
            return;
        }
        for (EDGE_END& end : ends_) {
            if ((end.flags & kEndInTrace) != 0) {
                // Cleared even when nothing was stored; otherwise the next polygon stored would
                // claim these draws too.
                end.flags = static_cast<std::uint8_t>(end.flags & ~kEndInTrace);
                if (stored) {
                    end.flags |= kEndStored;
                }
            }
        }
    }

    void ReportOpenEnd(lPOINT p, std::int32_t dropped) {
        // A dead end that cost two or more vertices is final. Until one occurs, each later dead
        // end replaces the point reported before.
        if (rebuild_.openEndFlag == kOpenEndDroppedVertices) {
            return;
        }
        rebuild_.openEnd = p;
        rebuild_.openEndFlag = dropped >= 2 ? kOpenEndDroppedVertices : kOpenEndReported;
    }

    void CutBack(lPOINT deadEnd) {
        // Counted before the truncation. For a walk S, A, B, S, C that ends dead at D, five
        // vertices are held and lastReturn_ is 3, so two are dropped and S, A, B is stored.
        const std::int32_t dropped = rebuild_.vertices.Count() - lastReturn_;
        rebuild_.vertices.TruncateTo(lastReturn_);
        Store();
        ReportOpenEnd(deadEnd, dropped);
    }

    // An unused end alone at its point, nearer than the bound, which
    // becomes its distance.
    std::optional<std::int32_t> NearestFreeEnd(lPOINT p, std::int32_t& bound) const {
        // Searches outwards from p's place in the sorted array, first upwards, then downwards.
        // Ends at p itself are left out; the caller has already found none unused there.
        std::optional<std::int32_t> best;
        const auto [low, high] = RangeAt(p);
        const auto consider = [&](std::int32_t i) {
            const EDGE_END& end = ends_[Index(i)];
            const std::int64_t dx = std::int64_t{end.point.x} - p.x;
            // Stops this direction once the x distance alone reaches the bound, which relies on
            // the ends being sorted by x first. The bound shrinks with each find, so the search
            // narrows as it goes.
            if (dx * dx >= std::int64_t{bound} * bound && bound != 0) {
                return false;
            }
            if (end.Unused() && OthersAt(i) == 0) {
                const std::int32_t d = RoundedDistance(p, end.point);
                // Strictly nearer, so a gap equal to the tolerance is not bridged, and of two
                // equally near ends the first one met stays.
                if (d < bound) {
                    bound = d;
                    best = i;
                }
            }
            return true;
        };
        for (std::int32_t i = high; i < Size() && consider(i); ++i) {
        }
        for (std::int32_t i = low - 1; i >= 0 && consider(i); --i) {
        }
        return best;
    }

    // Bridges the gap at the dead end p; false when the trace is done.
    bool BridgeGap(std::int32_t arrived, lPOINT p, std::int32_t& next) {
        std::int32_t bound = rebuild_.tolerance;
        const std::optional<std::int32_t> free = NearestFreeEnd(p, bound);
        // The bound is by now the distance of the free end, if one was found, so the start wins
        // only when strictly nearer: with a free end at 6, a start at 5 closes the chain and a
        // start at 6 does not. A trace still on its first draw cannot close on itself.
        const bool closesAtStart = firstEdge_ != arrived && RoundedDistance(p, firstPoint_) < bound;
        if (closesAtStart) {
            const bool straight = !End(arrived).IsArc() && !End(firstEdge_).IsArc();
            const std::optional<lPOINT> meeting =
                straight ? EdgeLinesMeetingPoint({End(arrived).point, p}, StraightOf(firstEdge_))
                         : std::nullopt;
            if (meeting) {
                std::vector<lPOINT> points = rebuild_.vertices.Points();
                // The meeting point stands for both the dead end and the first vertex, so the last
                // and first draws are lengthened or shortened to a common corner and no extra side
                // appears. The vertices are copied first because the list is opened anew.
                points.front() = *meeting;
                rebuild_.vertices.Open(true);
                for (const lPOINT q : points) {
                    rebuild_.vertices.Append(q);
                }
            } else {
                // Without a usable meeting point p stays a vertex of its own, and the side from it
                // back to the start spans the gap.
                Append(p);
            }
            Store();
            return false;
        }
        if (!free) {
            CutBack(p);
            return false;
        }
        const bool straight = !End(arrived).IsArc() && !End(*free).IsArc();
        const std::optional<lPOINT> meeting =
            straight ? EdgeLinesMeetingPoint({End(arrived).point, p}, StraightOf(*free))
                     : std::nullopt;
        if (meeting) {
            // One corner replaces both p and the free end's point, so AppendEnd is not called
            // here; it would add the free end's point as well.
            Append(*meeting);
            Take(*free);
        } else {
            Append(p);
            AppendEnd(*free);
            Take(*free);
        }
        next = *free;
        return true;
    }

    // Among the unused ends at p, the one turning least from the way the
    // trace came; on an equal turn the longer. Ends whose far point meets
    // further draws first.
    std::int32_t ChooseContinuation(lPOINT p, const std::vector<std::int32_t>& candidates) {
        // p has not been appended yet, so the last vertex is the one before it. After an arc that
        // is its last inner vertex, which gives the direction of the arc's final stretch.
        const lPOINT back = rebuild_.vertices.Points().back();
        const std::uint32_t backAngle = PseudoAngle(back.x - p.x, back.y - p.y);
        // The first round skips draws that would run straight into a dead end; the second takes
        // any. As bestTurn starts at -1, the second round finds one whenever there are candidates,
        // and the list must not be empty.
        for (const bool connectedOnly : {true, false}) {
            std::int32_t best = -1;
            std::int64_t bestTurn = -1;
            std::int32_t bestLength = 0;
            for (const std::int32_t i : candidates) {
                const EDGE_END& end = End(i);
                if (connectedOnly && UnusedAt(end.other, end.partner).empty()) {
                    continue;
                }
                // An arc is judged by the direction of its chord, not by its tangent at p.
                const std::uint32_t angle = PseudoAngle(end.other.x - p.x, end.other.y - p.y);
                // Measured from the way back, so the largest value is the straightest way on. The
                // unsigned difference wraps and is then read as signed: from 0x10000000 to
                // 0xF0000000 it is 0xE0000000, read as -0x20000000, a turn of 0x20000000.
                const std::int64_t turn =
                    std::llabs(std::int64_t{static_cast<std::int32_t>(angle - backAngle)});
                const std::int32_t length = RoundedDistance(p, end.other);
                if (turn > bestTurn || (turn == bestTurn && length > bestLength)) {
                    best = i;
                    bestTurn = turn;
                    bestLength = length;
                }
            }
            if (best >= 0) {
                return best;
            }
        }
        return candidates.front();
    }

    void TraceFrom(std::int32_t start) {
        progress_.Countdown("Searching for polygons", ++traces_);
        rebuild_.vertices.Open(true);
        firstPoint_ = End(start).point;
        firstEdge_ = start;
        // Both the start point and this must be set before AppendEnd, whose Append compares
        // against the one and updates the other.
        lastReturn_ = 0;
        AppendEnd(start);
        Take(start);
        std::int32_t current = start;
        for (;;) {
            // The far end of the draw just taken. Each round either takes an unused draw or ends
            // the trace, so the loop terminates.
            const lPOINT p = End(End(current).partner).point;
            const std::vector<std::int32_t> unused = UnusedAt(p);
            if (unused.empty()) {
                // Tested only when nothing unused is left at p, so a walk passes through its own
                // start as long as draws remain there, and one polygon can hold several loops.
                if (p == firstPoint_) {
                    Store();
                    return;
                }
                if (rebuild_.traceMode == TRACE_MODE::KeepOpen) {
                    // No further end will add this last point, so it is appended here.
                    Append(p);
                    Store();
                    return;
                }
                if (rebuild_.traceMode == TRACE_MODE::CutBack) {
                    CutBack(p);
                    return;
                }
                // The first argument is a copy, so writing the new end into current does not
                // disturb the arrival. On success the walk goes on from the far end of the draw
                // across the gap.
                if (!BridgeGap(current, p, current)) {
                    return;
                }
                continue;
            }
            const std::int32_t next =
                unused.size() == 1 ? unused[0] : ChooseContinuation(p, unused);
            AppendEnd(next);
            Take(next);
            current = next;
        }
    }

    // Held by reference and filled in as the trace runs: vertices, polygons and the open end
    // report all go there, so it must outlive the tracer.
    POLYGON_REBUILD& rebuild_;
    std::vector<TRACED_DRAW> draws_;
    std::vector<EDGE_END> ends_;
    REBUILD_PROGRESS progress_;
    std::int32_t traces_ = 0;
    lPOINT firstPoint_{0, 0};
    std::int32_t firstEdge_ = -1;
    std::int32_t lastReturn_ = 0;
};

} // namespace

TracedDrawSet TraceDrawContours(POLYGON_REBUILD& rebuild, std::vector<TRACED_DRAW> draws) {
    EDGE_END_TRACER tracer(rebuild, std::move(draws));
    // Has to come before TraceAll, because dropped draws are kept out of the walk only by their
    // used flags.
    if ((rebuild.fill.options & kFillDropDuplicateDraws) != 0) {
        tracer.DropDuplicates();
    }
    tracer.TraceAll();
    return tracer.StoredDraws();
}

} // namespace kv
