#pragma once

#include "convert/fill_state.hpp"
#include "geometry/arcs/poly_edge.hpp"
#include "geometry/polygon/point_polygon_list.hpp"
#include "geometry/polygon/polygon_nesting.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <functional>

namespace kv {

// How a trace ends where the boundary stops.
enum class TRACE_MODE : int {
    // A gap shorter than the tolerance is bridged; else as CutBack.
    BridgeGaps = 0,
    // Cut back to where the trace last came back to its start.
    CutBack = 1,
    // Stored open as traced.
    KeepOpen = 2,
};

// The gap-mode option of the settings record.
inline constexpr int kGapOptionNoLimit = 0;
inline constexpr int kGapOptionTolerance = 1;
inline constexpr int kGapOptionKeepOpen = 2;

inline constexpr std::int32_t kNoOpenEnd = 0x7FFFFFFF;

// Where a trace stopped at a dead end.
enum OpenEndFlag : int {
    kNoOpenEndReported = 0,
    kOpenEndReported = 1,
    // Two or more vertices were dropped there.
    kOpenEndDroppedVertices = 2,
};

// One rebuild of polygons from the draws of 'F' D-codes: the fill run's
// options, the polygons found, what is being searched and what was seen.
struct POLYGON_REBUILD {
    explicit POLYGON_REBUILD(FILL_STATE& state) : fill(state) {}

    FILL_STATE& fill;
    POINT_POLYGON_LIST polygons;
    VERTEX_LIST vertices;
    std::int32_t polygonId = 0;
    // 0: every D-code of the id without a sub-number.
    std::int32_t dcodeNumber = 0;
    TRACE_MODE traceMode = TRACE_MODE::BridgeGaps;
    // A gap is bridged only when shorter than this.
    std::int32_t tolerance = 0x7FFFFFFF;
    bool polygonsFound = false;
    bool storedInSearch = false;
    bool fullCircleSeen = false;
    lPOINT openEnd{kNoOpenEnd, kNoOpenEnd};
    int openEndFlag = kNoOpenEndReported;
};

// Nesting that keeps polygons of one 'F' polygon id apart (the id words are
// D-code numbers), with the run's progress.
NESTING_OPTIONS RebuildNestingOptions(const POLYGON_REBUILD& rebuild);

// The trace mode and tolerance from the gap option (kGapOption…) and the
// run's gap tolerance; the found flag and the open-end report cleared.
void InitRebuildOptions(POLYGON_REBUILD& rebuild, int gapOption);

// Run on the polygons of one polygon id.
using RebuildStep = std::function<void(POINT_POLYGON_LIST&)>;

// The polygons of every 'F' polygon id in use, traced from the draws of the
// active layers: each D-code with a sub-number alone, then those without
// together. With a step, the frame (when given) joins each id's polygons,
// the step runs on them and they are freed; without one they are kept.
// True when anything was stored; with a frame and nothing found, the step
// runs once on the frame alone.
bool FindPolygonsOfFillIds(POLYGON_REBUILD& rebuild, const lRECT* frame, const RebuildStep& step);

// The closed (or, in KeepOpen, open) contours of the current id and D-code
// number added to the polygons; full circles become circles. With the
// rework option the traced draws and the circles are moved into the
// selection. True when anything was stored.
bool TracePolygonsOfCurrentId(POLYGON_REBUILD& rebuild);

// The arc's points from its stated start (its end, reversed) to the other
// end, one per step of 1.6 asin(tolerance / radius), a quarter turn when the
// tolerance reaches the radius, 1.5 degrees for fill style 12 or without a
// tolerance.
void AppendArcVertices(const lPOLY_EDGE& arc, bool forward, const FILL_STATE& state,
                       const std::function<void(lPOINT)>& vertex);

} // namespace kv
