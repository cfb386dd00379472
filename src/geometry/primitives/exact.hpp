#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

// Products of coordinate differences are formed in 128 bits, so that the sign
// tests stay exact even for coordinates far outside the valid range.
__extension__ using Wide = __int128;

inline Wide Cross(std::int64_t ux, std::int64_t uy, std::int64_t wx, std::int64_t wy) {
    return Wide{ux} * wy - Wide{uy} * wx;
}

inline Wide Dot(std::int64_t ux, std::int64_t uy, std::int64_t wx, std::int64_t wy) {
    return Wide{ux} * wx + Wide{uy} * wy;
}

inline Wide Cross(lPOINT u, lPOINT w) {
    return Cross(u.x, u.y, w.x, w.y);
}

// (s1.end - s1.start) . (s2.end - s2.start).
inline Wide DirectionDot(const END_PTS& s1, const END_PTS& s2) {
    return Dot(std::int64_t{s1.end.x} - s1.start.x, std::int64_t{s1.end.y} - s1.start.y,
               std::int64_t{s2.end.x} - s2.start.x, std::int64_t{s2.end.y} - s2.start.y);
}

// cross(b - a, p - a).
inline Wide CrossAbout(lPOINT a, lPOINT b, lPOINT p) {
    return Cross(std::int64_t{b.x} - a.x, std::int64_t{b.y} - a.y, std::int64_t{p.x} - a.x,
                 std::int64_t{p.y} - a.y);
}

inline int SignOf(Wide v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

} // namespace kv
