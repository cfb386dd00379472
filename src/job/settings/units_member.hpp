#pragma once

namespace kv {

class DispatchTable;

// Binds the Units property: get the display unit's name; put a unit word
// (an unknown one changes nothing), the job converted as the units command
// converts it, and recorded when the units changed.
void BindUnitsMember(DispatchTable& table);

} // namespace kv
