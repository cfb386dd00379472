#include "checks/rules/install_dfm_rules.hpp"

#include "checks/rules/drill_rule.hpp"
#include "checks/rules/spacing_width_rules.hpp"

namespace kv {

void InstallDfmRules() {
    RegisterSpacingAndWidthRules();
    RegisterDrillRule();
}

} // namespace kv
