/*
 * Runs the gap check on the merged copper of one board layer after another. For each, the outlines
 * are generated into a fresh set and passed on with the layers they came from, whose elements tell
 * pads from traces. One sink serves the whole walk, so the error limit spans the board layers
 * instead of starting again at each. A false from the callback ends the walk and becomes the
 * result, while violations already added stay in the array for the caller to deal with.
 */
#include "checks/drc/contour_drc.hpp"

#include "board/outlines/layer_outline_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/drc_violations.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_layer_order.hpp"
#include "checks/drc/copper_gaps.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/polygon_set.hpp"

namespace kv {

namespace {

// A scratch layer cuts the copper it lies on, so the gaps inside one island
// would be measured against copper that is not there.
bool ScratchRefused(const SET_OF_SMALL_INTS& layers) {
    for (int layer = 0; layers.Next(layer);) {
        if ((LayerDesc(layer).cfg.state & kLayerScratch) != 0) {
            // The first scratch layer found ends the test, so one error is shown even when there
            // are several.
            ReportError(kErrScratchWithSameNetGaps, layer);
            return true;
        }
    }
    return false;
}

BOARD_LAYER_OUTLINE_OPTIONS IslandOptions(const std::optional<lRECT>& frame) {
    BOARD_LAYER_OUTLINE_OPTIONS options;
    options.layer.clipToFrame = frame.has_value();
    if (frame) {
        options.layer.frame = *frame;
    }
    return options;
}

} // namespace

bool CheckContourDesignRules(const DRC_PARAMETERS& parameters, const std::optional<lRECT>& frame,
                             DRC_VIOLATION_ARRAY& violations,
                             const std::function<bool(int boardLayer)>& progress) {
    const DRC_LIMITS limits = LimitsOf(parameters);
    const bool sameNet = parameters.Has(kDrcGapsWithinSameNet);
    VIOLATION_SINK sink(violations, parameters[kDrcWordMaxErrors]);
    return ForEachCheckedBoardLayer(progress, [&](int boardLayer, const SET_OF_SMALL_INTS& layers) {
        // Tested before the outlines are generated, so a refused layer costs no outlining; without
        // the same-net rule scratch layers are accepted.
        if (sameNet && ScratchRefused(layers)) {
            return false;
        }
        GRP_QT islands(static_cast<std::uint32_t>(boardLayer), true);
        if (!GenerateBoardLayerOutlines(islands, boardLayer, IslandOptions(frame))) {
            return false;
        }
        // Two islands that face each other along many edges give one violation, at their nearest
        // offending gap.
        CheckCopperGaps(
            islands, layers,
            {.limits = limits, .sameNet = sameNet, .onePerPair = true, .reportedLayer = boardLayer},
            sink);
        return true;
    });
}

} // namespace kv
