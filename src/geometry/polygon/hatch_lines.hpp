#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <functional>

namespace kv {

struct lPOLYGROUP;

// Covers the inside of the group (outline less holes) with horizontal
// segments `spacing` apart, the first one spacing above the bottom of the box
// and the last below its top, handing each to the visitor left to right and
// bottom up. Nothing for a spacing below 1.
void HatchPolyGroup(const lPOLYGROUP& group, std::int32_t spacing,
                    const std::function<void(const END_PTS&)>& visitor);

} // namespace kv
