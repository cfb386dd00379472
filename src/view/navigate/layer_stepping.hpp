#pragma once

namespace kv {
class Job;
}

namespace kv::view {

// The layer steps of the view's keys, the layers list and the View menu.
// "Layers in use" are the layers holding data in any bank.

// The current layer moved by delta becomes current, its description in the
// status bar; past 1 or 255 it beeps and wraps to the other end.
void SelectRelativeLayer(Job& job, int delta);

// From the layer, steps of ±1 until a layer in use (with "Board layer number 0
// is always on", one with a board-layer number), wrapping past either end
// with a beep; that layer becomes current and the only one shown besides the
// board-layer-0 layers the option keeps. A step of 0 takes the layer itself
// when it is in use. Beeps alone when nothing qualifies, or for a step with at
// most one layer in use.
void StepVisibleLayer(Job& job, int from, int step);

// Shift and a digit: the layer's visibility switched, recorded, the view
// redrawn and the Layers bar refreshed.
void SwitchLayerVisibility(int layer);

// The next (previous) board layer of the layers in use after the current
// layer's, wrapping to the lowest (highest): its first layer becomes current
// and its layers the only ones shown, with "Board layer %d (%s)" in the status
// bar; errors 111 and 112 when that first layer is scratch. Records
// ShowBoardLayer.
void StepBoardLayer(Job& job, bool next);

// The View menu's element-kind toggles.
inline constexpr int kCmdPadsVisible = 32802;
inline constexpr int kCmdTracesVisible = 32803;
inline constexpr int kCmdSelectedVisible = 32804;
inline constexpr int kCmdUnselectedVisible = 32805;
inline constexpr int kCmdPolygonsVisible = 33221;

// The element-kind display bit of a visibility command; 0 for any other id.
int VisibilityCommandBit(int commandId);

// Whether any layer holds data: the layer steps have something to show.
bool AnyLayerInUse();

} // namespace kv::view
