/*
 * Checks one layer's outlines for gaps that are too small and for features or slivers that are too
 * narrow, passing findings to a collector bound to the run. Each rule has a prepare step that
 * records its statement and adjusts the run, and a per-layer check that relies on those
 * adjustments. The stand-alone entries switch the other rules off, prepare, and run the check
 * inside a marker layer. The registered versions use the same prepare and check functions but
 * leave the other rules' flags alone.
 */
#include "checks/rules/spacing_width_rules.hpp"

#include "board/store/markers.hpp"
#include "checks/engine/gap_finder.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "checks/rules/acid_traps.hpp"
#include "checks/rules/dfm_wv_collector.hpp"
#include "checks/rules/rule_statements.hpp"
#include "checks/rules/zero_size_elements.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/reporting/progress.hpp"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Limits above this are checked 2 below the setting, so that a gap drawn
// exactly at the setting is not found through rounding.
constexpr std::int32_t kSpacingSlackFrom = 20;
constexpr std::int32_t kSpacingSlack = 2;
// The width rule cannot measure features of this size or less; it measures
// that much below the setting, and above 100 in whole tens.
constexpr std::int32_t kFeatureSlack = 3;
constexpr std::int32_t kFeatureTensFrom = 100;

// A setting of 20 is checked at 20, while 21 is checked at 19 and 50 at 48. Negative settings
// become 0 before the cast to unsigned.
std::uint32_t SpacingLimit(std::int32_t spacing) {
    const std::int32_t limit = spacing > kSpacingSlackFrom ? spacing - kSpacingSlack : spacing;
    return static_cast<std::uint32_t>(std::max(limit, 0));
}

// All flags are cleared before the chosen one is set through the member pointer; the other order
// would clear it again.
void OnlyRule(DFM_RULES& r, bool DFM_RULES::*rule) {
    r.spacingOn = false;
    r.widthOn = false;
    r.drillOn = false;
    r.thermalOn = false;
    r.soldermaskOn = false;
    r.tombstoneOn = false;
    r.*rule = true;
}

// The pointers are borrowed from the set and are good only as long as it keeps its groups.
std::vector<lPOLYGROUP*> AreasOf(GRP_QT& set) {
    std::vector<lPOLYGROUP*> areas;
    set.ForEachGroup([&](lPOLYGROUP* group) { areas.push_back(group); });
    return areas;
}

} // namespace

void PrepareSpacingCheck(DFM_RUN& run) {
    RecordSpacingStatement(run);
    // Only ever widens the margin: a spacing of 15 asks for at least 30, and a larger margin
    // already set is kept. A negative spacing counts as 0.
    run.outlineMargin = std::max(run.outlineMargin, 2 * std::max(run.rules.spacing, 0));
}

void CheckSpacingInLayer(DFM_RUN& run) {
    ProgressText("Looking for spacing violations in layer %d", run.currentLayer);
    if (!run.layerOutlines) {
        return;
    }
    GRP_QT& set = *run.layerOutlines;
    DFM_WV_COLLECTOR receiver(run);
    if (run.rules.betweenAreas) {
        CheckSpacingBetweenPolygons(set, SpacingLimit(run.rules.spacing), receiver);
    }
    if (!run.rules.withinArea) {
        return;
    }
    // Any-gap checking takes precedence; acid traps are looked for only when it is off.
    if (run.rules.withinAny) {
        const std::uint32_t limit = SpacingLimit(run.rules.withinSpacing);
        for (lPOLYGROUP* area : AreasOf(set)) {
            CheckSpacingWithinPolygon(*area, set, limit, receiver);
        }
    } else if (run.rules.openTraps || run.rules.closedTraps) {
        ProgressText("Looking for acid traps in layer %d", run.currentLayer);
        ACID_TRAPS_PROGRESS progress;
        for (const lPOLYGROUP* area : AreasOf(set)) {
            progress(nullptr);
            CheckAcidTraps(run, *area, progress);
        }
    }
}

bool RunSpacingViolations(DFM_RUN& run) {
    OnlyRule(run.rules, &DFM_RULES::spacingOn);
    // Tested before preparing, so that no statement is recorded for a check that will not run.
    if (!SpacingPartsOn(run.rules)) {
        return false;
    }
    PrepareSpacingCheck(run);
    run.BeginMarkerLayer();
    RunDFMChecks(run, {"Spacing Violations", "Spacing", CheckSpacingInLayer, false});
    run.EndMarkerLayer();
    return true;
}

// Call it once per run, as each call lowers the feature size again. The statement comes first so
// that it is recorded before the settings are changed.
void PrepareWidthCheck(DFM_RUN& run) {
    RecordWidthStatement(run);
    DFM_RULES& r = run.rules;
    const bool featureTooSmall = r.featureSize <= kFeatureSlack;
    // Both methods with a feature size of 3 and a sliver size of 5 become slivers only, and the
    // rule stays on.
    if (r.widthMethod == static_cast<std::int32_t>(GapMethod::Both) && featureTooSmall) {
        r.widthMethod = static_cast<std::int32_t>(GapMethod::SliversOnly);
    }
    if (r.widthMethod == static_cast<std::int32_t>(GapMethod::SliversOnly) ? r.sliverSize <= 0
                                                                           : featureTooSmall) {
        r.widthOn = false;
    }
    // The tests above use the size as set. 127 becomes 124 and then 120, 104 becomes 101 and then
    // 100, while 103 becomes 100 and is left there.
    r.featureSize -= kFeatureSlack;
    if (r.featureSize > kFeatureTensFrom) {
        r.featureSize -= r.featureSize % 10;
    }
}

void CheckWidthInLayer(DFM_RUN& run) {
    ProgressText("Looking for violations in layer %d", run.currentLayer);
    DFM_WV_COLLECTOR receiver(run);
    // The method is forced into 0 to 2 before the cast. Sizes are raised to at least 0 because
    // preparing can leave a negative one: a setting of 2 arrives as -1.
    GAP_SEARCH_PARAMS params{static_cast<GapMethod>(std::clamp(run.rules.widthMethod, 0, 2)),
                             static_cast<std::uint32_t>(std::max(run.rules.featureSize, 0)),
                             static_cast<std::uint32_t>(std::max(run.rules.sliverSize, 0)), 0,
                             &receiver};
    // Stands before the outline test, so zero-size elements are marked even on a layer that has no
    // outlines.
    if (params.method != GapMethod::SliversOnly) {
        // Zero-size elements have no outline to measure; their markers stand
        // outside the categories and the budget.
        const auto blankouts = BuildBlankoutIndex(run.job.blankouts);
        for (const lPOINT point : CollectZeroSizeElements(run.currentLayer, blankouts.get())) {
            run.job.markers.items.push_back(MakeErrorMarker(run.currentLayer, point));
        }
    }
    if (!run.layerOutlines) {
        return;
    }
    const std::vector<lPOLYGROUP*> areas = AreasOf(*run.layerOutlines);
    params.countdown = static_cast<std::int32_t>(areas.size());
    for (const lPOLYGROUP* area : areas) {
        FindGapsInPolyGroup(params, *area);
    }
}

bool RunWidthViolations(DFM_RUN& run) {
    OnlyRule(run.rules, &DFM_RULES::widthOn);
    PrepareWidthCheck(run);
    // Known only after preparing, which may switch the rule off; the statement has been recorded
    // by then. Leaving here also means no marker layer has been begun.
    if (!run.rules.widthOn) {
        return false;
    }
    run.BeginMarkerLayer();
    RunDFMChecks(run, {"Feature Size Violations", "Width", CheckWidthInLayer, false});
    run.EndMarkerLayer();
    return true;
}

void RegisterSpacingAndWidthRules() {
    RegisterDfmRule(DfmRule::kSpacing, {[](DFM_RUN& run) {
                                            PrepareSpacingCheck(run);
                                            return true;
                                        },
                                        CheckSpacingInLayer,
                                        {}});
    // Returns the flag that preparing may have cleared, whereas the spacing rule's prepare
    // function always returns true.
    RegisterDfmRule(DfmRule::kWidth, {[](DFM_RUN& run) {
                                          PrepareWidthCheck(run);
                                          return run.rules.widthOn;
                                      },
                                      CheckWidthInLayer,
                                      {}});
}

} // namespace kv
