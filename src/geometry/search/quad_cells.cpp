/*
 * Cuts a cell into quarters at its centre and reports which quarters a box reaches as a bit mask,
 * which SingleQuadrant turns back into a quadrant number when the box lies in just one.
 */
#include "geometry/search/quad_cells.hpp"

namespace kv {

QUAD_CELL QUAD_CELL::Child(int q) const {
    lRECT cut = box;
    switch (q) {
    case 0:
        cut = {centre.x, centre.y, box.maxx, box.maxy};
        break;
    case 1:
        cut = {centre.x, box.miny, box.maxx, centre.y};
        break;
    case 2:
        cut = {box.minx, box.miny, centre.x, centre.y};
        break;
    default:
        cut = {box.minx, centre.y, centre.x, box.maxy};
        break;
    }
    // Neighbouring quarters share the cut line. A side 0..1 has its centre at 0 and can come back
    // uncut, so a descent must stop at IsLeaf.
    return Of(cut);
}

std::uint8_t ClassifyBoxInCell(const lRECT& box, const QUAD_CELL& cell) {
    const std::int64_t x1 = std::int64_t{box.minx} - cell.centre.x;
    const std::int64_t y1 = std::int64_t{box.miny} - cell.centre.y;
    const std::int64_t x2 = std::int64_t{box.maxx} - cell.centre.x;
    const std::int64_t y2 = std::int64_t{box.maxy} - cell.centre.y;
    if (x1 == 0 || y1 == 0 || x2 == 0 || y2 == 0) {
        return kAllQuadrants;
    }
    // Only the signs matter to the quadrant.
    const auto sign = [](std::int64_t v) { return static_cast<std::int32_t>(v > 0 ? 1 : -1); };
    const int q1 = QuadrantOfVector({sign(x1), sign(y1)});
    const int q2 = QuadrantOfVector({sign(x2), sign(y2)});
    if (q1 == q2) {
        return static_cast<std::uint8_t>(1U << q1);
    }
    // Neighbouring quadrants differ by an odd number, opposite ones by 2. About centre (0, 0) the
    // box (-5, -8) to (5, -2) has corners in 2 and 1, giving 4 | 2 | 16 = 22.
    if (((q1 - q2) & 1) != 0) {
        return static_cast<std::uint8_t>((1U << q1) | (1U << q2) | kStraddlesQuadrants);
    }
    return kAllQuadrants;
}

int SingleQuadrant(std::uint8_t quadrants) {
    switch (quadrants) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 8:
        return 3;
    default:
        return -1;
    }
}

} // namespace kv
