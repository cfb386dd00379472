#include "geometry/polygon/draw_outlines.hpp"

namespace kv {} // namespace kv
