#pragma once

#include "script/automation/dispatch_table.hpp"

namespace kv {

// Binds the members the automation object serves itself: the last error and
// warning numbers (a put of 0 clears, any other value changes nothing) and
// the object's own fields (CSVSeparator, LastItemCount,
// PolaritySeparateAfterImport).
void BindScriptServerOwnMembers(DispatchTable& table);

} // namespace kv
