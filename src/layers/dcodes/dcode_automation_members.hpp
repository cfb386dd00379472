#pragma once

namespace kv {

class DispatchTable;

// Binds the D-code table's script members on the current job's table.
void BindDCodeAutomationMembers(DispatchTable& table);

} // namespace kv
