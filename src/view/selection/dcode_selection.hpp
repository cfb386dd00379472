#pragma once

#include "board/dcodes/dcode_ranges.hpp"

namespace kv {
class Job;
}

namespace kv::view {

// Select Pads And Traces of the D-code table: the selection becomes every
// element of the listed D-codes in the shown layers, whatever the only-current
// restrictions and the criterion, which are lifted for the pass and put back
// with the current D-code, nothing recorded. The number of elements selected.
int SelectElementsOfDCodes(Job& job, const DCODES_LIST& list);

} // namespace kv::view
