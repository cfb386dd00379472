#pragma once

#include "geometry/polygon/boolean_engine.hpp"
#include "geometry/records/poly_group.hpp"

#include <vector>

namespace kv {

// Every traced contour as a polygon: traced ones cleaned and marked
// PF_TRACED, an untouched operand polygon copied as it stands.
PolyChainPtr EmitTracedContours(POLY_BOOLEAN& engine);
// Outlines with their holes; slivers, degenerate pieces and holes that no
// outline holds are dropped. Outlines get the mark bits ORed in.
GroupListPtr AssembleResultGroups(POLY_BOOLEAN& engine, PolyChainPtr chain, std::uint32_t mark);
// Links each hole into the smallest outline that really holds it; frees it
// when none does.
void DistributeHoles(std::vector<lPOLYGROUP*>& groups, PolyChainPtr holes);
void RepairTracedPolygon(const POLY_BOOLEAN& engine, lPOLYGROUP& group);
void NormaliseTracedHoles(lPOLYGROUP& group);
// Folds the outlines of a union into one: pieces inside the largest and thin
// ones are dropped, outlines sharing a vertex with it joined. The number of
// groups left.
std::size_t AssembleUnionResult(GroupListPtr& groups);

} // namespace kv
