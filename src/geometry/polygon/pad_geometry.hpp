#pragma once

#include "geometry/primitives/rect.hpp"
#include "geometry/primitives/simple_pad.hpp"

#include <cstdint>

namespace kv {

// The centre minus half the size (each half truncated), plus the size.
lRECT PadBox(const SIMPLE_PAD& pad);
// The box boundary counts as inside; a round pad also needs the rounded
// distance from its centre to be at most half its diameter.
bool PadContainsPoint(const SIMPLE_PAD& pad, std::int32_t x, std::int32_t y);
// Grows or shrinks the pad so that its area becomes (1 + f) times the old:
// a round pad by its diameter, which it returns; a rectangle by the same
// amount on both sides, which it returns. Nothing (0) for f = 0, NaN or
// 1 + f <= 0.
std::int32_t ScalePadArea(SIMPLE_PAD& pad, double f);
// Whether pad lies within other. Of two identical round pads of kind 1
// exactly one is covered by the other.
bool PadCoveredBy(const SIMPLE_PAD& pad, const SIMPLE_PAD& other);
// The outlines share area.
bool PadsOverlap(const SIMPLE_PAD& pad, const SIMPLE_PAD& other);

} // namespace kv
