/*
 * Finds where traces enter and leave the reach of pads, and turns those crossings into pieces or
 * points for a callback. BuildTraceCrossings walks the active layers; its region filter has
 * PrepareTraceReach set the reach for a region's D-code, and AddSegmentCrossings then tests each
 * straight trace or arc chord against the pads already in the search. The crossings of one trace
 * lie next to each other, ordered within each segment, and the runs map gives the index of the
 * first. WalkCrossingRun relies on that grouping when it reads one trace's crossings. Unsupported
 * shapes or arcs abort the whole pass after a message.
 */
#include "edit/pads/trace_crossings.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/action_loop.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "geometry/arcs/arc_segments.hpp"
#include "geometry/polygon/arc_chords.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace kv {

namespace {

// How the pass cuts arcs into chords.
ARC_CHORD_PARAMS TraceArcChords() {
    ARC_CHORD_PARAMS params;
    params.method = kChordByBoundedAngle;
    params.minChordLength = {4.0, kUnitsMil};
    params.desiredAngle = 10.0;
    return params;
}

// The direction order of a segment: along x when |dx| >= |dy|, else along y.
struct DIRECTION_ORDER {
    bool alongX = true;

    // Ties on the main axis are settled by the other coordinate, so two different points never
    // count as equal.
    bool Less(lPOINT a, lPOINT b) const {
        return alongX ? (a.x != b.x ? a.x < b.x : a.y < b.y) : (a.y != b.y ? a.y < b.y : a.x < b.x);
    }
};

// Swaps the ends in place, so the caller's segment may run against the direction in which it was
// drawn. From (10, 0) to (0, 5) the order is along x and the start becomes (0, 5). The differences
// are taken in 64 bits because they can exceed the range of a coordinate.
DIRECTION_ORDER OrderSegmentEndsByAxis(END_PTS& segment) {
    const std::int64_t dx = std::llabs(std::int64_t{segment.end.x} - segment.start.x);
    const std::int64_t dy = std::llabs(std::int64_t{segment.end.y} - segment.start.y);
    const DIRECTION_ORDER order{dx >= dy};
    if (order.Less(segment.end, segment.start)) {
        std::swap(segment.start, segment.end);
    }
    return order;
}

// The parameters come from the endless line through the segment and can lie outside 0 to 1;
// clamping keeps the point on the segment.
lPOINT PointAlong(lPOINT a, lPOINT b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {RoundToInt(a.x + t * (static_cast<double>(b.x) - a.x)),
            RoundToInt(a.y + t * (static_cast<double>(b.y) - a.y))};
}

// Whether the segment comes within the reach of the pad at centre.
bool SegmentMeetsReach(const PAD_REACH& reach, lPOINT centre, lPOINT a, lPOINT b) {
    if (PointInPadReach(reach, centre, a) || PointInPadReach(reach, centre, b)) {
        return true;
    }
    double t0 = 0;
    double t1 = 0;
    // The line's interval has to overlap 0 to 1 for the segment itself to be reached. A segment of
    // zero length has no direction, so for it only the end tests above count.
    return a != b && LineReachInterval(reach, centre, a, b, t0, t1) && t1 >= 0 && t0 <= 1;
}

// The offset turned from the trace's frame into board axes.
lPOINT OffsetAlong(lPOINT offset, lPOINT direction) {
    // The direction's cosine and sine are taken straight from its components, and a zero direction
    // means no turn. For direction (0, 5), the offset (3, 0) becomes (0, 3).
    const double length = std::hypot(static_cast<double>(direction.x), direction.y);
    const double c = length == 0 ? 1 : direction.x / length;
    const double s = length == 0 ? 0 : direction.y / length;
    return {RoundToInt(c * offset.x - s * offset.y), RoundToInt(s * offset.x + c * offset.y)};
}

bool NearPerAxis(lPOINT a, lPOINT b, double tolerance) {
    return std::abs(static_cast<double>(a.x) - b.x) <= tolerance &&
           std::abs(static_cast<double>(a.y) - b.y) <= tolerance;
}

// The point `distance` from the crossing towards the centre of its pad.
lPOINT BaseTowardsPad(const INT_P& crossing, double distance) {
    // The crossing must have a pad, and that pad must be a flash; the walk skips crossings without
    // a pad before it calls this.
    const lPOINT centre = static_cast<const FLASH_RECORD*>(crossing.pad)->point;
    const double dx = static_cast<double>(centre.x) - crossing.point.x;
    const double dy = static_cast<double>(centre.y) - crossing.point.y;
    const double length = std::hypot(dx, dy);
    if (length == 0) {
        return crossing.point;
    }
    return {RoundToInt(crossing.point.x + dx * distance / length),
            RoundToInt(crossing.point.y + dy * distance / length)};
}

} // namespace

// An odd width is rounded down: 7 gives 3.
std::int32_t HalfWidthOfDCode(std::uint32_t dcode) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(ShapeOfDCode(dcode).x) >> 1);
}

// Loads the search with what all crossings of this region depend on: the reach, the wider reach
// for marking, and the D-code. False makes the filter pass over the region without a message,
// while a rectangular or empty shape ends the pass.
bool PrepareTraceReach(CROSSING_SEARCH& search, const REGION& traces) {
    const DIX_DESC& record = BoardDCodes().Record(traces.dcode);
    const DC_SHAPE& shape = record.shape;
    if (shape.VisibleKind() == kShapeRect) {
        ReportError(kErrRectangularTraces);
        AbortOperation();
    }
    if (shape.VisibleKind() == kShapeEmpty) {
        ReportError(kErrUndefinedShape, static_cast<int>(record.number));
        AbortOperation();
    }
    if (shape.x == 0 || (shape.VisibleKind() != kShapeRound && shape.y == 0)) {
        return false;
    }
    if (!MakePadReach(search.pad, HalfWidthOfDCode(traces.dcode), search.reach)) {
        return false;
    }
    // The margin widens only the reach used to mark pads; crossings are still computed with the
    // plain reach.
    search.markReach =
        search.margin != 0 ? GrowPadReach(search.reach, search.margin) : search.reach;
    search.traceDcode = traces.dcode;
    return true;
}

// The segment is a copy, so ordering its ends leaves the board's trace alone. Crossings are
// collected pad by pad, sorted along the segment, and then reduced to the outer borders where
// reaches overlap.
void AddSegmentCrossings(CROSSING_SEARCH& search, END_PTS segment, ELEMENT_RECORD* trace) {
    const DIRECTION_ORDER order = OrderSegmentEndsByAxis(segment);
    const lPOINT a = segment.start;
    const lPOINT b = segment.end;
    const PAD_REACH& reach = search.reach;
    // The largest reach on either axis bounds the search window, so no pad is missed; the exact
    // tests follow per pad. Being 64 bits wide, it also keeps the window's limits from
    // overflowing.
    const std::int64_t r =
        std::max({search.markReach.reachX, search.markReach.reachY, reach.reachX, reach.reachY});
    // Entries before this index belong to earlier segments and must not be sorted or reclassified.
    const std::size_t first = search.crossings.size();
    bool inPad = false;
    // Pads whose reach holds the start: the segment begins that deep.
    int startsInside = 0;
    const auto add = [&](lPOINT point, const EDGE_RECORD& pad, CrossingKind kind) {
        search.crossings.push_back({point, a, b, trace, pad.element, search.traceDcode, kind});
    };
    const std::int64_t lowY = std::min(a.y, b.y) - r;
    const std::int64_t highY = std::max(a.y, b.y) + r;
    for (EDGE_RECORD& pad : search.pads.InXRange(std::min(a.x, b.x) - r, std::max(a.x, b.x) + r)) {
        const lPOINT centre = pad.start;
        if (pad.type != kEdgeRecordFlash || centre.y < lowY || centre.y > highY) {
            continue;
        }
        const bool aIn = PointInPadReach(reach, centre, a);
        const bool bIn = PointInPadReach(reach, centre, b);
        double t0 = 0;
        double t1 = 1;
        const bool line = a != b && LineReachInterval(reach, centre, a, b, t0, t1);
        bool reached = true;
        // With both ends in the reach of one pad there is no border to record here; the flag
        // settles the kinds after the loop.
        if (aIn && bIn) {
            inPad = true;
        } else if (aIn) {
            ++startsInside;
            // The start is inside, so only the far end of the interval is a border. If no interval
            // was found, the end itself serves as the crossing.
            add(line ? PointAlong(a, b, t1) : a, pad, kCrossingLeaves);
        } else if (bIn) {
            add(line ? PointAlong(a, b, t0) : b, pad, kCrossingEnters);
        } else if (line && t1 >= 0 && t0 <= 1) {
            add(PointAlong(a, b, t0), pad, kCrossingEnters);
            add(PointAlong(a, b, t1), pad, kCrossingLeaves);
        } else {
            // A pad that is met only within the margin gets marked as reached but adds no
            // crossing.
            reached = search.margin != 0 && SegmentMeetsReach(search.markReach, centre, a, b);
        }
        if (reached) {
            pad.state = kEdgeRecordReached;
        }
    }
    const auto added = search.crossings.begin() + static_cast<std::ptrdiff_t>(first);
    std::stable_sort(added, search.crossings.end(), [&order](const INT_P& p, const INT_P& q) {
        if (p.point != q.point) {
            return order.Less(p.point, q.point);
        }
        // At the same point leaving goes before entering. Where one reach ends exactly as the next
        // begins, the depth then drops to 0 before it rises again, and both crossings keep their
        // kind instead of turning into inner ones.
        return p.kind == kCrossingLeaves && q.kind != kCrossingLeaves;
    });
    // One pad's reach holds both ends, so every crossing with other pads is an inner one. If there
    // are none, a single inner entry without a pad is stored, so that the trace still has a run to
    // be found by.
    if (inPad) {
        if (added == search.crossings.end()) {
            search.crossings.push_back(
                {a, a, b, trace, nullptr, search.traceDcode, kCrossingInner});
        } else {
            std::for_each(added, search.crossings.end(), [](INT_P& p) { p.kind = kCrossingInner; });
        }
    } else {
        // Only the outermost entry and exit of overlapping reaches keep their kind.
        int depth = startsInside;
        for (auto it = added; it != search.crossings.end(); ++it) {
            if (it->kind == kCrossingEnters) {
                it->kind = depth++ > 0 ? kCrossingInner : kCrossingEnters;
            } else {
                depth = std::max(depth - 1, 0);
                it->kind = depth > 0 ? kCrossingInner : kCrossingLeaves;
            }
        }
    }
    // Counts segments, so an arc cut into chords can add more than one.
    if (first != search.crossings.size()) {
        ++search.segmentsWithCrossings;
    }
}

// Clears the results of an earlier pass but expects the pads to be in the search already. True
// when at least one crossing was found.
bool BuildTraceCrossings(CROSSING_SEARCH& search, const CROSSING_PASS& pass) {
    search.crossings.clear();
    search.runs.clear();
    search.segmentsWithCrossings = 0;
    // PrepareTraceReach stands last so that the search is set up only for regions that pass the
    // other tests. An unset trace filter accepts all straight and arc regions.
    const ActionRegionFilterScope filter([&search, &pass](REGION* region) {
        return (region->kind == kStraight || region->kind == kArc) &&
               (!pass.traceFilter || pass.traceFilter(*region)) &&
               PrepareTraceReach(search, *region);
    });
    KIND_ACTION_TABLE table{};
    table[kStraight] = [&search] {
        ELEMENT_RECORD* trace = Board().currentDbp.element;
        AddSegmentCrossings(search, static_cast<const STRAIGHT_RECORD*>(trace)->segment, trace);
        return ACT_KEEP;
    };
    table[kArc] = [&search, &pass] {
        if (!pass.linearise) {
            ReportError(kErrArcsNotSupported);
            AbortOperation();
        }
        ELEMENT_RECORD* trace = Board().currentDbp.element;
        lARC arc = static_cast<const ARC_RECORD*>(trace)->arc;
        // Works on a copy of the arc, so the stored record keeps its own form.
        arc.MakeAbsolute();
        std::vector<lPOINT> points;
        // The step is turned from radians into degrees and held to at most 90; a step that is not
        // positive is replaced by half a degree.
        const double step = ChordStepAngle(TraceArcChords(), arc.radius) * 180.0 / std::numbers::pi;
        SegmentArc(arc.start, arc.end, arc.centre, false, step > 0 ? std::min(step, 90.0) : 0.5,
                   points);
        lPOINT from = arc.start;
        // Each chord is searched as its own segment but carries the arc's record, so all chords of
        // an arc fall into one run.
        for (const lPOINT to : points) {
            AddSegmentCrossings(search, {from, to}, trace);
            from = to;
        }
        return ACT_KEEP;
    };
    if (!ForEachActiveLayer(table, {.areaFilter = pass.areaFilter, .banks = pass.banks})) {
        AbortOperation();
    }
    // Emplace ignores a trace that is already present, so each trace keeps the index of its first
    // crossing.
    for (std::size_t i = 0; i < search.crossings.size(); ++i) {
        search.runs.emplace(search.crossings[i].trace, i);
    }
    return !search.crossings.empty();
}

// The pointer leads into the crossings vector and is valid only until that is changed, as by the
// next build. Null means that the trace has no crossing.
const INT_P* FindCrossingRun(const CROSSING_SEARCH& search, const ELEMENT_RECORD* trace) {
    const auto at = search.runs.find(trace);
    return at == search.runs.end() ? nullptr : &search.crossings[at->second];
}

} // namespace kv

namespace kv {

// The index must be that of an existing crossing, normally the first of its trace. The result
// carries the index just past the run, where the next trace's crossings begin, and the number of
// pieces or points produced.
CROSSING_RUN_RESULT WalkCrossingRun(const CROSSING_SEARCH& search, std::size_t first,
                                    const CROSSING_WALK& walk,
                                    const std::function<void(const END_PTS&)>& callback) {
    const std::vector<INT_P>& all = search.crossings;
    std::size_t end = first;
    while (end < all.size() && all[end].trace == all[first].trace) {
        ++end;
    }
    CROSSING_RUN_RESULT result{end, 0};
    const lPOINT start = all[first].traceStart;
    const lPOINT finish = all[first].traceEnd;
    const lPOINT direction = finish - start;
    const auto hand = [&](lPOINT a, lPOINT b) {
        // In the outside mode a piece of zero length is counted but not handed over, so the count
        // can be higher than the number of calls.
        ++result.produced;
        if (a != b || walk.mode != kWalkOutsidePads) {
            callback({a, b});
        }
    };
    if (walk.mode == kWalkOutsidePads) {
        // 0.4 mil: a piece this close to both trace ends leaves it uncut.
        const double tolerance = 0.4 * UnitsPerMil();
        std::vector<END_PTS> pieces;
        // The walk begins as if outside. If the trace starts within a pad, its first outer
        // crossing is a leaving one, which moves the piece's start there without producing
        // anything. Otherwise, entering at 30 and leaving at 50 on a trace from 0 to 100 gives the
        // pieces 0 to 30 and 50 to 100.
        bool outside = true;
        lPOINT from = start;
        for (std::size_t i = first; i < end; ++i) {
            const INT_P& crossing = all[i];
            if (crossing.kind == kCrossingEnters && outside) {
                pieces.push_back({from, crossing.point});
                outside = false;
            } else if (crossing.kind == kCrossingLeaves) {
                from = crossing.point;
                outside = true;
            }
        }
        if (outside) {
            pieces.push_back({from, finish});
        }
        // A single piece that matches the whole trace means there is nothing to cut, so nothing is
        // handed over and the count stays 0.
        const bool uncut = pieces.size() == 1 && NearPerAxis(pieces[0].start, start, tolerance) &&
                           NearPerAxis(pieces[0].end, finish, tolerance);
        if (!uncut) {
            for (const END_PTS& piece : pieces) {
                hand(piece.start, piece.end);
            }
        }
        return result;
    }
    // The reach was built with the trace's half width, so the crossing lies outside the pad; going
    // back by that half width, plus the extra distance, leads towards the pad's edge.
    const double distance =
        static_cast<double>(HalfWidthOfDCode(all[first].traceDcode)) + walk.extraDistance;
    const lPOINT firstOffset = walk.hasOffsets ? OffsetAlong(walk.offsets[0], direction) : ORIGIN;
    const lPOINT secondOffset = walk.hasOffsets ? OffsetAlong(walk.offsets[1], direction) : ORIGIN;
    for (std::size_t i = first; i < end; ++i) {
        const INT_P& crossing = all[i];
        if (crossing.kind == kCrossingInner || crossing.pad == nullptr) {
            continue;
        }
        const bool leaving = crossing.kind == kCrossingLeaves;
        // Where a leaving crossing shares its point with the next one, only the next is used, so
        // touching reaches do not yield the same spot twice. With offsets both are kept, as they
        // may lead to different points.
        if (!walk.hasOffsets && leaving && i + 1 < end && all[i + 1].point == crossing.point) {
            continue;
        }
        const lPOINT base = BaseTowardsPad(crossing, distance);
        // The offset changes sign on entry so that it mirrors about the pad. On a trace along +x,
        // an offset of (5, 0) moves the point 5 units away from the pad on both sides.
        const lPOINT a = leaving ? base + firstOffset : base - firstOffset;
        if (walk.mode == kWalkOnePoint) {
            hand(a, a);
            continue;
        }
        const lPOINT b = leaving ? base + secondOffset : base - secondOffset;
        // Two equal points make no segment, and such a crossing is not counted either.
        if (a != b) {
            hand(a, b);
        }
    }
    return result;
}

} // namespace kv
