/*
 * Gathers the places on a copper layer where a thermal connection matters and has the
 * starved-thermal search examine them. The places are hits on the drill layers that apply to the
 * layer and openings on the soldermask layer of its side, limited to the frame when that rule is
 * set. A check over all layers comes first and refuses the run when a copper layer has neither
 * kind of partner. The per-layer step then builds the spots, lends the search the layer's outlines
 * and records what comes back.
 */
#include "checks/rules/thermal_rule.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_queries.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "checks/rules/starved_thermals.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "geometry/polygon/polygon_set.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

namespace kv {

namespace {

// Mask layer types lie 4 above the copper type of their side.
constexpr int kMaskTypeAboveCopper = 4;

bool IsCopperLayer(int layer) {
    return IsCopperLayerType(LayerDesc(layer).cfg.type);
}

// The first soldermask layer of the run on the outer copper layer's side.
std::optional<int> MatchingMaskLayer(const DFM_RUN& run, int copperLayer) {
    // Inner copper layers get no mask layer, so their spots can come from drill layers only.
    if (!IsOuterCopperLayer(copperLayer)) {
        return std::nullopt;
    }
    const int maskType = LayerDesc(copperLayer).cfg.type + kMaskTypeAboveCopper;
    std::optional<int> found;
    run.soldermaskLayers.ForEach([&](int layer) {
        // The walk visits every layer, so the test on found is what keeps the first match.
        if (!found && LayerDesc(layer).cfg.type == maskType) {
            found = layer;
        }
    });
    return found;
}

bool AnyDrillLayerApplies(DFM_RUN& run, int layer) {
    const int saved = run.currentLayer;
    // DrillLayerApplies is given only the drill layer, so the copper layer in question is set as
    // the run's current one for the walk and the earlier value is put back.
    run.currentLayer = layer;
    bool applies = false;
    run.drillLayers.ForEach([&](int drill) { applies = applies || run.DrillLayerApplies(drill); });
    run.currentLayer = saved;
    return applies;
}

bool IsPlatedOrViaHit(const REGION& region) {
    // The code must be within the table and the table must exist before its record is read, so the
    // order of these tests matters.
    const bool drawn = region.kind == kFlash || region.kind == kStraight || region.kind == kArc;
    return drawn && region.dcode < kMaxDCodes && Board().dcodes &&
           IsToolShapeType0or3(Board().dcodes->Record(region.dcode).shape);
}

// Collects points and drops those outside the frame as they arrive. Without the inside-frame
// setting frame_ stays empty and every point is kept.
class SPOTS {
public:
    explicit SPOTS(const DFM_RUN& run) {
        if (run.rules.insideFrame) {
            frame_ = BoardViewService().FrameRect();
        }
    }
    void Add(lPOINT p) {
        if (!frame_ || frame_->ContainsPoint(p)) {
            points.push_back(p);
        }
    }
    // The anchors of the layer's elements that pass the filter, blocks
    // entered and each step-and-repeat copy at its place.
    void AddAnchors(int layer, const RegionFilter& filter) {
        Job& job = CurrentJob();
        // The walk's callback reads currentDbp anew for each element to place its anchor; the
        // saved value is put back so that later work starts from the same state.
        const DBP outer = job.board.currentDbp;
        VisitElementsInBankLayers(
            kUnselectedBank, SingleLayerSet(layer), filter,
            [&] {
                Add(GetElementAnchorWithOffset(job.board.currentDbp));
                return true;
            },
            true);
        job.board.currentDbp = outer;
    }

    std::vector<lPOINT> points;

private:
    std::optional<lRECT> frame_;
};

// The openings of the mask layer: its flashes, or the areas (holes on a
// negative layer) of its outlines when it holds anything else.
void AddMaskSpots(const DFM_RUN& run, int maskLayer, SPOTS& spots) {
    // A single element that is not a flash sends the whole layer down the outline path, its
    // flashes included.
    const bool flashesOnly =
        !AnyRegionInBankLayers(kUnselectedBank, SingleLayerSet(maskLayer),
                               [](REGION* region) { return region->kind != kFlash; });
    if (flashesOnly) {
        spots.AddAnchors(maskLayer, [](REGION* region) { return region->kind == kFlash; });
        return;
    }
    const bool negative = (LayerDesc(maskLayer).cfg.state & kLayerNegative) != 0;
    std::unique_ptr<GRP_QT> outlines = RunLayerOutlines(run, maskLayer);
    outlines->ForEachGroupCall([&](lPOLYGROUP* group) {
        if (group->polys == nullptr) {
            return;
        }
        if (!negative) {
            spots.Add(group->polys->box.Centre());
            return;
        }
        // On a negative layer only the holes give spots; the outer outline, first in the chain,
        // gives none.
        for (const lPOLY* hole = group->polys->next; hole != nullptr; hole = hole->next) {
            spots.Add(hole->box.Centre());
        }
    });
}

} // namespace

// Gives the number of copper layers that can be checked, 0 when there are none, or -1 as soon as
// one lacks a partner. Both 0 and -1 mean that the rule must not run.
int CheckThermalLayers(DFM_RUN& run) {
    int count = 0;
    bool uncheckable = false;
    run.layers.ForEach([&](int layer) {
        // Once one layer has failed the rest are skipped, so the user gets a single warning.
        if (uncheckable || !IsCopperLayer(layer)) {
            return;
        }
        if (AnyDrillLayerApplies(run, layer) || MatchingMaskLayer(run, layer)) {
            ++count;
            return;
        }
        uncheckable = true;
        CAMUserMessages messages("Thermal Violations", false);
        messages.Warning(0, "No matching layers for thermals",
                         "Thermals check will not be done for layer %d because there are no "
                         "matching drill or soldermask layers among the picked layers",
                         PackFormatArgs(layer));
    });
    return uncheckable ? -1 : count;
}

void FindThermalViolations(DFM_RUN& run) {
    const int layer = run.currentLayer;
    // Needed here as well, since only the stand-alone entry filters the run down to copper layers.
    if (!IsCopperLayer(layer) || !run.layerOutlines) {
        return;
    }
    ProgressText("Looking for thermal violations in layer %d", layer);
    SPOTS spots(run);
    run.drillLayers.ForEach([&](int drill) {
        if (run.DrillLayerApplies(drill)) {
            spots.AddAnchors(drill, [](REGION* region) { return IsPlatedOrViaHit(*region); });
        }
    });
    // Mask openings are added to the drill hits, not used in their place.
    if (const std::optional<int> mask = MatchingMaskLayer(run, layer)) {
        AddMaskSpots(run, *mask, spots);
    }
    THERMAL_CHECK_DATA data;
    data.minimumWidth = run.rules.thermalSpoke;
    std::vector<lPOINT>& points = spots.points;
    points.erase(std::unique(points.begin(), points.end()), points.end());
    data.spots = std::move(points);
    // The search borrows these groups, so the run's outlines must stay in place until it has
    // finished.
    run.layerOutlines->ForEachGroupCall([&](lPOLYGROUP* group) { data.outlines.push_back(group); });
    FindStarvedThermals(data);
    run.AddPointListViolations(kDfmThermal, data.violations, "Thermal violation");
}

void RunThermalViolations(DFM_RUN& run, const std::string& widthText) {
    DFM_RULES& r = run.rules;
    r.spacingOn = r.widthOn = r.drillOn = r.soldermaskOn = r.tombstoneOn = false;
    r.thermalOn = true;
    // Comes before the layer check, so that the check and the run see the same copper layers.
    run.layers.Filter(IsCopperLayer);
    try {
        if (CheckThermalLayers(run) <= 0) {
            return;
        }
    } catch (const std::domain_error&) {
        // A std::domain_error from the layer check ends the run quietly, just as a count of 0 or
        // less does.
        return;
    }
    // The width text goes into the title only; the width checked is the run's thermalSpoke.
    RunDFMChecks(run, {"Thermal Violations " + widthText, "Thermal", FindThermalViolations, false});
}

// The prepare function turns the count into a yes or no, so one copper layer without a partner
// switches the thermal rule off for the whole run.
void RegisterThermalRule() {
    RegisterDfmRule(
        DfmRule::kThermal,
        {[](DFM_RUN& run) { return CheckThermalLayers(run) > 0; }, FindThermalViolations, {}});
}

} // namespace kv
