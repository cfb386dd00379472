#pragma once

#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// Maps a board box into a window (y growing downwards), as the navigation
// window and printing draw the board.
struct BOX_TO_WINDOW_MAP {
    // The box's left and top (largest y).
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    std::int32_t mirrorCentreX = 0;
    // Window units per database unit.
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool mirror = false;

    // The largest scale that fits the box into the window less the margins
    // (1.0 when either is empty), then stretched by the aspect: above 1 it
    // divides the y scale, else it multiplies the x scale.
    void Fit(const lRECT& box, std::int32_t marginX, std::int32_t marginY, double aspect,
             bool mirrored);
    // The origin at the box's top-left, its centre at the window's centre.
    void CentreOn(const lRECT& box);
    // Rounded half away from zero; mirrored about mirrorCentreX when set.
    lPOINT ToWindow(std::int32_t x, std::int32_t y) const;
    DPOINT ToWindowF(double x, double y) const;
    lPOINT FromWindow(std::int32_t px, std::int32_t py) const;
};

} // namespace kv
