#pragma once

#include "geometry/records/poly_record.hpp"

#include <cstdint>

namespace kv {

// A place on a polygon's outline that moves along it.
struct OUTLINE_CURSOR {
    const lPOLY* poly = nullptr;
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Word index of the vertex whose edge holds the point.
    std::int32_t index = 0;

    // Moves the point the distance along the outline; an open outline stops
    // the cursor at its end.
    void Move(double distance, bool forward);
};

} // namespace kv
