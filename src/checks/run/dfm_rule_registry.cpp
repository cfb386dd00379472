/*
 * Keeps one slot of hooks per rule in a function-local static array, built on first use, so
 * registration may happen during another file's static initialization.
 */
#include "checks/run/dfm_rule_registry.hpp"

#include <array>
#include <cstddef>

namespace kv {

namespace {

std::array<DFM_RULE_HOOKS, kDfmRuleCount>& Registry() {
    static std::array<DFM_RULE_HOOKS, kDfmRuleCount> hooks;
    return hooks;
}

} // namespace

void RegisterDfmRule(DfmRule rule, DFM_RULE_HOOKS hooks) {
    Registry()[static_cast<std::size_t>(rule)] = std::move(hooks);
}

const DFM_RULE_HOOKS& DfmRuleHooks(DfmRule rule) {
    return Registry()[static_cast<std::size_t>(rule)];
}

} // namespace kv
