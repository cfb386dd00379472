#pragma once

namespace kv {
class DispatchTable;
} // namespace kv

namespace kv::view {

// MoveLayers (the listed layers by a vector in the current units),
// CenterSelectedToFrame and SnapToGridSelected (a tolerance in the current
// units stored as the snap tolerance, then the selection snapped to the
// view's grid; a tolerance that is no length does nothing).
void BindLayerMoveMembers(DispatchTable& table);

} // namespace kv::view
