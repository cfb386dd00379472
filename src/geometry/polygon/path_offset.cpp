#include "geometry/polygon/path_offset.hpp"

namespace kv {} // namespace kv
