/*
 * Relates a box to a point or to another box: a distance, a segment across a gap, or a segment
 * from a point to a side. DistanceToPoint picks its formula by the zone code from Outcode.
 * Differences are taken in 64 bits because two int32_t values can lie further apart than int32_t
 * holds.
 */
#include "geometry/measures/distances.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

// Bits are 1 right, 2 above, 4 left and 8 below. A point on an edge counts as inside, and a corner
// zone is a sum, so left and above gives 4 + 2 = 6.
int lRECT::Outcode(std::int32_t x, std::int32_t y) const {
    int code = x < minx ? 4 : (x > maxx ? 1 : 0);
    if (y < miny) {
        code += 8;
    } else if (y > maxy) {
        code += 2;
    }
    return code;
}

std::uint32_t lRECT::DistanceToPoint(std::int32_t x, std::int32_t y) const {
    const lPOINT p{x, y};
    switch (Outcode(x, y)) {
    case 0:
        return 0;
    case 1:
        return static_cast<std::uint32_t>(std::int64_t{x} - maxx);
    case 4:
        return static_cast<std::uint32_t>(std::int64_t{minx} - x);
    case 8:
        return static_cast<std::uint32_t>(std::int64_t{miny} - y);
    case 2:
        return static_cast<std::uint32_t>(std::int64_t{y} - maxy);
    case 3:
        return lPOINT{maxx, maxy}.DistanceTo(p.x, p.y);
    case 6:
        return lPOINT{minx, maxy}.DistanceTo(p.x, p.y);
    case 9:
        return lPOINT{maxx, miny}.DistanceTo(p.x, p.y);
    // Only 12, left and below, is left for this branch.
    default:
        return lPOINT{minx, miny}.DistanceTo(p.x, p.y);
    }
}

namespace {

// A lies beside B in x (A's side facing B at x = ax, B's at bx): the gap
// across, or diagonally to B's nearer corner.
END_PTS GapBeside(const lRECT& a, const lRECT& b, std::int32_t ax, std::int32_t bx) {
    if (a.maxy <= b.miny) {
        return {{ax, a.maxy}, {bx, b.miny}};
    }
    if (a.miny >= b.maxy) {
        return {{ax, a.miny}, {bx, b.maxy}};
    }
    // The y ranges overlap here, so the lower of the two top edges lies within both boxes.
    const std::int32_t y = a.maxy > b.maxy ? b.maxy : a.maxy;
    return {{ax, y}, {bx, y}};
}

} // namespace

END_PTS lRECT::GapSegment(const lRECT& other) const {
    const lRECT& b = other;
    if (maxx <= b.minx) {
        return GapBeside(*this, b, maxx, b.minx);
    }
    if (minx >= b.maxx) {
        return GapBeside(*this, b, minx, b.maxx);
    }
    if (maxy <= b.miny) {
        return maxx > b.maxx ? END_PTS{{b.maxx, b.miny}, {b.maxx, maxy}}
                             : END_PTS{{maxx, maxy}, {maxx, b.miny}};
    }
    if (miny >= b.maxy) {
        return maxx > b.maxx ? END_PTS{{b.maxx, b.maxy}, {b.maxx, miny}}
                             : END_PTS{{maxx, miny}, {maxx, b.maxy}};
    }
    // The boxes overlap in both directions, so the gap shrinks to a single point.
    return {{minx, miny}, {minx, miny}};
}

END_PTS lRECT::SnapToSide(std::int32_t x, std::int32_t y, int flag) const {
    const std::int64_t dl = std::int64_t{x} - minx;
    const std::int64_t dr = std::int64_t{maxx} - x;
    const std::int64_t db = std::int64_t{y} - miny;
    const std::int64_t dt = std::int64_t{maxy} - y;
    // Flag 1 prefers the nearer side, flag 0 the farther one; ties go to the first.
    const auto first = [flag](std::int64_t a, std::int64_t b) {
        return flag == 1 ? a <= b : a >= b;
    };
    const bool left = first(dl, dr);
    const bool bottom = first(db, dt);
    // For the box 0..10 by 0..4 and the point (2, 1), flag 1 compares bottom 1 with left 2 and
    // ends at (2, 0); flag 0 compares top 3 with right 8 and ends at (10, 1).
    const bool horizontal = first(bottom ? db : dt, left ? dl : dr);
    if (horizontal) {
        return {{x, y}, {x, bottom ? miny : maxy}};
    }
    return {{x, y}, {left ? minx : maxx, y}};
}

} // namespace kv
