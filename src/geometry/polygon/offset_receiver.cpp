#include "geometry/polygon/offset_receiver.hpp"

namespace kv {} // namespace kv
