#pragma once

namespace kv {

class DispatchTable;

// Binds SelectClosestAndInfo (at the cursor) and SelectClosestEx (at a
// point): the element closest to the point is selected, added or removed and
// answered as one record of the program's geometry file, "?" when nothing
// was picked. Error 142 while no engine writes such records.
void BindClosestPickMembers(DispatchTable& table);

} // namespace kv
