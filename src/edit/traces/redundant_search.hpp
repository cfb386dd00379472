#pragma once

#include "foundation/containers/small_int_set.hpp"

#include <cstdint>

namespace kv {

// What makes an element redundant.
enum RedundantMode : std::uint32_t {
    // Another element, later in the search order, coincides with it.
    kRedundantDuplicate = 0x10,
    // Another element's area holds it (an equal one only when later).
    kRedundantCovered = 0x20,
};

// The unselected elements of the shown layers of the set that are redundant
// against the other elements of their sub-layer: every polygon of the element
// is matched by a polygon of one other element. Of two equal elements the one
// earlier in the search order is found, so one of a pair stays. Zero-width
// draws and flashes, which have no area, are compared as lines and points.
// The found elements are committed selected when select is set, as one step
// with undo; the number found, -1 when the search was aborted.
int FindRedundantElements(const SET_OF_SMALL_INTS& layers, RedundantMode mode, bool select,
                          std::int32_t coincidence);

inline int SelectCoveredElements(const SET_OF_SMALL_INTS& layers, bool select) {
    return FindRedundantElements(layers, kRedundantCovered, select, 0);
}
inline int SelectDuplicateElements(const SET_OF_SMALL_INTS& layers, std::int32_t coincidence) {
    return FindRedundantElements(layers, kRedundantDuplicate, true, coincidence);
}

} // namespace kv
