#pragma once

#include "board/store/board_storage.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>

namespace kv {

// The side or centre that aligning lines up, as the align dialog's buttons
// number them; any other value acts as kAlignRight.
enum AlignMode : std::uint8_t {
    kAlignTop = 0,
    kAlignMiddleY = 1,
    kAlignBottom = 2,
    kAlignLeft = 3,
    kAlignMiddleX = 4,
    kAlignRight = 5,
};

// The box's reference point for the mode; the coordinate the mode does not
// align is 0.
lPOINT AlignReferencePoint(const lRECT& box, std::uint8_t mode);

// Moves the selected flashes, draws, arcs and regions inside the box (null:
// the installed area) by Board().moveOffset; draws and arcs with one end in
// it have that end dragged, an arc that cannot be refitted so is deleted.
// Routing paths and components stay. One undo step; false on failure, with
// the board as it was.
bool StretchSelection(const lRECT* box);

// Moves each selected flash, draw, arc and region so that the mode's side or
// centre of its outline box meets that of the picked element's. A null pick
// reports error 31 and changes nothing. The number aligned, or -1.
int AlignSelectionToElement(const DBP* picked, std::uint8_t mode);

} // namespace kv
