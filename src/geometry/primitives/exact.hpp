#pragma once

#include "geometry/primitives/point.hpp"

#include <cmath>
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

// |(dx, dy)| in long double: 64 bits of mantissa hold any coordinate
// difference exactly, so only the root rounds.
inline long double LengthL(std::int64_t dx, std::int64_t dy) {
    return std::hypot(static_cast<long double>(dx), static_cast<long double>(dy));
}

inline int SignOf(Wide v) {
    return v > 0 ? 1 : (v < 0 ? -1 : 0);
}

// n / d rounded half away from zero; d must not be 0.
inline Wide RoundedQuotient(Wide n, Wide d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    const bool negative = n < 0;
    const Wide m = negative ? -n : n;
    const Wide q = m / d + (m % d >= d - m % d ? 1 : 0);
    return negative ? -q : q;
}

// Inside the coordinate range, clear of the no-coordinate marker.
inline bool StorableCoordinate(Wide v) {
    return v > -0x7FFFFFFF && v < 0x7FFFFFFF;
}

// The point where the lines through two segments cross, rounded once from
// exact 128-bit numerators; the no-point marker for parallel lines or a
// point beyond the coordinate range.
inline lPOINT ExactLineCrossing(const END_PTS& s1, const END_PTS& s2) {
    const std::int64_t ux = std::int64_t{s1.end.x} - s1.start.x;
    const std::int64_t uy = std::int64_t{s1.end.y} - s1.start.y;
    const std::int64_t wx = std::int64_t{s2.end.x} - s2.start.x;
    const std::int64_t wy = std::int64_t{s2.end.y} - s2.start.y;
    const Wide d = Cross(ux, uy, wx, wy);
    if (d == 0) {
        return kNoPoint;
    }
    const Wide n =
        Cross(std::int64_t{s2.start.x} - s1.start.x, std::int64_t{s2.start.y} - s1.start.y, wx, wy);
    const Wide x = s1.start.x + RoundedQuotient(n * ux, d);
    const Wide y = s1.start.y + RoundedQuotient(n * uy, d);
    if (!StorableCoordinate(x) || !StorableCoordinate(y)) {
        return kNoPoint;
    }
    return {static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)};
}

} // namespace kv
