#pragma once

#include "board/walks/action_loop.hpp"

namespace kv {

// The walk's current element through the current point transform. The
// source is recorded for undo first. Under a transform that does not keep
// shapes (a scale that differs by axis) a polygon's repaired pieces replace
// it as new elements with its properties. ACT_CHANGED, or ACT_DELETE when the
// element degenerates (a draw's ends meet, an arc stops or starts being a
// full circle, a polygon collapses) or leaves plus or minus 1,000,000,000.
// A component's centre and box follow; it turns by the transform's rotation
// (a mirror flips it), and under a transform that does not keep shapes only
// its place moves.
ACT_V TransformCurrentElement();

} // namespace kv
