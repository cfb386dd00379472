#pragma once

namespace kv {
class DispatchTable;
} // namespace kv

namespace kv::view {

// The trace editing members: BreakTraces (the active layers clipped at a box
// given in the current units), SelectChain and SelectChainEx (the chain from
// the picked trace; the Ex form answers its first and last points).
void BindTraceMembers(DispatchTable& table);

} // namespace kv::view
