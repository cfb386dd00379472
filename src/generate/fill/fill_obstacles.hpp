#pragma once

#include "convert/fill_state.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <vector>

namespace kv::polyfill {

// The aperture of obstacles as it blocks a scan line: half sizes grown by
// the element offset, and its class.
enum class OBSTACLE_CLASS : std::uint8_t {
    Round = 0,
    Rectangle = 1,
    ObroundWide = 2,
    ObroundTall = 3,
};

struct OBSTACLE_SHAPE {
    std::int32_t halfWidth;
    std::int32_t halfHeight;
    // A draw or an arc chord (a pen), not a flash.
    bool drawn;
    OBSTACLE_CLASS shapeClass;

    friend bool operator==(const OBSTACLE_SHAPE&, const OBSTACLE_SHAPE&) = default;
};

// One element that a fill keeps clear of (or, inside elements, keeps to), in
// scan coordinates: a flash has both ends at its centre.
struct OBSTACLE {
    lPOINT a;
    lPOINT b;
    // The rows it reaches: its box grown by the shape, on the grid.
    std::int32_t lowerY;
    std::int32_t upperY;
    std::uint32_t shape;
};

// What outline-safe mode remembers of one obstacle during a pass: the half
// width last given on each side (a flash and a horizontal or vertical draw
// use side 0 for both) and the line it was given on, the straight sides of a
// slanted draw not yet met, and which of its two ids its crossings carry.
inline constexpr std::int32_t kNoHalfWidth = 0x7FFFFFFF;
struct OBSTACLE_MEMORY {
    std::int32_t half[2] = {kNoHalfWidth, kNoHalfWidth};
    std::int32_t atY[2] = {0, 0};
    std::uint8_t unmetSides = 0x03;
    bool alternateId = false;
};

// The crossing id of an obstacle record: negative, so that it never equals
// a polygon edge's, with a second id that outline-safe mode may switch to.
inline std::int32_t ObstacleId(std::size_t index, bool alternate) {
    return -2 * static_cast<std::int32_t>(index) - (alternate ? 2 : 1);
}

// The half width of a round part (a circle of radius r about the centre row
// yc) on line y in outline-safe mode, where the line after lies step above:
// points placed on tangents of the circle, so that straight draws joining
// successive lines keep clear of it. Reads and updates the side's memory.
std::int32_t OutlineSafeHalfWidth(OBSTACLE_MEMORY& memory, int side, std::int32_t r,
                                  std::int32_t yc, std::int32_t y, std::int32_t step);

// The obstacles of one polygon group, sorted by lowerY, so that each scan
// line looks only at those that reach it.
class FILL_OBSTACLES {
public:
    // Every flash, draw and arc chord of the active layers, except the
    // polygon outlines ('F' apertures), whose grown box meets the box. True
    // when there is any.
    bool Collect(const FILL_STATE& state, const lRECT& box);
    // For a new pass over the group; outline-safe mode places the round
    // parts' boundaries on tangents (see OutlineSafeHalfWidth) and looks a pen
    // diameter beyond each line.
    void Rewind(bool outlineSafe);
    // The blocked intervals of the obstacles on line y, as begin and end
    // crossings carrying the obstacle's id; step is the distance to the next
    // line.
    void AddCrossings(FILL_STATE& state, std::int32_t y, std::int32_t step);

    // Adaptive stepping from line y to at most next: the first obstacle
    // bottom, top (or, for a round part, top less half a pitch) strictly
    // between, snapped to the grid, with the step planned from it (half a
    // pitch along round parts, the pitch otherwise); the step stays when
    // nothing lies between.
    std::int64_t NextAdaptiveY(std::int32_t y, std::int64_t next, std::int32_t pitch,
                               std::int32_t halfPitch, std::int32_t grid, std::int32_t& step) const;

    const std::vector<OBSTACLE>& Records() const { return records_; }
    const std::vector<OBSTACLE_SHAPE>& Shapes() const { return shapes_; }
    // Adding one obstacle: the shape found among the newest ones or added.
    std::uint32_t ShapeIndex(const OBSTACLE_SHAPE& shape);
    void Add(const FILL_STATE& state, const lRECT& box, lPOINT a, lPOINT b, std::uint32_t shape);
    void Sort();

private:
    std::vector<OBSTACLE_SHAPE> shapes_;
    std::vector<OBSTACLE> records_;
    std::vector<OBSTACLE_MEMORY> memory_;
    std::size_t start_ = 0;
    bool outlineSafe_ = false;
};

// hc(r, d): half the chord at distance d from a circle's centre, rounded; r
// at 0, 0 at |d| = r, -1 beyond.
std::int32_t HalfChord(std::int32_t r, std::int64_t d);

// The interval [xa, xb] of x that the obstacle blocks on line y (xa > xb
// when it blocks nothing there), its round parts measured by plain chords.
void ObstacleIntervalAtLine(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, std::int32_t y,
                            std::int32_t& xa, std::int32_t& xb);

} // namespace kv::polyfill
