#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/records/poly_group.hpp"

#include <span>
#include <vector>

namespace kv {

// The plated and via hits that pass through the copper layer: those of every
// DRI and PTH layer, and of every via layer whose name spans the copper
// layer's board layer.
std::vector<lPOINT> PlatedHolePoints(int copperLayer);

// For each point the layer's pad outline that holds it (the outline tree's
// first), copied once per point.
GroupListPtr PadOutlinesHolding(int layer, std::span<const lPOINT> points);

// The pads of two layers that overlap a pad of the other layer (the smallest
// when several) whose box centre lies more than 2 units away in x or y: the
// noted outlines of each layer.
struct OFF_CENTRE_PADS {
    GroupListPtr first;
    GroupListPtr second;
};
OFF_CENTRE_PADS FindOffCentrePads(int first, int second);

} // namespace kv
