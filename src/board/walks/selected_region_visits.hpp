#pragma once

#include "board/walks/action_loop.hpp"
#include "board/walks/board_walks.hpp"

#include <cstdint>

namespace kv {

// Every shown REGION of the selected bank, highest layer first (layers the
// predicate refuses left out), text blocks descended into and step-and-repeat
// blocks entered once. Returns Board().visitFlags: kVisitNotStopped cleared
// when the callback stopped the walk.
std::uint32_t ForEachSelectedElementRaw(const RegionTest& callback,
                                        const LayerPredicate& layers = {});

// True when the selection holds no step-and-repeat block or the user goes on
// after warning 36; a refusal shows "Aborted".
bool CheckSelectionStepRepeat();

} // namespace kv
