/*
 * Runs the switched-on DFM rules together in one pass over the layers. RunAllViolations first
 * calls PrepareAllViolations, which switches off in the run each rule that cannot take part, and
 * then hands CheckAllRulesInLayer to the runner. The rule switches in the run are the shared
 * state: the layer check reads them again, so preparing has to come first.
 */
#include "checks/run/all_violations.hpp"

#include "board/tables/layer_descriptors.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/reporting/messages.hpp"

#include <array>
#include <stdexcept>

namespace kv {

namespace {

bool DrillAgainstCopperOn(const DFM_RULES& r) {
    return r.annularRing || r.clearance || r.nonplatedClearance;
}

// Whether the rule is on with the parts its checks need.
bool RuleOn(const DFM_RULES& r, DfmRule rule) {
    switch (rule) {
    case DfmRule::kWidth:
        return r.widthOn;
    case DfmRule::kSpacing:
        return r.spacingOn && SpacingPartsOn(r);
    case DfmRule::kDrill:
        return r.drillOn &&
               (DrillAgainstCopperOn(r) || r.minimumDrill || r.doubleHits || r.holeSpacingOn);
    case DfmRule::kThermal:
        return r.thermalOn;
    case DfmRule::kSoldermask:
        return r.soldermaskOn;
    case DfmRule::kTombstone:
        return r.tombstoneOn;
    }
    return false;
}

// The rule's value is the index, so the pointers must stand in the order of the DfmRule values.
void SwitchOff(DFM_RULES& r, DfmRule rule) {
    bool* const switches[] = {&r.widthOn,   &r.spacingOn,    &r.drillOn,
                              &r.thermalOn, &r.soldermaskOn, &r.tombstoneOn};
    *switches[static_cast<int>(rule)] = false;
}

// The drill rule may have only a check for drill layers, which is enough for it to count as
// registered.
bool Registered(DfmRule rule) {
    const DFM_RULE_HOOKS& hooks = DfmRuleHooks(rule);
    return hooks.checkLayer || (rule == DfmRule::kDrill && hooks.checkDrillLayer);
}

// Whether the rule looks at the layer at all.
bool ChecksLayer(const DFM_RULES& r, DfmRule rule, int layer) {
    switch (rule) {
    case DfmRule::kSoldermask:
        return IsSoldermaskLayer(layer);
    case DfmRule::kTombstone:
        return IsOuterCopperLayer(layer);
    // Only the parts that compare holds with copper need a copper layer here. Minimum drill,
    // double hits and hole spacing keep the rule on but do not bring it to this check.
    case DfmRule::kDrill:
        return DrillAgainstCopperOn(r) && IsCopperLayerType(LayerDesc(layer).cfg.type);
    default:
        return IsCopperLayerType(LayerDesc(layer).cfg.type);
    }
}

} // namespace

bool PrepareAllViolations(DFM_RUN& run) {
    constexpr std::array kPrepareOrder = {DfmRule::kSpacing,    DfmRule::kWidth,
                                          DfmRule::kDrill,      DfmRule::kThermal,
                                          DfmRule::kSoldermask, DfmRule::kTombstone};
    bool anyActive = false;
    for (const DfmRule rule : kPrepareOrder) {
        const DFM_RULE_HOOKS& hooks = DfmRuleHooks(rule);
        // The order of the tests matters: prepare runs only for a rule that is on and registered,
        // so the user gets no question about the others.
        const bool takesPart =
            RuleOn(run.rules, rule) && Registered(rule) && (!hooks.prepare || hooks.prepare(run));
        if (takesPart) {
            anyActive = true;
        } else {
            SwitchOff(run.rules, rule);
        }
    }
    return anyActive;
}

void CheckAllRulesInLayer(DFM_RUN& run) {
    // The begin and end calls enclose all rules, so their traces on this layer share one marker
    // layer.
    run.BeginMarkerLayer();
    for (int index = 0; index < kDfmRuleCount; ++index) {
        const auto rule = static_cast<DfmRule>(index);
        const DFM_RULE_HOOKS& hooks = DfmRuleHooks(rule);
        if (hooks.checkLayer && RuleOn(run.rules, rule) &&
            ChecksLayer(run.rules, rule, run.currentLayer)) {
            hooks.checkLayer(run);
        }
    }
    run.EndMarkerLayer();
}

bool RunAllViolations(DFM_RUN& run, bool showReport) {
    bool anyActive = false;
    try {
        // When a rule's preparing throws, rules already switched off stay off in the run.
        anyActive = PrepareAllViolations(run);
    } catch (const std::domain_error&) {
        // The user ended the command at a rule's question.
        return false;
    }
    if (!anyActive) {
        ErrorBox("There are no active DFM rules");
        return false;
    }
    return RunDFMChecks(run, {"Violations", "Value", CheckAllRulesInLayer, showReport});
}

} // namespace kv
