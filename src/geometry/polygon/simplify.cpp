#include "geometry/polygon/simplify.hpp"

namespace kv {} // namespace kv
