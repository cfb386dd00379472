#pragma once

#include "checks/run/dfm_rule_registry.hpp"

#include <functional>

namespace kv {

class CPropertyPage;
struct DFM_PARAMETERS;

// Makes a rule's page for the All Violations sheet, with the box that
// switches the rule on shown, over the sheet's parameters.
using DfmRulePageFactory = std::function<CPropertyPage*(DFM_PARAMETERS&)>;

// Replaces the rule's page; an empty factory takes it out again.
void RegisterDfmRulePage(DfmRule rule, DfmRulePageFactory factory);
const DfmRulePageFactory& DfmRulePage(DfmRule rule);

} // namespace kv
