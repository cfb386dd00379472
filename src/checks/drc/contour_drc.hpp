#pragma once

#include "checks/drc/drc_parameters.hpp"
#include "geometry/primitives/rect.hpp"

#include <functional>
#include <optional>

namespace kv {

struct DRC_VIOLATION_ARRAY;

// The contour DRC over the board layers of the shown copper, in ascending
// order: each board layer's merged copper (its islands) is checked for gaps
// between islands narrower than their rule, judged trace to trace (1), pad
// to pad (2) or trace to pad (3) by the elements at the gap's ends, the two
// nearest points as the violation's marks and the board layer as its layer;
// with "gaps within same net" also the gaps across one island. Lengths in
// database units; up to the error limit. progress is asked once per board
// layer with its number; false there cancels (USER_CANCEL_EXCEPTION). False,
// the error shown, when a board layer cannot be outlined (111, 112) or a
// same-net check meets a scratch layer (134).
bool CheckContourDesignRules(const DRC_PARAMETERS& parameters, const std::optional<lRECT>& frame,
                             DRC_VIOLATION_ARRAY& violations,
                             const std::function<bool(int boardLayer)>& progress = {});

} // namespace kv
