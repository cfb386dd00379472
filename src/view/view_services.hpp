#pragma once

#include "board/board_services.hpp"

namespace kv::view {

// The board's questions that the view's state answers: showing a box. The
// view widget derives from this for the rest of the board's questions.
class ViewBoardServices : public BoardViewServices {
public:
    bool ZoomToBox(const lRECT& box) override;
};

// The view library's layer of the composition root: puts its board answers in
// place. The program's start-up calls it after InstallEngineServices.
// Idempotent.
void InstallViewServices();

} // namespace kv::view
