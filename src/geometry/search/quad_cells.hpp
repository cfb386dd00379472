#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// A cell of a region quadtree and its centre, the midpoint of its box with
// the halves truncated toward zero. Quadrant q of a cell: 0 x > cx and
// y > cy, 1 x > cx and y < cy, 2 x < cx and y < cy, 3 x < cx and y > cy.
struct QUAD_CELL {
    lRECT box;
    lPOINT centre;

    static QUAD_CELL Of(const lRECT& box) { return {box, box.Centre()}; }
    // The quarter of the cell in quadrant q, cut at the centre.
    QUAD_CELL Child(int q) const;
    // Too small to cut further.
    bool IsLeaf() const { return box.maxx - box.minx < 2 && box.maxy - box.miny < 2; }
};

inline constexpr std::uint8_t kStraddlesQuadrants = 16;
inline constexpr std::uint8_t kAllQuadrants = 31;

// The quadrants of the cell the box reaches: bit 1 << q for a box within
// quadrant q; both bits and kStraddlesQuadrants for a box across two
// neighbouring quadrants; kAllQuadrants when it reaches opposite ones or
// touches the centre lines.
std::uint8_t ClassifyBoxInCell(const lRECT& box, const QUAD_CELL& cell);
// The single quadrant the box lies in, or -1.
int SingleQuadrant(std::uint8_t quadrants);

} // namespace kv
