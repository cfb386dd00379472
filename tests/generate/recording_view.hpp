#pragma once

#include "board/store/board_services.hpp"

#include <vector>

namespace kv::polyfill {

// A view that gives a reference frame and keeps the points it is asked to
// show.
class RecordingView : public BoardViewServices {
public:
    lRECT FrameRect() override { return frame; }
    void ShowPoint(lPOINT point) override { shown.push_back(point); }

    lRECT frame{0, 0, 0, 0};
    std::vector<lPOINT> shown;
};

} // namespace kv::polyfill
