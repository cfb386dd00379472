#pragma once

#include "board/layers/blankouts.hpp"
#include "board/store/board_services.hpp"

namespace kv::view {

// The board's questions that the view's state answers: showing a box. The
// view widget derives from this for the rest of the board's questions.
class ViewBoardServices : public BoardViewServices {
public:
    bool ZoomToBox(const lRECT& box) override;
};

// What the blankout edits ask of the view: its window and crosshair, and a
// full render after a change (blankouts are not XOR).
class ViewBlankoutServices : public BlankoutViewServices {
public:
    lRECT ViewWindowRect() override;
    lPOINT CrosshairPoint() override;
    void InvalidateBlankouts() override;
};

// The view library's layer of the composition root: puts its board and
// blankout answers and its renderer (the raster contexts' RASTER_RENDERER) in place, after
// InstallEngineServices. The view widget will call it at start-up; tests call it now. Idempotent.
void InstallViewServices();

} // namespace kv::view
