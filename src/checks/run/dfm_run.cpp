/*
 * Carries out the bookkeeping of a DFM run: findings come in as points or segments, are dropped
 * when a blankout masks them, and otherwise become markers. Each accepted finding passes through
 * Record, which stamps the second layer, files it under its category, appends it to the job's list
 * and charges the error budget. Segment findings can also be drawn as traces in a marker layer,
 * which needs BeginMarkerLayer before and EndMarkerLayer after the checks of a copper layer.
 */
#include "checks/run/dfm_run.hpp"

#include "board/dcodes/dcode_generation.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/store/board_storage.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/layer_types.hpp"
#include "foundation/text/format.hpp"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr std::uint32_t kNoMarkerDCode = kNoDCode;
// The width of the marker layers' traces, and the first D-code tried for it.
constexpr std::int32_t kMarkerTraceWidth = 5000;
constexpr std::int32_t kMarkerDCodeStart = 10;
// Growth of a segment finding's area; a point finding's grows by the swell.
constexpr std::int32_t kSegmentAreaGrowth = 80;
constexpr std::uint8_t kMarkerLayerType = 33;
constexpr int kLastLayer = 255;

bool IsThroughDrillType(int type) {
    return type == 2 || type == 135;
}

// Takes the set by value, so the caller's set keeps its members.
SET_OF_SMALL_INTS Filtered(SET_OF_SMALL_INTS set, bool (*keep)(int)) {
    set.Filter(keep);
    return set;
}

} // namespace

// scope_ is initialized before the body runs, so Board() and BoardDCodes() below already refer to
// this run's job.
DFM_RUN::DFM_RUN(Job& runJob, const DFM_RULES& runRules, const SET_OF_SMALL_INTS& runLayers)
    : job(runJob), rules(runRules), layers(runLayers), scope_(runJob),
      errorsLeft_(runRules.errorBudget), blankouts_(BuildBlankoutIndex(runJob.blankouts)),
      markerDCode_(kNoMarkerDCode) {
    // Both sets are subsets of the requested layers, so a drill or soldermask layer that was not
    // asked for takes no part.
    drillLayers = Filtered(layers, IsDrillLayer);
    soldermaskLayers = Filtered(layers, IsSoldermaskLayer);
    if (rules.markerLayers &&
        SetPolygonDCodeForWidth(BoardDCodes(), kMarkerDCodeStart, 0, kMarkerTraceWidth)) {
        const BOARD_DATABASE& board = Board();
        const std::int32_t highest = std::max(board.banks[kUnselectedBank].highestUsedLayer,
                                              board.banks[kSelectedBank].highestUsedLayer);
        // One layer stays free above the highest used one: with 12 in use the markers start in 14.
        // The test below allows at most 253 in use, which gives 255; from 254 on, the D-code stays
        // unset and nothing is drawn.
        markerLayer_ = highest + 2;
        if (highest + 1 < kLastLayer) {
            markerDCode_ = BoardDCodes().polygonDCodes[0];
        }
    }
    // The index by category belongs to the job and outlives a run, so findings of an earlier run
    // must go before new ones are filed.
    DfmViolationsByCategory(job).categories.clear();
}

// The category index has to read the marker before it is moved into the job's list. The budget is
// charged last, so the finding that exhausts it is already in both places when the exception
// leaves.
GX_MARKER* DFM_RUN::Record(std::int32_t category, GX_MARKER marker) {
    marker.second = secondLayer;
    RecordInCategory(DfmViolationsByCategory(job), category, marker);
    GX_MARKER& recorded = job.markers.items.emplace_back(std::move(marker));
    Spend();
    return &recorded;
}

// With a budget of 3 the count goes 2, 1, 0 and the third finding throws. A budget of 0 throws at
// the first finding.
void DFM_RUN::Spend() {
    if (--errorsLeft_ <= 0) {
        throw TOO_MANY_ERRORS{};
    }
}

GX_MARKER* DFM_RUN::AddPointViolation(std::int32_t category, lPOINT point) {
    return AddPointViolationText(category, point, {});
}

GX_MARKER* DFM_RUN::AddPointViolationText(std::int32_t category, lPOINT point,
                                          std::string_view text) {
    if (IsPointMasked(blankouts_.get(), point)) {
        return nullptr;
    }
    GX_MARKER marker = MakeErrorMarker(currentLayer, point);
    marker.text = text;
    return Record(category, std::move(marker));
}

GX_MARKER* DFM_RUN::AddPointViolationWithPolygon(std::int32_t category, lPOINT point,
                                                 const lPOLYGROUP* area) {
    if (IsPointMasked(blankouts_.get(), point)) {
        return nullptr;
    }
    GX_MARKER marker = MakeErrorMarker(currentLayer, point);
    SetMarkerPolygons(marker, area, true, rules.swell);
    return Record(category, std::move(marker));
}

GX_MARKER* DFM_RUN::AddViolation(std::int32_t category, lPOINT first, lPOINT second,
                                 const lPOLYGROUP* area, std::string_view text) {
    if (IsBoxMasked(blankouts_.get(), lRECT{first.x, first.y, second.x, second.y})) {
        return nullptr;
    }
    // Equal corners give a plain point marker: the text is kept, but the area is not attached and
    // no trace is drawn.
    if (first == second) {
        return AddPointViolationText(category, first, text);
    }
    // The arrow is built in a scratch list, so the job's list stays untouched until Record adds
    // the finished marker.
    MARKER_LIST arrow;
    GX_MARKER marker = std::move(AddDistanceMarker(arrow, currentLayer, first, second));
    if (area != nullptr) {
        SetMarkerPolygons(marker, area, false, kSegmentAreaGrowth);
    }
    marker.text = text;
    // Drawn before the budget is spent, so the finding that ends the run
    // shows in its marker layer as in the list.
    if (markerLayerActive_ && markerDCode_ < kNoMarkerDCode) {
        OpenRegion({kUnselectedBank, markerLayer_, -1}, kStraight, markerDCode_);
        AddStraightElement({first, second});
    }
    return Record(category, std::move(marker));
}

// Masked points are skipped one by one. Each of the others costs budget, so the exception can
// leave the loop with the earlier points recorded.
void DFM_RUN::AddPointListViolations(std::int32_t category, std::span<const lPOINT> points,
                                     std::string_view text) {
    for (const lPOINT point : points) {
        AddPointViolationText(category, point, text);
    }
}

void DFM_RUN::AddSegmentListViolations(std::int32_t category, std::span<const END_PTS> segments,
                                       std::string_view text) {
    for (const END_PTS& segment : segments) {
        AddViolation(category, segment.start, segment.end, nullptr, text);
    }
}

// Moves on only when the present marker layer was drawn in, so a checked layer without traces
// leaves its marker layer to the next one. Once layer 255 holds data the D-code is cleared, which
// ends the drawing for the rest of the run while findings are still recorded.
void DFM_RUN::BeginMarkerLayer() {
    markerLayerActive_ = true;
    if (markerDCode_ < kNoMarkerDCode && LayerHasData(markerLayer_)) {
        if (markerLayer_ < kLastLayer) {
            ++markerLayer_;
        } else {
            markerDCode_ = kNoMarkerDCode;
        }
    }
}

void DFM_RUN::EndMarkerLayer() {
    // A marker layer without traces is neither named nor shown, and does not count as made.
    if (markerLayerActive_ && markerDCode_ < kNoMarkerDCode && LayerHasData(markerLayer_)) {
        SetLayerFlagBits(markerLayer_, true, kLayerVisible);
        LYDESC& desc = WritableLayerDesc(markerLayer_);
        SetLayerName(desc, FormatString("L%d error markers", currentLayer).c_str());
        desc.cfg.type = kMarkerLayerType;
        desc.cfg.bnum = LayerDesc(currentLayer).cfg.bnum;
        markerLayersMade_ = true;
    }
    markerLayerActive_ = false;
}

// Through drills belong to every copper layer, whether shown or not. Via layers must be shown,
// hold data and reach the current layer.
bool DFM_RUN::DrillLayerApplies(int drillLayer) const {
    const LYDESC& drill = LayerDesc(drillLayer);
    if (IsThroughDrillType(drill.cfg.type)) {
        return true;
    }
    if (!IsViaLayerType(drill.cfg.type) || !IsLayerShown(drillLayer) || !LayerHasData(drillLayer)) {
        return false;
    }
    const int board = LayerDesc(currentLayer).cfg.bnum;
    const DrillSpan span = ParseDrillSpanName(drill.name, drill.cfg.type);
    // A span from 1 to 4 takes in board layer 3 but not 5. When from is greater than to, the drill
    // layer's own number decides: number 3 serves its neighbours 2 and 4.
    if (span.from <= span.to) {
        return span.from <= board && board <= span.to;
    }
    return drill.cfg.bnum == board - 1 || drill.cfg.bnum == board + 1;
}

} // namespace kv
