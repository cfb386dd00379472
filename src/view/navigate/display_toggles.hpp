#pragma once

#include "view/colours/render_colours.hpp"

namespace kv::view {

struct VIEW_STATE;

// The View menu's display commands on the render settings; each records its
// statement and repaints the view.

// Flips the element-kind display bit of a visibility command (Pads, Traces,
// Polygons, Selected, Unselected).
void ToggleElementKindDisplay(int commandId);
bool IsElementKindDisplayed(int commandId);

// How selected elements are told apart: White, Contrast, Dim or Gray.
void SetSelectionDisplayMode(ColourMode mode);

// Undo of the last step from the view: refused with a beep while drawing is
// suspended; recorded; the view repainted when the step changed it. False
// when refused or nothing was undone.
bool UndoFromView(const VIEW_STATE& view);

} // namespace kv::view
