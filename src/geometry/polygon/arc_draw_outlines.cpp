#include "geometry/polygon/arc_draw_outlines.hpp"

namespace kv {} // namespace kv
