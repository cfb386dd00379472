#pragma once

#include "geometry/primitives/point.hpp"

#include <vector>

namespace kv {

struct COMPONENT_RECORD;

// The centres of the boxes of the component's placed pin outlines, first
// pin first; none without a package.
std::vector<lPOINT> ComponentPinCentres(const COMPONENT_RECORD& record);

} // namespace kv
