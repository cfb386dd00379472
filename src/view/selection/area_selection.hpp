#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

#include <cstdint>
#include <optional>

namespace kv {
class Job;
}

namespace kv::view {

// The area selection criteria: elements inside the box, touching it, or
// crossing the line.
enum AreaCriterion : int { kAreaFrame = 0, kAreaFrameCrossing = 1, kAreaLineCrossing = 2 };
// "Frame", "FrameCrossing", "Line"; any other value is "Frame".
const char* AreaCriterionName(int criterion);

// What one area pass selects: the mode (0 replaces, > 0 adds, < 0 removes),
// the layers, and a box (criteria 0 and 1) or a line (criterion 2); without
// either every element that matches the criteria.
struct AREA_SELECTION {
    int mode = 0;
    SET_OF_SMALL_INTS layers;
    std::optional<lRECT> box;
    std::optional<END_PTS> line;
    int criterion = kAreaFrame;
    bool quiet = false;
};

// The criteria-driven pass ("Searching"): matching elements move to the
// pending bank, are committed and reported; a selection brings the last
// accepted element into view. The number of elements whose selection
// changed. Step-and-repeat blocks are never taken; composite blocks move
// whole.
int SelectInArea(Job& job, const AREA_SELECTION& selection);
// The same pass without texts, commit or centring; the caller commits.
void MoveAreaToPendingBank(Job& job, const AREA_SELECTION& selection);

} // namespace kv::view
