#pragma once

#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv::view {

// How the frame follows the crosshair during a corner drag.
enum class FrameCornerMode : std::uint8_t {
    None = 0,
    // The upper-right corner follows the crosshair.
    UpperRight = 1,
    // The frame spans from the anchor to the crosshair.
    Span = 2,
    // The whole frame moves with its lower-left corner at the crosshair.
    Move = 255,
};

// The frame: normalised and within plus or minus 1,000,000,000.
struct VIEW_FRAME {
    lRECT rect{0, 0, 0, 0};
    FrameCornerMode mode = FrameCornerMode::None;
    lPOINT anchor{0, 0};
};

VIEW_FRAME& TheFrame();

// Minimum coordinates below -1,000,000,000 and maximum ones above
// 1,000,000,000 are brought to the limit.
void ClampRectToRange(lRECT& box);
// False, frame unchanged, for a box whose minimum passes its maximum.
bool SetFrameRect(VIEW_STATE& view, VIEW_FRAME& frame, const lRECT& box);
void MoveFrameBy(VIEW_FRAME& frame, std::int32_t dx, std::int32_t dy);
// After a crosshair move during a corner drag.
void FrameCornerFollow(const VIEW_STATE& view, VIEW_FRAME& frame, bool redraw);
// Either end point lies in the frame.
bool SegmentTouchesFrame(const VIEW_FRAME& frame, const END_PTS& segment);

} // namespace kv::view
