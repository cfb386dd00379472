#pragma once

#include "board/layers/paint_scratch.hpp"

namespace kv {

// Rewrites the selection of the shown layers so that every element sits on
// the lowest sub-layer of its polarity that draws the same image, deletes
// scratch that erases nothing, and makes a hole-free scratch region on one
// paint region a hole of it.

// The polarity switches along the shown layers' selected entries, from the
// highest layer down, stopping after a layer that reaches the limit; 0 when
// the view hides the selection.
int CountSelectionSwitches(int limit);
// The switches eliminated; else the elements moved or deleted; 0 with
// "Already at optimum" when nothing was to do; -1 when declined or failed.
// A failure ("Polygon is being cut" among them) leaves the selection as it
// was and the undo history kept; a run that changes anything drops the undo
// history, which cannot reach back past it.
int OptimizePaintScratch();
// The automation method: its macro statement, then the run in an edit step
// of its own.
int AutomationOptimizePaintScratch();
// Command 33796: the current layer's elements selected, optimised, then
// deselected and its neighbouring sub-layers of one parity merged.
int OptimizeLayerCommand();
// Command 33431's menu item.
MENU_ITEM_STATE ReduceSwitchesMenuState();

} // namespace kv
