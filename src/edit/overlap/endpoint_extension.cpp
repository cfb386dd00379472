/*
 * Lengthens traces so that ends of separate chains lying within a reach meet in one point. Traces
 * that already touch are first joined into chains, then the ends are swept in x order for partners
 * from other chains. Lines at an angle meet at their intersection, while nearly parallel ones have
 * one end moved onto the other. Each connection joins the two chains, which keeps later steps of
 * the sweep from connecting them again.
 */
#include "edit/overlap/endpoint_extension.hpp"

#include "geometry/measures/intersections.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/primitives/rect.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace kv {

namespace {

// 0x2222222 of a full turn of 2^32: three degrees.
constexpr double kParallelTurn = 0x2222222 / 4294967296.0 * 2.0 * std::numbers::pi;

// Chains as a forest: each trace names one whose chain it belongs to.
class TRACE_CHAINS {
public:
    explicit TRACE_CHAINS(std::size_t count) : parent_(count) {
        std::iota(parent_.begin(), parent_.end(), std::size_t{0});
    }
    std::size_t Of(std::size_t trace) {
        while (parent_[trace] != trace) {
            // Hangs the trace on its grandparent on the way up, which shortens later searches:
            // with 0 under 1 and 1 under 2, Of(0) leaves 0 directly under 2.
            parent_[trace] = parent_[parent_[trace]];
            trace = parent_[trace];
        }
        return trace;
    }
    void Join(std::size_t a, std::size_t b) { parent_[Of(a)] = Of(b); }

private:
    std::vector<std::size_t> parent_;
};

lPOINT& EndOf(TRACE_ENDS& trace, int which) {
    return which == 0 ? trace.start : trace.end;
}

// The angle between the two lines, 0 to a quarter turn.
double LineAngle(const DPOINT& a, const DPOINT& b) {
    double d = std::fabs(std::atan2(a.y, a.x) - std::atan2(b.y, b.x));
    // Opposite directions count as parallel: 179 and -179 degrees differ by 358, which leaves 178
    // here and 2 below.
    d = std::fmod(d, std::numbers::pi);
    return std::min(d, std::numbers::pi - d);
}

DPOINT Towards(lPOINT from, lPOINT to) {
    // The subtraction is done in double, since the difference of two 32-bit coordinates may not
    // fit in 32 bits.
    return {static_cast<double>(to.x) - from.x, static_cast<double>(to.y) - from.y};
}

lPOINT Rounded(const DPOINT& p) {
    return {static_cast<std::int32_t>(std::lround(p.x)),
            static_cast<std::int32_t>(std::lround(p.y))};
}

void JoinTouchingTraces(const std::vector<TRACE_ENDS>& traces, TRACE_CHAINS& chains) {
    std::vector<std::size_t> order(traces.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<lRECT> boxes;
    boxes.reserve(traces.size());
    for (const TRACE_ENDS& t : traces) {
        boxes.push_back({std::min(t.start.x, t.end.x), std::min(t.start.y, t.end.y),
                         std::max(t.start.x, t.end.x), std::max(t.start.y, t.end.y)});
    }
    std::ranges::sort(order, {}, [&boxes](std::size_t i) { return boxes[i].minx; });
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t a = order[k];
        // The boxes are in order of their left edges, so the first one starting right of this box
        // ends the search.
        for (std::size_t m = k + 1; m < order.size() && boxes[order[m]].minx <= boxes[a].maxx;
             ++m) {
            const std::size_t b = order[m];
            if (!boxes[a].IsDisjoint(boxes[b]) &&
                SegmentsIntersect({traces[a].start, traces[a].end},
                                  {traces[b].start, traces[b].end})) {
                chains.Join(a, b);
            }
        }
    }
}

} // namespace

std::vector<bool> ExtendTracesAtEndpoints(std::vector<TRACE_ENDS>& traces, std::int64_t reach) {
    std::vector<bool> changed(traces.size(), false);
    TRACE_CHAINS chains(traces.size());
    JoinTouchingTraces(traces, chains);
    // The ends by x, for the search within the reach.
    std::vector<std::size_t> ends(2 * traces.size());
    std::iota(ends.begin(), ends.end(), std::size_t{0});
    const auto pointOf = [&traces](std::size_t end) {
        // Ends are numbered two per trace: number 5 is trace 2, which 0, so its start would be 4
        // and its end is 5.
        return EndOf(traces[end / 2], static_cast<int>(end % 2));
    };
    std::ranges::sort(ends, PointLess, pointOf);
    // A copy of the places as sorted. The sweep moves ends, and its stop by x would fail on
    // coordinates no longer in order.
    const std::vector<lPOINT> points = [&] {
        std::vector<lPOINT> at;
        for (const std::size_t end : ends) {
            at.push_back(pointOf(end));
        }
        return at;
    }();
    for (std::size_t k = 0; k < ends.size(); ++k) {
        const std::size_t a = ends[k] / 2;
        TRACE_ENDS& first = traces[a];
        lPOINT& e = EndOf(first, static_cast<int>(ends[k] % 2));
        const lPOINT otherA = &e == &first.start ? first.end : first.start;
        // A trace without length has no direction to extend in.
        if (otherA == e) {
            continue;
        }
        for (std::size_t m = k + 1;
             m < ends.size() && std::int64_t{points[m].x} - points[k].x <= reach; ++m) {
            const std::size_t b = ends[m] / 2;
            if (chains.Of(a) == chains.Of(b) ||
                std::llabs(std::int64_t{points[m].y} - points[k].y) > reach) {
                continue;
            }
            TRACE_ENDS& second = traces[b];
            lPOINT& f = EndOf(second, static_cast<int>(ends[m] % 2));
            const lPOINT otherB = &f == &second.start ? second.end : second.start;
            if (otherB == f ||
                std::hypot(Towards(e, f).x, Towards(e, f).y) > static_cast<double>(reach)) {
                continue;
            }
            const DPOINT da = Towards(otherA, e);
            const DPOINT db = Towards(otherB, f);
            if (LineAngle(da, db) <= kParallelTurn) {
                const DPOINT gap = Towards(e, f);
                // A negative product means that f lies behind e, so moving e there would shorten
                // the trace.
                if (gap.x * da.x + gap.y * da.y < 0.0 || e == f) {
                    continue;
                }
                e = f;
                changed[a] = true;
            } else {
                // e + s da meets f + u db; both beyond their ends: s, u >= 0.
                const double det = da.x * db.y - da.y * db.x;
                const DPOINT gap = Towards(e, f);
                // For a from (0, 0) to (10, 0) and b from (14, -10) to (14, -3), gap is (4, -3)
                // and det 70, so s is 0.4, u about 0.43 and the meeting point (14, 0). The angle
                // test above keeps det from being zero.
                const double s = (gap.x * db.y - gap.y * db.x) / det;
                const double u = (gap.x * da.y - gap.y * da.x) / det;
                if (s < 0.0 || u < 0.0) {
                    continue;
                }
                const lPOINT x = Rounded({e.x + s * da.x, e.y + s * da.y});
                // Compared before e and f are overwritten, so an end already at the meeting point
                // does not mark its trace as changed.
                changed[a] = changed[a] || x != e;
                changed[b] = changed[b] || x != f;
                e = x;
                f = x;
            }
            // The first partner that fits in x order is taken, and the search for this end stops.
            chains.Join(a, b);
            break;
        }
    }
    return changed;
}

} // namespace kv
