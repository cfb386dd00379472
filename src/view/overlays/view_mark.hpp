#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <string>

namespace kv::view {

// The position mark (command 32990), drawn in XOR as an ellipse outline of
// half the marker size around its pixel.
struct VIEW_MARK {
    bool set = false;
    lPOINT position{0, 0};
    // The screen marker size in pixels (x, y).
    lPOINT markerSize{38, 38};
};

VIEW_MARK& TheMark();

// The marker size for a screen of that many rows: round(rows x 0.035) high,
// as wide by the pixel aspect.
lPOINT MarkerSizeForScreen(std::int32_t verticalPixels, DPOINT pixelsPerMm);

// XORs the mark on the overlay target when it is set, its box grown by the
// square root of two meets the window and messages are not silenced.
void XorMark();
// With toggle, setting the mark where it is removes it; elsewhere it moves.
void SetMark(std::int32_t x, std::int32_t y, bool toggle);
void ClearMark();
// Command 32990: SetMark at the crosshair, toggling; records Marker.
void ToggleMarkAtCrosshair();
// The Marker statement's value: "Off" or the mark's coordinates.
std::string MarkerMacroText();

} // namespace kv::view
