#include "board/store/markers.hpp"

#include "board/job.hpp"

namespace kv {

GX_MARKER MakeErrorMarker(std::int32_t layer, lPOINT point) {
    GX_MARKER marker;
    marker.kind = kMarkerError;
    marker.layer = layer;
    const double x = point.x;
    const double y = point.y;
    marker.box = {x, y, x, y};
    return marker;
}

std::vector<GX_MARKER>& Markers() {
    return CurrentJob().markers;
}

} // namespace kv
