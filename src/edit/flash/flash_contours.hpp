#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct lPOLY;

// One contour taken as a pad: a circle (kind 0) of diameter width, or a
// rectangle (kind 1) with its sides rounded to even units and its angle to an
// even whole degree in [0, 360).
struct CONTOUR_PAD {
    int kind = 0;
    lPOINT centre{0, 0};
    std::int32_t width = 0;
    std::int32_t height = 0;
    double angle = 0;
};

// The pad a closed contour stands for; a contour that is no rectangle is
// taken as a circle.
CONTOUR_PAD ContourPad(const lPOLY& outline);

// The closed zero-width contours of the selected shown layers that are
// circles or rectangles replaced by flashes, contours of equal shape sharing
// one D-code found or made from the start number; turned rectangles that no
// built-in shape draws get "<Drawn>" apertures. The new flashes go selected
// into work bank 3 and the draws are deleted; the number of draws deleted.
// A D-code that cannot be made (error 94) ends the run as cancelled.
std::int32_t FlashContours(std::int32_t dcodeStart);

} // namespace kv
