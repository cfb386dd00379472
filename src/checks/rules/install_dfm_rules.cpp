/*
 * Calls the registration function of each rule family in turn, so that one call makes them all
 * known to the DFM runs.
 */
#include "checks/rules/install_dfm_rules.hpp"

#include "checks/rules/drill_rule.hpp"
#include "checks/rules/soldermask_rule.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/rules/thermal_rule.hpp"
#include "checks/rules/tombstone_rule.hpp"

namespace kv {

void InstallDfmRules() {
    RegisterSpacingAndWidthRules();
    RegisterDrillRule();
    RegisterThermalRule();
    RegisterSoldermaskRule();
    RegisterTombstoneRule();
}

} // namespace kv
