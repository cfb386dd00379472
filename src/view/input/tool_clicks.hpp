#pragma once

#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"

#include <cstdint>

namespace kv {
class Job;
} // namespace kv

namespace kv::view {

// The modifier keys as they are at the click.
struct CLICK_KEYS {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// -1 with Ctrl down, 1 with Shift down, else 0; Ctrl wins.
int ModifierSelectMode(const CLICK_KEYS& keys);

// The move vector: the operation point (the crosshair, snapped) minus the
// mark.
void StoreMoveVector(VIEW_STATE& view);

// The insertion tools the edit overlay draws for (traces, pair, rectangles,
// round polygon, circle): chosen, the overlay waits for the first click;
// left, it ends.
bool IsOverlayInsertionTool(std::uint32_t command);

// A tool whose work is not there yet: a beep and a status text.
void SayToolNotAvailable(std::uint32_t command);

// One click of the current tool at the crosshair; nothing while drawing is
// suspended. A framing tool acts on the rubber frame (a frame smaller than
// 1.5 mm of screen either way is a click at its lower-left corner). A tool
// whose work is not there yet says so and changes nothing.
void RunToolClick(Job& job, VIEW_STATE& view, TOOL_STATE& state, const CLICK_KEYS& keys);

} // namespace kv::view
