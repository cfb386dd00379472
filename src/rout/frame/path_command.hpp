#pragma once

#include "board/walks/action_loop.hpp"

namespace kv {

struct ROUTING_PATH;

// Runs the action on every selected routing path (the current element while
// it runs; its verdict keeps, refiles or deletes the path) as one command:
// the step-and-repeat warning, a busy scope, one undo step, the work banks
// committed and, with a verb, "<n> paths <verb>" in the status bar. Returns
// the number of elements committed, or -1 when the user stopped at the
// warning or the walk failed (then nothing is changed).
int RunPathCommand(const ElementAction& action, const char* verb);

// The routing path a per-path action is visiting (the current element).
ROUTING_PATH& CurrentRoutingPath();

// The bare walk over the selected routing paths (no warning, busy scope, undo
// step or commit; the loop still applies the verdicts); whether it completed.
bool VisitSelectedPaths(const ElementAction& action);

} // namespace kv
