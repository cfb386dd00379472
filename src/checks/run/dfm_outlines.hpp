#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

class DFM_RUN;
struct DFM_RULES;

// The mark on a hole outline whose tool is non-plated.
inline constexpr std::uint32_t kNonPlatedHoleMark = PF_MARK;

// Whether some rule of the run compares the layer's outlines: a run whose
// only such rule is the drill rule skips the layers that are not copper.
bool LayerNeedsOutlines(const DFM_RULES& rules, int layer);

// Appends the drill layer's hole outlines to the run's drill hole sets, the
// holes of non-plated tools marked; the set is left as a list.
void AddDrillHoleSet(DFM_RUN& run, int drillLayer);

// Replaces the run's BOL outlines with the outlines of the layer's elements.
void BuildBolOutlines(DFM_RUN& run, int bolLayer);

// Replaces the run's layer outlines with the copper of the layer, grown by
// the run's outline margin where the layer is negative.
void BuildLayerOutlines(DFM_RUN& run, int layer);

} // namespace kv
