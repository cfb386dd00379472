#pragma once

#include "checks/drc/drc_run.hpp"

namespace kv {

class Job;

// The vector DRC (kVector), its histogram (kHistogram) or the clearing of
// the errors (kClearErrors) over the picked layers: the hand-off files
// written into a private folder that goes with the run, the engine called,
// its result read. A DRC leaves the violations in database units with board
// layer numbers, sorted by board layer, code and distance, and opens the
// browser over them; a failed run leaves the list empty. False when the run
// did not happen or failed.
bool RunVectorDRC(Job& job, DrcRunMode mode);

} // namespace kv
