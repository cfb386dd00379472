/*
 * Keeps one page factory per DFM rule, indexed by the rule's value. The table is created on first
 * use, so registration can happen at any time.
 */
#include "checks/ui/dfm_rule_pages.hpp"

#include <array>
#include <cstddef>

namespace kv {

namespace {

std::array<DfmRulePageFactory, kDfmRuleCount>& Pages() {
    static std::array<DfmRulePageFactory, kDfmRuleCount> pages;
    return pages;
}

} // namespace

void RegisterDfmRulePage(DfmRule rule, DfmRulePageFactory factory) {
    Pages()[static_cast<std::size_t>(rule)] = std::move(factory);
}

const DfmRulePageFactory& DfmRulePage(DfmRule rule) {
    return Pages()[static_cast<std::size_t>(rule)];
}

} // namespace kv
