/*
 * Turns the draws of 'F' D-codes back into polygons. FindPolygonsOfFillIds goes through the
 * polygon ids in rising order and sets polygonId and dcodeNumber in the shared POLYGON_REBUILD;
 * TracePolygonsOfCurrentId then walks the draws that match these two, has TraceDrawContours chain
 * them and stores full circles separately. Results gather in rebuild.polygons, which is handed to
 * the step id by id or kept for the caller. InitRebuildOptions sets how gaps are treated and so
 * belongs before the search.
 */
#include "convert/polygon_rebuild.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_edges.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/guarded_layer_loops.hpp"
#include "convert/edge_end_trace.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/arc_chords.hpp"
#include "geometry/polygon/rebuild_progress.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The arc step of the finest fill style, and of a run without a tolerance.
constexpr double kFineArcStepDegrees = 1.5;
constexpr std::int32_t kFineArcStyle = 12;
constexpr double kArcStepFactor = 1.6;

// The D-codes one search of the rebuild takes.
bool InSearch(const POLYGON_REBUILD& rebuild, const REGION& region) {
    if (region.kind != kStraight && region.kind != kArc) {
        return false;
    }
    const DIX_DESC& record = BoardDCodes().Record(region.dcode);
    const DC_SHAPE& shape = record.shape;
    if (shape.kind != kShapePolygon || shape.x != rebuild.polygonId) {
        return false;
    }
    // A number picks that one D-code; 0 picks only those whose y, the sub-number, is 0, so a
    // D-code already searched alone is not traced a second time.
    return rebuild.dcodeNumber != 0
               ? static_cast<std::int32_t>(record.number) == rebuild.dcodeNumber
               : shape.y == 0;
}

using DrawVisitor = std::function<ACT_V(const lPOLY_EDGE& edge)>;

// Passes each matching draw to the visitor as an edge. The element itself is known only through
// Board().currentDbp during the call, and the verdict returned decides what the walk does with it.
void WalkSearchedDraws(const POLYGON_REBUILD& rebuild, const DrawVisitor& visit) {
    const ElementAction action = [&visit]() {
        return visit(MakeElementEdge(Board().currentDbp).edge);
    };
    ForEachActiveLayerOrAbort(
        rebuild.fill.loopAreaFilter, action, {}, action,
        [&rebuild](REGION* region) { return InSearch(rebuild, *region); }, 0);
}

bool IsFullCircleEdge(const lPOLY_EDGE& edge) {
    return edge.IsArc() && edge.IsFullCircle();
}

// The 'F' D-codes in use of the id, in number order.
std::vector<const DIX_DESC*> FDCodesOfId(std::int32_t id) {
    std::vector<const DIX_DESC*> found;
    DCODE_TABLE& table = BoardDCodes();
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        const DIX_DESC& record = *it.record;
        // Only straights and arcs count as use, the two kinds InSearch accepts.
        if (record.shape.kind == kShapePolygon && record.shape.x == id &&
            record.straightCount + record.arcCount != 0) {
            found.push_back(&record);
        }
    }
    std::sort(found.begin(), found.end(),
              [](const DIX_DESC* a, const DIX_DESC* b) { return a->number < b->number; });
    return found;
}

// The smallest polygon id in use above the given one.
std::optional<std::int32_t> NextFillId(std::optional<std::int32_t> above) {
    // One full pass over the table for each call, which needs no sorted list and meets an id
    // shared by several D-codes once: with ids 7, 3, 3 and 12, successive calls give 3, 7, 12 and
    // then nothing.
    std::optional<std::int32_t> next;
    DCODE_TABLE& table = BoardDCodes();
    DCODE_ITERATOR it;
    while (table.NextDCodeRecord(it)) {
        const DIX_DESC& record = *it.record;
        if (record.shape.kind == kShapePolygon && record.straightCount + record.arcCount != 0 &&
            (!above || record.shape.x > *above) && (!next || record.shape.x < *next)) {
            next = record.shape.x;
        }
    }
    return next;
}

void StoreFrame(POLYGON_REBUILD& rebuild, const lRECT& frame) {
    rebuild.vertices.Open(true);
    for (const lPOINT p : {lPOINT{frame.minx, frame.miny}, lPOINT{frame.maxx, frame.miny},
                           lPOINT{frame.maxx, frame.maxy}, lPOINT{frame.minx, frame.maxy}}) {
        rebuild.vertices.Append(p);
    }
    rebuild.vertices.StoreAsPolygon(rebuild.polygons, rebuild.dcodeNumber);
}

} // namespace

NESTING_OPTIONS RebuildNestingOptions(const POLYGON_REBUILD& rebuild) {
    NESTING_OPTIONS options;
    options.progress.show = rebuild.fill.showProgress;
    // The id words are D-code numbers, so D-codes 40 and 41 that both have x = 3 count as one
    // polygon id. An unknown number or another shape gives 0.
    options.polygonIdOf = [](std::int32_t number) {
        const DIX_DESC* record = BoardDCodes().FindDCode(number);
        return record != nullptr && record->shape.kind == kShapePolygon ? record->shape.x : 0;
    };
    return options;
}

void InitRebuildOptions(POLYGON_REBUILD& rebuild, int gapOption) {
    rebuild.polygonsFound = false;
    rebuild.openEndFlag = kNoOpenEndReported;
    // With kGapOptionTolerance, a gap tolerance of 50 bridges gaps below 50, while 0 means cutting
    // back; kGapOptionNoLimit bridges without a limit. The two modes that do not bridge leave
    // rebuild.tolerance untouched.
    if (gapOption == kGapOptionKeepOpen) {
        rebuild.traceMode = TRACE_MODE::KeepOpen;
    } else if (gapOption == kGapOptionTolerance && rebuild.fill.gapTolerance == 0) {
        rebuild.traceMode = TRACE_MODE::CutBack;
    } else {
        rebuild.traceMode = TRACE_MODE::BridgeGaps;
        rebuild.tolerance = gapOption == kGapOptionTolerance
                                ? rebuild.fill.gapTolerance
                                : std::numeric_limits<std::int32_t>::max();
    }
}

void AppendArcVertices(const lPOLY_EDGE& arc, bool forward, const FILL_STATE& state,
                       const std::function<void(lPOINT)>& vertex) {
    double step = kFineArcStepDegrees;
    if (state.style != kFineArcStyle && state.chordTolerance > 0) {
        // The asin is defined only up to a ratio of 1, hence the test against the radius. A
        // tolerance of 500 on a radius of 1000 gives asin 0.5 = 30 degrees and a step of 48.
        step = state.chordTolerance >= arc.radius
                   ? 90.0
                   : kArcStepFactor *
                         std::asin(static_cast<double>(state.chordTolerance) / arc.radius) * 180.0 /
                         std::numbers::pi;
    }
    lPOLY_EDGE edge = arc;
    if (!forward) {
        edge.Reverse();
    }
    ARC_CHORD_PARAMS params;
    params.method = kChordByAngle;
    params.chordAngle = step;
    // Each chord gives its start and the last end follows after the loop, so n chords make n + 1
    // vertices and no joint is repeated.
    lPOINT last = edge.StartPoint();
    ArcToChordsWithParams(edge, params, [&](const END_PTS& chord) {
        vertex(chord.start);
        last = chord.end;
    });
    vertex(last);
}

bool TracePolygonsOfCurrentId(POLYGON_REBUILD& rebuild) {
    rebuild.storedInSearch = false;
    rebuild.fullCircleSeen = false;
    std::vector<TRACED_DRAW> draws;
    WalkSearchedDraws(rebuild, [&](const lPOLY_EDGE& edge) {
        // A full circle has no free ends to chain, so it is kept out of the draws and handled in a
        // walk of its own below.
        if (IsFullCircleEdge(edge)) {
            rebuild.fullCircleSeen = true;
        } else {
            draws.push_back({Board().currentDbp, edge});
        }
        return ACT_KEEP;
    });
    if (!draws.empty()) {
        const TracedDrawSet stored = TraceDrawContours(rebuild, std::move(draws));
        if (rebuild.storedInSearch && (rebuild.fill.options & kFillRework) != 0) {
            // A second walk is needed because only now is it known which draws became part of a
            // stored contour; other draws, circles apart, stay where they are.
            WalkSearchedDraws(rebuild, [&stored](const lPOLY_EDGE& edge) {
                const DBP& current = Board().currentDbp;
                return IsFullCircleEdge(edge) || stored.contains({current.region, current.element})
                           ? ACT_CHANGED
                           : ACT_KEEP;
            });
            MergeBanks(kSelectedBank, kNewUnselectedBank, false, true);
            MergeBanks(kSelectedBank, kNewSelectedBank, false, true);
        }
    }
    if (rebuild.fullCircleSeen) {
        WalkSearchedDraws(rebuild, [&rebuild](const lPOLY_EDGE& edge) {
            if (IsFullCircleEdge(edge)) {
                rebuild.vertices.Open(true);
                AppendArcVertices(edge, true, rebuild.fill,
                                  [&rebuild](lPOINT p) { rebuild.vertices.Append(p); });
                // The store stands left of ||, so it runs even when something was stored before.
                rebuild.storedInSearch =
                    rebuild.vertices.StoreAsPolygon(rebuild.polygons, rebuild.dcodeNumber) ||
                    rebuild.storedInSearch;
            }
            return ACT_KEEP;
        });
    }
    return rebuild.storedInSearch;
}

bool FindPolygonsOfFillIds(POLYGON_REBUILD& rebuild, const lRECT* frame, const RebuildStep& step) {
    const REBUILD_PROGRESS progress{rebuild.fill.showProgress};
    rebuild.polygons.clear();
    bool any = false;
    std::optional<std::int32_t> id;
    while ((id = NextFillId(id))) {
        if (step) {
            rebuild.polygons.clear();
            progress.Announce(FormatString("Searching for polygons of ID = %d in layer %d", *id,
                                           Board().currentLayer));
        }
        rebuild.polygonId = *id;
        bool stored = false;
        // With D-codes 20 and 23 without a sub-number and 21 and 22 with one, there are three
        // searches: 21, 22, then 20 and 23 together under number 0.
        for (const DIX_DESC* record : FDCodesOfId(*id)) {
            if (record->shape.y != 0) {
                rebuild.dcodeNumber = static_cast<std::int32_t>(record->number);
                stored = TracePolygonsOfCurrentId(rebuild) || stored;
            }
        }
        rebuild.dcodeNumber = 0;
        stored = TracePolygonsOfCurrentId(rebuild) || stored;
        any = any || stored;
        if (stored && step) {
            if (frame != nullptr) {
                StoreFrame(rebuild, *frame);
            }
            step(rebuild.polygons);
            rebuild.polygons.clear();
        }
    }
    if (!any && frame != nullptr && step) {
        rebuild.dcodeNumber = 0;
        StoreFrame(rebuild, *frame);
        step(rebuild.polygons);
        rebuild.polygons.clear();
        any = true;
    }
    // Accumulates over calls until InitRebuildOptions clears it.
    rebuild.polygonsFound = rebuild.polygonsFound || any;
    return any;
}

} // namespace kv
