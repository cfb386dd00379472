#pragma once

#include "geometry/primitives/element_ref.hpp"

#include <cstdint>

namespace kv {

// A light pad record: kind 2 or less is round (diameter = width), above 2 a
// rectangle; centre and size in database units.
struct SIMPLE_PAD {
    std::int32_t kind;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    DBP element;
    std::uint32_t flags;
};

} // namespace kv
