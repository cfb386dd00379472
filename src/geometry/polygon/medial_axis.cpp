#include "geometry/polygon/medial_axis.hpp"

namespace kv {} // namespace kv
