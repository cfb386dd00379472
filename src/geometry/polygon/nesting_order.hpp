#pragma once

#include "geometry/records/poly_group.hpp"

#include <functional>
#include <span>
#include <vector>

namespace kv {

// Hands copies of the groups to the callback in batches, outermost first:
// each batch holds the groups that lie inside no group still waiting. Groups
// that overlap or touch are united first; degenerate ones are dropped. For
// writers that can only fill and clear areas one after the other.
void EmitGroupsByNesting(
    std::span<const lPOLYGROUP* const> groups,
    const std::function<void(const std::vector<lPOLYGROUP*>& batch)>& callback);

} // namespace kv
