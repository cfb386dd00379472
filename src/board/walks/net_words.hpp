#pragma once

#include "foundation/containers/small_int_set.hpp"

namespace kv {

// The net word of every element of the layers back to no net (-64), both
// banks, blocks entered; components keep theirs.
void ClearNetWords(const SET_OF_SMALL_INTS& layers);

} // namespace kv
