#pragma once

namespace kv {

class DispatchTable;

// The units switch of the units commands and the Units property: the undo
// records cleared, the job converted (asked first when `ask`) with the point
// transform kept, and Units recorded when the units changed. False when the
// conversion was refused.
bool SwitchDisplayUnits(int code, bool ask);

// Binds the Units property: get the display unit's name; put a unit word
// (an unknown one changes nothing), the job converted as the units command
// converts it, and recorded when the units changed.
void BindUnitsMember(DispatchTable& table);

} // namespace kv
