#pragma once

namespace kv {
class DispatchTable;
}

namespace kv::view {

// Binds the CurrentLayer property: get the current layer; put makes a layer
// 1..255 other than the current one current and records it; other values
// are ignored.
void BindCurrentLayerMember(DispatchTable& table);

} // namespace kv::view
