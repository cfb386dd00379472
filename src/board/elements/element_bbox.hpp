#pragma once

#include "board/store/board_storage.hpp"

#include <span>

namespace kv {

// The box grown on each side by half the D-code's rotated aperture extent,
// rounded up.
lRECT InflateByAperture(std::uint32_t dcode, lRECT box);
// The box of one element; with the aperture, flashes, draws and arcs include
// their aperture. Blocks give the all-zero box, a pair without a record the
// empty box.
lRECT ElementBBox(const DBP& pair, bool withAperture);
// The union of the elements' boxes; the empty box for no elements.
lRECT ElementListBBox(std::span<const DBP> elements, bool withAperture);

} // namespace kv
