#pragma once

#include "geometry/point.hpp"
#include "geometry/rect.hpp"

#include <cstdint>

// A circular arc running clockwise from `start` to `end`, both relative to
// `centre`. Bit q of `mask` is set when the arc passes the axis point of
// quadrant q strictly between its ends; 31 marks a full circle; bit 32 records
// that the mask belongs to the clockwise twin of a counter-clockwise arc.
struct lARC {
    lPOINT start;
    lPOINT end;
    lPOINT centre;
    std::int32_t radius;
    std::uint8_t mask;

    friend bool operator==(const lARC&, const lARC&) = default;

    // A full circle of radius |r| about the centre, starting at (|r|, 0).
    static lARC SetCircle(lPOINT centre, std::int32_t r);

    void MakeAbsolute();
    void MakeRelative();
    void ComputeQuadrantMask();
    // The larger of the rounded lengths of the two ends.
    void SetRadiusFromEnds();
    lRECT BBox() const;
    // Clockwise sweep in radians; 2 pi for a full circle.
    double Sweep() const;
    bool IsMoreThanHalfTurn() const;
    // Same centre and the same ends; radius and mask are not compared.
    bool Equals(const lARC& other) const;
};

inline constexpr std::uint8_t kFullCircleMask = 31;
inline constexpr std::uint8_t kTwinMaskBit = 32;
inline constexpr double kTwoPi = 6.283185307179586;
