#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <string>

namespace kv {

// The board layers a via layer's name says it crosses, to preselect in the
// board-layer list; empty when the name holds no span.
SET_OF_SMALL_INTS ViaSpanOfLayer(int layer);
// The lowest and highest picked board layers written as the span in front
// of the layer's name; the error box's text when fewer than two are picked.
std::string SetViaSpanFromPicked(int layer, const SET_OF_SMALL_INTS& picked);

} // namespace kv
