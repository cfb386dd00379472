#pragma once

#include "geometry/raster/raster_context.hpp"

#include <cstdint>

namespace kv {

// Which part of an ellipse FillEllipse writes.
enum class EllipsePart : std::uint8_t {
    kWhole = 0,
    kRightHalf = 1, // columns x >= cx
    kLowerRows = 2, // rows y >= cy
    kLeftHalf = 4,  // columns x <= cx
    kUpperRows = 8, // rows y <= cy
};

// Stores the outer ellipse; false for a point (both semi-axes 0).
bool SetOuterEllipse(RASTER_CONTEXT& raster, const ELLIPSE& ellipse);
// Stores the hole of a ring and installs the current span function for it:
// no hole for an empty ellipse, the ring rows when the hole is smaller than
// the outer ellipse both ways, else the hole's width on every row.
void SetInnerEllipse(RASTER_CONTEXT& raster, const ELLIPSE& ellipse);
// Starts the hole's rows for a ring centred at (cx, cy); false when nothing
// of the ring can show (on its farthest visible row the hole covers the frame).
bool PrepareInnerEllipse(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy);
// Stores the centre and installs the current span function without a hole:
// how a caller ends a ring before other fills.
void SetRingCentre(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy);
// The outer ellipse centred at (cx, cy), row by row through the current span
// function; only the rows that can meet the frame are computed.
void FillEllipse(RASTER_CONTEXT& raster, std::int32_t cx, std::int32_t cy, EllipsePart part);

} // namespace kv
