#pragma once

#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/run/blankout_index.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rules.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// Thrown by a recording that used up the error budget; the findings so far
// stand.
struct TOO_MANY_ERRORS {};

// One DFM check of a job: the rules, the layers to check, the error budget,
// the blankout mask and the marker layers. Findings become markers in the
// job's list and in its index by category. A run lives for one command or
// script call; it makes its job current for that time.
class DFM_RUN {
public:
    DFM_RUN(Job& job, const DFM_RULES& rules, const SET_OF_SMALL_INTS& layers);
    DFM_RUN(const DFM_RUN&) = delete;
    DFM_RUN& operator=(const DFM_RUN&) = delete;

    // Each returns the new marker (valid until the next finding), or null
    // when the place is masked. The finding that uses up the budget is
    // recorded, then TOO_MANY_ERRORS is thrown.
    GX_MARKER* AddPointViolation(std::int32_t category, lPOINT point);
    GX_MARKER* AddPointViolationText(std::int32_t category, lPOINT point, std::string_view text);
    // The marker gets a copy of the area grown by the swell, corrected by
    // scratch.
    GX_MARKER* AddPointViolationWithPolygon(std::int32_t category, lPOINT point,
                                            const lPOLYGROUP* area);
    // An arrow from the first to the second corner (a point when they are
    // one), with a copy of the area grown by 80 and the text when given;
    // drawn into the marker layer when one is open.
    GX_MARKER* AddViolation(std::int32_t category, lPOINT first, lPOINT second,
                            const lPOLYGROUP* area, std::string_view text);
    void AddPointListViolations(std::int32_t category, std::span<const lPOINT> points,
                                std::string_view text);
    void AddSegmentListViolations(std::int32_t category, std::span<const END_PTS> segments,
                                  std::string_view text);

    // Before and after each checked layer: its findings' traces go to a new
    // layer named "L%d error markers" when marker layers are on.
    void BeginMarkerLayer();
    void EndMarkerLayer();
    bool MarkerLayersMade() const { return markerLayersMade_; }

    // Whether the drill layer's holes belong to the current copper layer.
    bool DrillLayerApplies(int drillLayer) const;

    Job& job;
    DFM_RULES rules;
    SET_OF_SMALL_INTS layers;
    SET_OF_SMALL_INTS drillLayers;
    SET_OF_SMALL_INTS soldermaskLayers;
    // Handed to the outline builder; rules widen it.
    std::int32_t outlineMargin = 1000;
    std::int32_t currentLayer = 0;
    // Stored in each new marker; the BOL layer of a BOL check.
    std::int32_t secondLayer = 0;
    // The copper of the current layer while a rule needs it; tagged with
    // that layer.
    std::unique_ptr<GRP_QT> layerOutlines;
    // One set of hole outlines per drill layer, in the order they were
    // built; a non-plated hole's outline carries kNonPlatedHoleMark.
    std::vector<std::unique_ptr<GRP_QT>> drillHoleSets;
    // The board outline the minimum spacing measures against; null or empty
    // when there is none.
    std::unique_ptr<GRP_QT> bolOutlines;
    // The script's violation file, recorded in the rules' statements.
    std::string reportFile;

private:
    GX_MARKER* Record(std::int32_t category, GX_MARKER marker);
    void Spend();

    CurrentJobScope scope_;
    std::int32_t errorsLeft_;
    std::unique_ptr<BLANKOUT_INDEX> blankouts_;
    // kNoMarkerDCode while marker layers are off.
    std::uint32_t markerDCode_;
    std::int32_t markerLayer_ = 0;
    bool markerLayerActive_ = false;
    bool markerLayersMade_ = false;
};

// Gives the run's findings a second layer while it lives; 0 again after,
// also when a finding ends the run by TOO_MANY_ERRORS.
class SECOND_LAYER_SCOPE {
public:
    SECOND_LAYER_SCOPE(DFM_RUN& run, std::int32_t layer) : run_(run) { run_.secondLayer = layer; }
    ~SECOND_LAYER_SCOPE() { run_.secondLayer = 0; }
    SECOND_LAYER_SCOPE(const SECOND_LAYER_SCOPE&) = delete;
    SECOND_LAYER_SCOPE& operator=(const SECOND_LAYER_SCOPE&) = delete;

private:
    DFM_RUN& run_;
};

} // namespace kv
