#pragma once

#include "view/navigation/view_state.hpp"

#include <functional>

namespace kv::view {

enum class ScreenWalkMode : int { First = 0, Next = 1, NextUp = 2 };

// Moves the view (zoom kept) to the screen of the walk over the data box:
// First puts the box's lower-left corner a tenth of the window inside the
// window's; Next goes right, then back to the left and up; NextUp goes up,
// then back to the bottom and right. False, with a beep and the view at the
// first screen, when the walk has passed the box's last screen.
bool StepScreenWalk(VIEW_STATE& view, ScreenWalkMode mode, const lRECT& box);
// The commands' walk: refused with a beep for an empty box; otherwise each
// screen is rendered by the caller until a render returns false (the user
// stopped it). The first screen's walk goes on as Next.
void ScreenWalk(VIEW_STATE& view, ScreenWalkMode mode, const lRECT& box,
                const std::function<bool()>& renderScreen);

} // namespace kv::view
