#pragma once

namespace kv {
class DispatchTable;
} // namespace kv

namespace kv::view {

// MoveLayers (the listed layers by a vector in the current units),
// CenterSelectedToFrame, ScaleSelected (the two factors, both above 0 or
// nothing runs, the scale-D-codes flag and the fixed point, above 2 the
// cursor), SnapToPadmaster (the picked layers onto the
// layer's flashes: a tolerance that is no length or a layer outside 1..255
// runs nothing) and SnapToGridSelected (a tolerance in the current
// units stored as the snap tolerance, then the selection snapped to the
// view's grid; a tolerance that is no length does nothing).
void BindLayerMoveMembers(DispatchTable& table);

} // namespace kv::view
