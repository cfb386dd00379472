#pragma once

#include "geometry/records/poly_group.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// Marker kinds; 1 marks an error found at a point.
enum MarkerKind : std::int32_t {
    kMarkerError = 1,
};

// One entry of a job's marker list: a place on a layer that the user
// is pointed to, with an optional text and polygons.
struct GX_MARKER {
    std::int32_t kind = 0;
    std::int32_t layer = 0;
    std::int32_t second = 0;
    std::string text;
    // left, bottom, right, top
    std::array<double, 4> box{};
    double scale = 1.0;
    GroupListPtr polygons;
};

// A zero-size kind-1 marker at the point, scale 1, no text, no polygons.
GX_MARKER MakeErrorMarker(std::int32_t layer, lPOINT point);

// The current job's marker list; UI thread only.
std::vector<GX_MARKER>& Markers();

} // namespace kv
