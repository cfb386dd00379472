#pragma once

#include "board/walks/action_loop.hpp"

namespace kv {

struct REGION_RECORD;

// The walk's current element, a polygon record.
REGION_RECORD& CurrentPolygon();
// The current element's undo record, then ACT_DELETE. A step that replaces
// the element calls it before adding anything, since adding makes the new
// record current.
ACT_V DeleteCurrentWithUndo();

} // namespace kv
