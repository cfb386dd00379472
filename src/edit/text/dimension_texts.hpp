#pragma once

#include "foundation/containers/small_int_set.hpp"
#include "geometry/primitives/point.hpp"

namespace kv {

class CAM_SETTINGS;
struct TEXT_TOOL_STATE;

// The dimensioning tool's three clicks: the two measured points and where
// the dimension line goes.
struct DIMENSION_REQUEST {
    lPOINT a{0, 0};
    lPOINT b{0, 0};
    lPOINT at{0, 0};
    // Shift turns the horizontal-or-vertical setting over, Ctrl the extended
    // bars.
    bool shift = false;
    bool ctrl = false;
    bool grouped = true;
};

// The measured length as text (digits, units and tolerance from the
// settings and the run's state) between two arrow heads on a dimension line
// with end bars, all sized from the text height and drawn on each layer of
// the set in the work bank of unselected elements for the caller's step.
// False, nothing added, when no D-code can be made, the points coincide or
// the text does not go in (its error shown).
bool InsertDimension(const DIMENSION_REQUEST& request, const SET_OF_SMALL_INTS& layers,
                     const CAM_SETTINGS& settings, TEXT_TOOL_STATE& state);

// A leader from `tail` to `head` with a closed arrow head at `head`, sized
// from the text height; false, nothing added, without a D-code or a layer.
bool DrawArrow(lPOINT head, lPOINT tail, const SET_OF_SMALL_INTS& layers,
               const CAM_SETTINGS& settings);

} // namespace kv
