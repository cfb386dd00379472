#pragma once

namespace kv {

class DispatchTable;

// The members that answer questions about the board: extents of the data, a
// layer, a board layer or the selection as box texts; element counts by
// layer, D-code and selection; the D-codes in use; D-code shapes and free
// D-code and tool numbers. An invalid argument answers "?".
void BindQueryMembers(DispatchTable& table);

} // namespace kv
