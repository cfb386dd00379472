#pragma once

namespace kv {

// Selects the draws of the active layers with an end that touches nothing,
// the selection cleared first. A draw is connected when its ends meet two
// different other elements: an end meets an element whose outline holds it
// or passes within half the draw's width of it. Draws narrower than 2 units
// are matched end to end against each other only. Scratch takes no part.
// The number selected, -1 when aborted.
int SelectDanglingTraces();

} // namespace kv
