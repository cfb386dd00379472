#pragma once

#include "geometry/primitives/point.hpp"
#include "view/selection/pick_candidates.hpp"

#include <cstdint>

namespace kv {
class Job;
}

namespace kv::view {

// What the view keeps of picking and inserting: the point the last pick was
// made at (the edge cursors of picked outlines are chosen from it), the last
// position, the move vector of the move and drag tools, the D-code that
// inserted elements take instead of the current one (text entry), and
// whether inserted elements draw clear (scratch) rather than paint.
struct VIEW_PICK_STATE {
    lPOINT pickPoint{0, 0};
    lPOINT lastPosition{0, 0};
    lPOINT moveVector{0, 0};
    bool insertDCodeOverride = false;
    std::int32_t insertDCode = 0;
    bool insertAsScratch = false;
    // The candidates of the last pick and how it chose.
    PICK_SEARCH search;
};

// The one view's.
VIEW_PICK_STATE& ThePickState();
// Back to the start (the view closes or a job is loaded).
void ResetPickState(VIEW_PICK_STATE& pick);

// 0 turns the override off.
void SetInsertDCodeOverride(VIEW_PICK_STATE& pick, std::int32_t number);
std::int32_t GetInsertDCodeNumber(Job& job, const VIEW_PICK_STATE& pick);
// The override's table index (the lowest defined D-code when its number is
// gone), else the current D-code's.
std::uint32_t GetInsertDCodeIndex(Job& job, const VIEW_PICK_STATE& pick);

} // namespace kv::view
