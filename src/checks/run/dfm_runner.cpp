/*
 * Drives a DFM check from start to results: it drops layers without data, clears the old markers,
 * runs the drill pass, then calls the check on each remaining layer. The passes share the DFM_RUN,
 * where hole sets, outlines and the current layer are left for the rule code. Running out of error
 * budget counts as a completed run, while other caught failures are reported and passed on as
 * incomplete.
 */
#include "checks/run/dfm_runner.hpp"

#include "board/store/board_database.hpp"
#include "board/store/board_services.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_results.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/timing_texts.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "layers/table/layer_visibility_ops.hpp"

#include <exception>
#include <optional>

namespace kv {

namespace {

// The holes of each drill layer for the copper checks, and the checks
// within a drill layer.
void CheckDrillLayers(DFM_RUN& run) {
    const DFM_RULES& r = run.rules;
    const bool againstCopper = r.annularRing || r.clearance || r.nonplatedClearance;
    const bool withinLayer = r.minimumDrill || r.doubleHits || r.holeSpacingOn;
    // The hook is empty when the drill rule registered none, so it is tested before each call.
    const auto& checkDrillLayer = DfmRuleHooks(DfmRule::kDrill).checkDrillLayer;
    run.drillLayers.ForEach([&](int drillLayer) {
        // Hole sets are built only for the ring and clearance checks, which compare holes with
        // copper.
        if (againstCopper) {
            AddDrillHoleSet(run, drillLayer);
        }
        if (withinLayer && checkDrillLayer) {
            checkDrillLayer(run, drillLayer);
        }
    });
}

// Steps 2 to 4 of a run: the drill pass and the layers. Returns when every
// layer was checked; failures leave as exceptions.
void CheckLayers(DFM_RUN& run, const DFM_CHECK& check) {
    CAMUserMessages messages("Finding Violations", true);
    WorkingStatus("Finding %s", check.title);
    const TIMED_SCOPE timing([](const std::string& text) { SetStatusText(text); }, "Computed");
    run.drillHoleSets.clear();
    // Runs before the layer walk, so the hole sets are complete when the first copper layer is
    // checked.
    if (run.rules.drillOn) {
        if (!run.drillLayers.HasAny()) {
            messages.Warning(0, "No Drill Layers",
                             "Drill violation check is active, but there are no drill layers", {});
        }
        CheckDrillLayers(run);
    }
    run.layers.ForEach([&](int layer) {
        // The previous layer's outlines must not reach a layer that builds none of its own.
        // Dropping them first also avoids holding two layers' copper at once.
        run.layerOutlines.reset();
        if (LayerNeedsOutlines(run.rules, layer)) {
            BuildLayerOutlines(run, layer);
        }
        run.currentLayer = layer;
        check.checkLayer(run);
    });
}

} // namespace

bool RunDFMChecks(DFM_RUN& run, const DFM_CHECK& check) {
    run.layers.Filter(LayerHasData);
    run.drillLayers.Filter(LayerHasData);
    run.soldermaskLayers.Filter(LayerHasData);
    SwitchLayersOn(run.layers, true, true, true);
    // The navigator works over the job's markers, so it is closed before the list is emptied.
    DfmWindowsService().CloseMarkersNavigator();
    ClearMarkerList(run.job.markers);

    bool complete = false;
    try {
        CheckLayers(run, check);
        complete = true;
    } catch (const TOO_MANY_ERRORS&) {
        // The findings made within the budget stand, so the results are shown as for a full run.
        SetStatusText("Exceeded error limit");
        complete = true;
    } catch (const QXT_EXC_BASE& e) {
        HandleException(e);
    } catch (const std::exception& e) {
        HandleStdException(e);
    }
    if (run.MarkerLayersMade()) {
        BoardViewService().JobDataChanged();
    }
    std::optional<lRECT> frame;
    if (run.rules.insideFrame) {
        frame = BoardViewService().FrameRect();
    }
    return ShowDFMResults(run.job.markers,
                          {complete, check.title, check.itemName, frame, check.showReport});
}

} // namespace kv
