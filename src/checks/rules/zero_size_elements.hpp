#pragma once

#include "geometry/primitives/point.hpp"

#include <vector>

namespace kv {

class BLANKOUT_INDEX;

// The places of the layer's elements drawn with a D-code of zero width or
// zero height, in element order, masked ones left out: a flash's point, the
// middle of a draw or an arc. Such an element has no outline to measure, so
// the width checks mark it instead.
std::vector<lPOINT> CollectZeroSizeElements(int layer, const BLANKOUT_INDEX* blankouts);

} // namespace kv
