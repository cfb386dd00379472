#pragma once

#include "script/automation/dispatch_table.hpp"

namespace kv {

// The automation object's members, shared by every object. Each library that
// serves members binds its handlers at start-up, before any object exists;
// afterwards the table is only read. An unbound member reports error 142
// through ReportError.
DispatchTable& ScriptServerTable();

} // namespace kv
