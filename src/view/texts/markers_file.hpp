#pragma once

#include "geometry/primitives/point.hpp"

#include <string>
#include <vector>

namespace kv::view {

// The markers file: a header with the version, the display units and the
// count, then one "x, y" line per point in the display units. The target
// is replaced only after a complete write; false when it cannot be written
// (reported).
bool WriteMarkersFile(const std::vector<lPOINT>& points, const std::string& path);

} // namespace kv::view
