#pragma once

#include "checks/engine/hole_spacing.hpp"

#include <vector>

namespace kv {

class DFM_RUN;

// The drill layer's hits: one hole per flash of a tool D-code whose tool
// has a diameter, in the layer's element order.
std::vector<DRILL_HOLE> CollectDrillHoles(int layer);

// The run's current (drill) layer against its hole spacing: each violation
// a finding of the drill category, "Hole spacing", rim to rim.
void CheckHoleSpacing(DFM_RUN& run);

} // namespace kv
