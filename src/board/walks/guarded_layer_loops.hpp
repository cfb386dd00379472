#pragma once

#include "board/walks/action_loop.hpp"

namespace kv {

// The per-layer loop under the error guard of RunWithLongJumpGuard: a loop
// that fails ends the operation at that guard.

// Every element kind 0..4 goes to the callback; the area filter follows
// SetLayerLoopOption. A failed loop aborts with -1, exhausted memory with 43.
void ForEachActiveLayerChecked(const ElementAction& callback, int dcodeNumber);
// Draws, flashes and arcs go to their callbacks; a failed loop aborts with -1.
void ForEachActiveLayerOrAbort(bool areaFilter, const ElementAction& draw,
                               const ElementAction& flash, const ElementAction& arc,
                               ActionRegionFilter filter, int dcodeNumber);

} // namespace kv
