/*
 * Tests whether a move keeps the data and the view's own points within the valid coordinate range.
 */
#include "view/input/move_range.hpp"

#include "view/input/job_extents.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"

#include <cstdint>

namespace kv::view {

namespace {

bool MovedPointValid(std::int32_t x, std::int32_t y, lPOINT vector) {
    // Added in 64 bits, so a sum too large for 32 bits is rejected instead of wrapping round into
    // the range.
    return IsValidViewPoint(std::int64_t{x} + vector.x, std::int64_t{y} + vector.y);
}

bool MovedBoxValid(const lRECT& box, lPOINT vector) {
    // Two opposite corners hold all four limits, so the other two need no test.
    return MovedPointValid(box.minx, box.miny, vector) &&
           MovedPointValid(box.maxx, box.maxy, vector);
}

} // namespace

bool MoveStaysInViewRange(const VIEW_STATE& view, lPOINT vector) {
    const lPOINT mark = TheMark().position;
    // Without a worker the extents are all zeros, and this part then tests only the vector itself.
    return MovedBoxValid(GetJobExtents(), vector) &&
           MovedPointValid(view.crosshair.x, view.crosshair.y, vector) &&
           MovedPointValid(mark.x, mark.y, vector) && MovedBoxValid(TheFrame().rect, vector) &&
           MovedBoxValid(view.visibleWindow, vector) &&
           MovedPointValid(view.centre.x, view.centre.y, vector);
}

} // namespace kv::view
