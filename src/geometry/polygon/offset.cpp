#include "geometry/polygon/offset.hpp"

namespace kv {} // namespace kv
