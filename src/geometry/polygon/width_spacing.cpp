#include "geometry/polygon/width_spacing.hpp"

namespace kv {} // namespace kv
