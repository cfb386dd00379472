#pragma once

#include "geometry/arcs/arc.hpp"
#include "geometry/primitives/point.hpp"
#include "geometry/primitives/rect.hpp"

namespace kv {

// Range checks that readers, dialogs and the element store make before they
// keep a value: every coordinate within plus or minus 1,000,000,000 units.

// Both coordinates are valid, so the no-point marker fails.
bool IsValidPoint(lPOINT p);
// All four words are valid; their order is not checked.
bool IsValidRect(const lRECT& box);
// Normalises the box and keeps it when it is valid; otherwise sets it to
// 0, 0, 0, 0 (the empty box too) and returns false.
bool ValidateRectOrClear(lRECT& box);
// The offset is a valid point and the box moved by it is valid.
bool IsValidOffsetRect(const lRECT& box, lPOINT offset);
// Valid centre and absolute ends, a mask below 64, and both ends within one
// unit of the radius.
bool IsValidArc(const lARC& arc);

} // namespace kv
