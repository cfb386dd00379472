#pragma once

namespace kv {
class DispatchTable;
} // namespace kv

namespace kv::view {

// The trace editing members: BreakTraces (the active layers clipped at a box
// given in the current units).
void BindTraceMembers(DispatchTable& table);

} // namespace kv::view
