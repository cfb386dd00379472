#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

// The layers' extent over both banks, widened by the margins, shown in the
// view; false, the view untouched, when the layers hold nothing.
bool ZoomToLayers(VIEW_STATE& view, const SET_OF_SMALL_INTS& layers, std::int32_t marginX,
                  std::int32_t marginY, bool withAperture, bool paintOnly);

} // namespace kv::view
