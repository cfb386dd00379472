#pragma once

namespace kv {
class DispatchTable;
}

namespace kv::view {

// Binds the SetAbsoluteOrigin method: the point (x, y) in the display units
// becomes (0, 0), recorded with an undo step; a point outside the coordinate
// range, or a move that would take the data or the view past it, does
// nothing.
void BindAbsoluteOriginMember(DispatchTable& table);

} // namespace kv::view
