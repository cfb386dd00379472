/*
 * Applies the soldermask rule to the run's current layer and records what it finds. The four
 * limits are taken from the run's rules, the search fills a result structure, and its lists are
 * then added to the run under the soldermask category. The stand-alone entry narrows the run to
 * soldermask layers first, while the registered rule hands over the per-layer check alone.
 */
#include "checks/rules/soldermask_rule.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/soldermask_copper.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/reporting/progress.hpp"

#include <string>

namespace kv {

namespace {

// Messages have no place on the board, so they are recorded at 0,0.
void RecordFindings(DFM_RUN& run, const SOLDERMASK_CHECK_RESULT& result) {
    for (const std::string& message : result.messages) {
        run.AddPointViolationText(kDfmSoldermask, {0, 0}, message);
    }
    run.AddPointListViolations(kDfmSoldermask, result.covered, "Covered/duplicate soldermask");
    run.AddPointListViolations(kDfmSoldermask, result.overlapping, "Overlapping soldermask");
    run.AddPointListViolations(kDfmSoldermask, result.narrow, "Width violation");
    run.AddSegmentListViolations(kDfmSoldermask, result.minWeb, "Min web");
    // In force until the function returns, so the lists about the mask alone must be recorded
    // above it.
    const SECOND_LAYER_SCOPE second(run, result.copperLayer);
    run.AddPointListViolations(kDfmSoldermask, result.missingPad, "Missing copper pad");
    run.AddPointListViolations(kDfmSoldermask, result.offCentre,
                               "Mask and copper centers do not match");
    run.AddSegmentListViolations(kDfmSoldermask, result.innerPadToMask, "Inner pad to mask");
    run.AddSegmentListViolations(kDfmSoldermask, result.outerCopperToMask, "Outer copper to mask");
}

// Negative settings become 0; a plain cast would turn -1 into 4294967295 and fault nearly
// everything.
std::uint32_t Limit(std::int32_t value) {
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

} // namespace

void FindSoldermaskViolations(DFM_RUN& run) {
    ProgressText("Looking for soldermask violations in layer %d", run.currentLayer);
    SOLDERMASK_CHECK_RESULT result;
    const std::int32_t* values = run.rules.soldermaskValues;
    result.minOpening = Limit(values[0]);
    result.minWebLimit = Limit(values[1]);
    result.innerPadToMaskLimit = Limit(values[2]);
    result.outerCopperToMaskLimit = Limit(values[3]);
    FindSoldermaskCopperViolations(result, run.currentLayer);
    RecordFindings(run, result);
}

void RunSoldermaskViolations(DFM_RUN& run, bool showReport) {
    DFM_RULES& r = run.rules;
    r.spacingOn = r.widthOn = r.drillOn = r.thermalOn = r.tombstoneOn = false;
    r.soldermaskOn = true;
    // Changes the run's own layer set, which stays narrowed after the call.
    run.layers.Filter(IsSoldermaskLayer);
    RunDFMChecks(run,
                 {"Soldermask Violations", "Soldermask", FindSoldermaskViolations, showReport});
}

void RegisterSoldermaskRule() {
    RegisterDfmRule(DfmRule::kSoldermask, {{}, FindSoldermaskViolations, {}});
}

} // namespace kv
