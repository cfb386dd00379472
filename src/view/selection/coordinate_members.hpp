#pragma once

namespace kv {
class DispatchTable;
}

namespace kv::view {

// The members that select, insert and move by coordinates in the display
// unit: SelectTrace and SelectArc (exact geometry, in the given order),
// InsertPad, InsertTrace, InsertArc (from the cursor when asked),
// MoveSelected, CopySelected, ReplicateSelected, TransferSelected. An
// invalid point does nothing.
void BindCoordinateMembers(DispatchTable& table);

} // namespace kv::view
