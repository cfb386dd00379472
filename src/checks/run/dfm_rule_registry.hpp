#pragma once

#include <functional>

namespace kv {

class DFM_RUN;

// The rules of All Violations, in the order their pages show and their checks
// run on a layer.
enum class DfmRule { kWidth, kSpacing, kDrill, kThermal, kSoldermask, kTombstone };
inline constexpr int kDfmRuleCount = 6;

// What a rule's own code gives the framework. A rule that registered no
// layer check counts as off.
struct DFM_RULE_HOOKS {
    // Readies the run before its layers are walked; false leaves the rule
    // out of this run. None: the rule takes part as it is.
    std::function<bool(DFM_RUN&)> prepare;
    // The rule's check of the run's current layer, called only on layers of
    // the kind the rule checks.
    std::function<void(DFM_RUN&)> checkLayer;
    // Drill rule only: the checks within one drill layer (drill size, double
    // hits, hole spacing), called by the runner's drill pass.
    std::function<void(DFM_RUN&, int)> checkDrillLayer;
};

// Replaces the rule's hooks; empty hooks take the rule out again.
void RegisterDfmRule(DfmRule rule, DFM_RULE_HOOKS hooks);
const DFM_RULE_HOOKS& DfmRuleHooks(DfmRule rule);

} // namespace kv
