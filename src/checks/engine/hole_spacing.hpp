#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace kv {

// One drill hit: its centre and its tool's diameter, database units.
struct DRILL_HOLE {
    lPOINT centre;
    std::uint32_t diameter;
};

// Rim-to-rim limits: `spacing`, or `largeSpacing` once the larger hole of a
// pair is at least `largeDiameter` across.
struct HOLE_SPACING_LIMITS {
    std::uint32_t spacing = 0;
    std::uint32_t largeSpacing = 0;
    std::uint32_t largeDiameter = 0;
};

// The holes whose rims come closer than their limit to another hole's rim.
// Each hole keeps its nearest such neighbour (the first found on a tie); each
// distinct pair gives one segment, rim to rim along the centre line, or
// centre to centre for touching and overlapping holes, its points in point
// order (smaller x first, then smaller y). Each pair is judged once.
std::vector<END_PTS> FindHoleSpacingViolations(std::span<const DRILL_HOLE> holes,
                                               const HOLE_SPACING_LIMITS& limits);

} // namespace kv
