#include "geometry/polygon/voronoi_adapter.hpp"

namespace kv {} // namespace kv
