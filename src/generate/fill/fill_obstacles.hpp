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

// The obstacles of one polygon group, sorted by lowerY, so that each scan
// line looks only at those that reach it.
class FILL_OBSTACLES {
public:
    // Every flash, draw and arc chord of the active layers, except the
    // polygon outlines ('F' apertures), whose grown box meets the box. True
    // when there is any.
    bool Collect(const FILL_STATE& state, const lRECT& box);
    // For a new pass over the group.
    void Rewind() { start_ = 0; }
    // The blocked intervals of the obstacles on line y, as begin and end
    // crossings carrying the obstacle's index.
    void AddCrossings(FILL_STATE& state, std::int32_t y);

    const std::vector<OBSTACLE>& Records() const { return records_; }
    const std::vector<OBSTACLE_SHAPE>& Shapes() const { return shapes_; }
    // Adding one obstacle: the shape found among the newest ones or added.
    std::uint32_t ShapeIndex(const OBSTACLE_SHAPE& shape);
    void Add(const FILL_STATE& state, const lRECT& box, lPOINT a, lPOINT b, std::uint32_t shape);
    void Sort();

private:
    std::vector<OBSTACLE_SHAPE> shapes_;
    std::vector<OBSTACLE> records_;
    std::size_t start_ = 0;
};

// hc(r, d): half the chord at distance d from a circle's centre, rounded; r
// at 0, 0 at |d| = r, -1 beyond.
std::int32_t HalfChord(std::int32_t r, std::int64_t d);

// The interval [xa, xb] of x that the obstacle blocks on line y (xa > xb
// when it blocks nothing there).
void ObstacleIntervalAtLine(const OBSTACLE& obstacle, const OBSTACLE_SHAPE& shape, std::int32_t y,
                            std::int32_t& xa, std::int32_t& xb);

} // namespace kv::polyfill
