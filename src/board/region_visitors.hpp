#pragma once

#include "board/board_storage.hpp"
#include "board/board_walks.hpp"

namespace kv {

// How a walk treats step-and-repeat blocks: enter them at all, and then visit
// their contents once per copy with StepCopyOffset moved (else once).
inline constexpr unsigned kEnterStepRepeat = 0x01;
inline constexpr unsigned kEachStepCopy = 0x02;

// Every group of one chain, the next one taken before the callback runs so
// that it may delete the group. Text blocks are entered with descend, their
// contents visited with the block as the override sub-layer; with onlyShown
// hidden groups are passed over. False as soon as the callback is false;
// exceptions pass.
bool VisitRegionChain(REGION* chain, bool onlyShown, bool descend, unsigned stepRepeatMode,
                      const RegionTest& callback);

} // namespace kv
