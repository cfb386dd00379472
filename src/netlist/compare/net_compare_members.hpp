#pragma once

namespace kv {

class DispatchTable;

// NetCompare (layers, options, tolerance in the script's units) -> the error
// count, or -1.
void BindNetCompareMembers(DispatchTable& table);

} // namespace kv
