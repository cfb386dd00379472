#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string_view>

namespace kv {

// Mirror bits of a placement: each negates its coordinate before the rotation.
inline constexpr std::uint32_t kMirrorX = 1;
inline constexpr std::uint32_t kMirrorY = 2;

// Mirror, rotation and offset of a file's image on the board: a point is
// mirrored about the file's origin, turned, then moved. The four right angles
// are applied exactly, without sine and cosine.
struct PLACEMENT_XFM {
    std::uint32_t mirror = 0;
    // Degrees in [0, 360).
    double angle = 0;
    // Valid only when the angle is not a right angle.
    double sine = 0;
    double cosine = 1;
    std::int32_t dx = 0;
    std::int32_t dy = 0;

    // A negative argument keeps its bit; zero clears it, anything else sets it.
    void SetMirror(int mirrorX, int mirrorY);
    // Brought into [0, 360): -90 is stored as 270.
    void SetRotation(double degrees);
    bool MirrorsOneAxis() const { return mirror == kMirrorX || mirror == kMirrorY; }

    lPOINT MirrorPoint(lPOINT p) const;
    DPOINT MirrorPointD(DPOINT p) const;
    // Other angles round half away from zero.
    lPOINT RotatePoint(lPOINT p) const;
    DPOINT RotatePointD(DPOINT p) const;
    // Mirror, rotate, offset.
    lPOINT Apply(lPOINT p) const;

    // "mirror-x, mirror-y, angle, x offset, y offset", each field trimmed, a
    // missing one 0; a negative flag leaves its bit clear.
    static PLACEMENT_XFM Parse(std::string_view text);
    // The placement that applies this one first and then current. Under a
    // one-axis mirror the turn of this one runs the other way, so its angle is
    // reflected: exact for every angle.
    PLACEMENT_XFM Compose(const PLACEMENT_XFM& current) const;
};

} // namespace kv
