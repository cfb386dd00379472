#pragma once

#include "geometry/raster/raster_context.hpp"

#include <cstddef>
#include <cstdint>
#include <span>

namespace kv {

// A point of a polygon ring in raster coordinates.
struct RASTER_NODE {
    std::int32_t x = 0;
    std::int32_t y = 0;
    RASTER_NODE* next = nullptr;
    RASTER_NODE* prev = nullptr;
};

// Room enough for the clipped ring of a ring of n points: each of the four
// clip stages makes at most one and a half times its input, plus one.
constexpr std::size_t ClippedRingCapacity(std::size_t n) {
    return 6 * n + 16;
}

// The ring clipped to the frame (Sutherland-Hodgman by the lines y = 0,
// x = maxX, y = maxY, x = 0, crossings rounded half away from zero), in
// output, cleaned with the collapse rule; null when fewer than 2 points
// remain or output is too small.
RASTER_NODE* ClipPolygonToRaster(const RASTER_CONTEXT& raster, const RASTER_NODE* ring,
                                 std::span<RASTER_NODE> output);
// Links the points into a ring, skipping repeats, and removes the middle
// points of horizontal runs; with collapse also a horizontal edge that the
// ring passes through (its neighbours on opposite sides), which keeps a
// convex ring convex. Null when fewer than 2 points remain.
RASTER_NODE* CleanClippedRing(RASTER_NODE* begin, RASTER_NODE* end, bool collapse);

} // namespace kv
