/*
 * Answers height, radius, overlap and crossing questions about an arc stored with its ends
 * relative to the centre and running clockwise from start to end. The line tests take coordinates
 * relative to the centre, so CrossesBoxBoundary shifts its absolute box into that frame before
 * calling them.
 */
#include "foundation/numbers/numeric.hpp"
#include "geometry/arcs/arc.hpp"
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/exact.hpp"

#include <cstdlib>

namespace kv {

// Clockwise, a positive cross product means more than a half turn, so the chord's distance from
// the centre is added instead of subtracted. With radius 5, (-3, 4) to (3, 4) gives 5 - 4 = 1, and
// the reverse gives 9.
double lARC::Height() const {
    const double m = AxisExactLength(kv::MidPoint(start, end));
    const bool major = (mask & kFullCircleMask) == kFullCircleMask || Cross(start, end) > 0;
    return major ? radius + m : radius - m;
}

bool lARC::EndsConsistent() const {
    return EndLengthGap() < 2;
}

bool lARC::EndsRoundDifferently() const {
    return EndLengthGap() != 0;
}

bool lARC::SameRadius(const lARC& other) const {
    // Uneven ends count as one unit less: radius 101 with uneven ends matches 100 with even ones,
    // but not 101 with even ones.
    const std::int64_t own = std::int64_t{radius} - (EndsRoundDifferently() ? 1 : 0);
    const std::int64_t theirs = std::int64_t{other.radius} - (other.EndsRoundDifferently() ? 1 : 0);
    return std::llabs(std::int64_t{radius} - other.radius) <= 1 && own == theirs;
}

bool lARC::Overlaps(const lARC& other) const {
    if (!(centre == other.centre) || !SameRadius(other)) {
        return false;
    }
    // Both arcs are asked, because an arc lying wholly within the other's sweep spans neither of
    // the other's ends.
    return SpansDirection(other.start) || SpansDirection(other.end) ||
           other.SpansDirection(start) || other.SpansDirection(end);
}

int lARC::CompareDistanceToRadius(std::int32_t x, std::int32_t y) const {
    const std::int64_t difference = std::int64_t{centre.DistanceTo(x, y)} - radius;
    return difference > 0 ? 1 : (difference < 0 ? -1 : 0);
}

bool lARC::PointInEndQuadrants(std::int32_t x, std::int32_t y) const {
    const lPOINT p = lPOINT{x, y} - centre;
    const auto agree = [](std::int32_t a, std::int32_t b) {
        return !((a > 0 && b < 0) || (a < 0 && b > 0));
    };
    return agree(p.x, start.x) && agree(p.y, start.y) && agree(p.x, end.x) && agree(p.y, end.y);
}

bool lARC::CrossesVerticalLine(std::int32_t x, std::int32_t y0, std::int32_t y1) const {
    // With radius 5 and x = 3 the leg is 4, so the candidates are (3, 4) and (3, -4). The range
    // needs y0 <= y1.
    const std::int32_t h = RightTriangleLeg(radius, x);
    if (h < 0) {
        return false;
    }
    const std::int32_t minusH = -h;
    return (y0 <= h && h <= y1 && SpansDirection({x, h})) ||
           (y0 <= minusH && minusH <= y1 && SpansDirection({x, minusH}));
}

bool lARC::CrossesHorizontalLine(std::int32_t y, std::int32_t x0, std::int32_t x1) const {
    const std::int32_t h = RightTriangleLeg(radius, y);
    if (h < 0) {
        return false;
    }
    const std::int32_t minusH = -h;
    return (x0 <= h && h <= x1 && SpansDirection({h, y})) ||
           (x0 <= minusH && minusH <= x1 && SpansDirection({minusH, y}));
}

bool lARC::CrossesBoxBoundary(const lRECT& box) const {
    if (BBox().IsDisjoint(box)) {
        return false;
    }
    const lRECT r = box.TranslatedBack(centre);
    // An arc wholly inside the box meets none of its sides and gives false.
    return CrossesHorizontalLine(r.miny, r.minx, r.maxx) ||
           CrossesHorizontalLine(r.maxy, r.minx, r.maxx) ||
           CrossesVerticalLine(r.minx, r.miny, r.maxy) ||
           CrossesVerticalLine(r.maxx, r.miny, r.maxy);
}

} // namespace kv
