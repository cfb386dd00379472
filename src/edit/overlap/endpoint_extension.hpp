#pragma once

#include "geometry/primitives/point.hpp"

#include <cstdint>
#include <vector>

namespace kv {

struct ELEMENT_RECORD;

// A straight trace's ends as its record holds them.
struct TRACE_ENDS {
    const ELEMENT_RECORD* element = nullptr;
    lPOINT start{0, 0};
    lPOINT end{0, 0};
};

// Traces of one aperture whose ends stop short of each other. Traces that
// meet end to end, touch or cross form chains; an end within the reach of
// an end of another chain is joined to it: lines within 3 degrees of each
// other by extending the end to the other's end, other lines by taking both
// ends to the crossing of the lines when it lies beyond both ends. Whatever
// is joined becomes one chain. Changes the traces' ends; true for each trace
// changed.
std::vector<bool> ExtendTracesAtEndpoints(std::vector<TRACE_ENDS>& traces, std::int64_t reach);

} // namespace kv
