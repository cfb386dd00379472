#pragma once

#include "board/outlines/layer_outline_sets.hpp"
#include "geometry/records/poly_record.hpp"

#include <cstdint>
#include <memory>

namespace kv {

class DFM_RUN;
class GRP_QT;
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

// How the run outlines a layer: visible elements only, its frame when it is
// limited to one, its outline margin for negative layers.
OUTLINE_SET_OPTIONS DfmOutlineOptions(const DFM_RUN& run);
// The layer's elements outlined as the run outlines them (paint united,
// scratch cut out), tagged with the layer.
std::unique_ptr<GRP_QT> RunLayerOutlines(const DFM_RUN& run, int layer);

// Replaces the run's layer outlines with the copper of the layer, grown by
// the run's outline margin where the layer is negative.
void BuildLayerOutlines(DFM_RUN& run, int layer);

} // namespace kv
