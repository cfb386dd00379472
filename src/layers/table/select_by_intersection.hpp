#pragma once

#include <cstdint>

namespace kv {

// The selection limits a run lifts and puts back: only the current layer,
// net, custom property and D-code, and the criterion's table index (0 "Any").
struct SELECTION_LIMITS {
    bool onlyCurrentLayer = false;
    bool onlyCurrentNet = false;
    bool onlyCurrentCustomProperty = false;
    bool onlyCurrentDCode = false;
    std::uint8_t criterion = 0;

    friend bool operator==(const SELECTION_LIMITS&, const SELECTION_LIMITS&) = default;
};

// Where the limits live (the view's selection state); neither call records a
// statement.
class SelectionLimitAccess {
public:
    virtual ~SelectionLimitAccess() = default;
    virtual SELECTION_LIMITS Read() = 0;
    virtual void Write(const SELECTION_LIMITS& limits) = 0;
};

// Makes the selected elements of destination layer d that meet the selected,
// shown elements of reference layer r as the flags of the intersection engine
// ask (d swelled by the margin, database units) the whole selection, and
// returns how many; r may equal d. With r not shown: error 105, the selection
// unchanged, and -1. The limits are lifted for the run and put back, and the
// elements the engine set aside return to the selection, however it ends;
// -1 when it failed before counting.
int RunSelectByIntersection(SelectionLimitAccess& limits, int r, int d, std::int32_t margin,
                            std::uint32_t flags);

} // namespace kv
