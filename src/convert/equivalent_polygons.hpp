#pragma once

#include "board/walks/action_loop.hpp"

namespace kv {

// The per-element step: the current element becomes the polygons of its own
// area, each carrying a copy of its properties, filed where the walk files
// changed elements; it is deleted with an undo record. An element without
// area is kept.
ACT_V ReplaceCurrentElementWithPolygons();

// "Replace each element with an equivalent polygon" (33435; the automation
// method ConvertSelectionToPolygons): every selected element that gives an
// area becomes its polygons, selected, in one edit step. The number of
// elements converted, -1 when the user stopped at the step-and-repeat warning
// or the walk failed (the board then as it was).
int ReplaceWithEquivalentPolygons();

} // namespace kv
