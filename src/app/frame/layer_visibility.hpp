#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

class Job;

// The layer's visible flag, data or none; the filters' predicate. Visible
// with data is the board's IsLayerShown.
bool IsLayerVisible(int layer);

// An empty group stands for the insertion layers; otherwise the group's
// visible layers.
SET_OF_SMALL_INTS VisibleLayersOfLayerGroup(Job& job, const SET_OF_SMALL_INTS& group);

// The layer the soldermask generator starts from: the first visible PAD or
// DRI layer with data, else the first such MSU or MSL layer, else the
// current layer; a hidden choice gives way to the first visible layer in
// use.
int ChooseSoldermaskSourceLayer(Job& job);

} // namespace kv
