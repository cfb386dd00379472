#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>

namespace kv {

// The benchmarks' repeatable pseudo-random coordinates: a linear congruential
// generator from a fixed seed, so that every run measures the same input.
class Lcg {
public:
    // Uniform in [-range, range].
    std::int32_t Coordinate(std::int32_t range) {
        state_ = state_ * 1664525U + 1013904223U;
        return static_cast<std::int32_t>(state_ % (2U * static_cast<std::uint32_t>(range) + 1U)) -
               range;
    }
    lPOINT Point(std::int32_t range) { return {Coordinate(range), Coordinate(range)}; }

private:
    std::uint32_t state_ = 12345;
};

} // namespace kv
