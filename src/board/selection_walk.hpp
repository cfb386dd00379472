#pragma once

#include "board/action_loop.hpp"

#include <functional>

namespace kv {

struct REGION;

// Decides per selected REGION: ACT_KEEP offers its elements to the element
// callback, ACT_ABORT cancels the walk, any other verdict passes it over.
using SelectionRegionAction = std::function<ACT_V(REGION&)>;

// Walks the selected bank, layers 1 to its highest used one, offering the
// elements of the REGIONs the REGION callback keeps to the element callback
// (an empty one offers every REGION). Step-and-repeat and text blocks are not
// entered. Changed elements and new ones go to work bank 3 and stay there for
// the command to commit. Each warning is asked once. False when an error was
// reported or an exception caught; the walk's changes are then taken back.
bool ForEachSelectedElement(const SelectionRegionAction& regionAction,
                            const ElementAction& elementAction);

// True when the selection holds no step-and-repeat block or the user goes on
// after warning 36; a refusal shows "Aborted".
bool CheckSelectionStepRepeat();

} // namespace kv
