#include "geometry/polygon/point_polygon.hpp"

namespace kv {} // namespace kv
