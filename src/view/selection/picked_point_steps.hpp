#pragma once

#include "board/layers/paint_scratch.hpp"
#include "board/store/board_database.hpp"

namespace kv {
class Job;
}

namespace kv::view {

struct VIEW_STATE;
struct VIEW_PICK_STATE;

// The items of the two last-inspected commands: the other end (arcCentre
// false) or the arc centre (true); polygons and routing paths step through
// their vertices instead and say so.
MENU_ITEM_STATE InspectedPointCommandState(const ELEMENT_REC& picked, bool arcCentre);
// Steps the last inspected (picked) element's end and puts the crosshair on
// its current point, where the pick point follows it so that the next step
// goes on from there. Errors 83 without one, 38 when its layer is hidden, 51
// when the kind has no such step.
bool GoToLastInspectedPoint(Job& job, VIEW_STATE& view, VIEW_PICK_STATE& pick, bool arcCentre);

} // namespace kv::view
