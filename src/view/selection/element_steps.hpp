#pragma once

#include "board/store/board_database.hpp"

namespace kv::view {

// The other end (arcCentre false) or the arc centre / previous vertex
// (arcCentre true) of the record, as the two "last inspected" commands step
// it; false when the kind has no such step. The caller shows CurrentPoint.
bool StepElementEnd(ELEMENT_REC& rec, lPOINT pickPoint, bool arcCentre);
// Moves the edge cursor one vertex along its outline, re-selecting the edge
// at the pick point first when the cursor is elsewhere; describes the new
// edge in the status bar, or beeps with "End of path" at an open outline's
// end.
void StepAlongOutline(ELEMENT_REC& rec, lPOINT pickPoint, bool next);

} // namespace kv::view
