#pragma once

#include "geometry/primitives/element_ref.hpp"
#include "geometry/primitives/point.hpp"

#include <string>

namespace kv {

// A chain search: where to look and, once found, where the chain starts
// and ends (the no-point marker until then).
struct CHAIN_REQUEST {
    // Search the selected elements, else the unselected ones.
    bool selectedBank = false;
    // Follow every branch, else stop at the first junction.
    bool allBranches = false;
    lPOINT first = kNoPoint;
    lPOINT last = kNoPoint;
};

// Selects the chain of draws (straight and arc, no full circles) of the
// picked draw's layer that share end points exactly, starting at the end of
// the picked draw nearer to the cursor; two draws with the same ends in one
// sub-layer count once. The status line shows the chain's length (an arc by
// its true length) and its trace count. Error 21 when the layer holds no
// draw, 114 when no draw ends at the start. The number of draws selected,
// -1 when none.
int FollowChain(CHAIN_REQUEST& request, const DBP& picked, lPOINT cursor);

} // namespace kv
