#pragma once

#include <string>

namespace kv {

// Every group of selected straight draws (one layer, one sub-layer, equal
// aperture shapes, D-codes may differ) that lie on one line and touch or
// overlap replaced by one draw from the group's extreme end to the other,
// with the D-code of the group's first REGION; the new draws end in the
// work bank of selected elements. The number of draws replaced, or -1 when
// the walk was aborted.
int MergeCollinearTraces();

// The command (33473): statement 200, warning 36 for step-and-repeat blocks
// in the selection, one edit step; the status text it ends with.
std::string MergeCollinearTracesCommand();

} // namespace kv
