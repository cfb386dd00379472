/*
 * Keeps one options object, built on first use, for all callers.
 */
#include "convert/f_to_polygons_options.hpp"

namespace kv {

F_TO_POLYGONS& RememberedFToPolygons() {
    static F_TO_POLYGONS options;
    return options;
}

} // namespace kv
