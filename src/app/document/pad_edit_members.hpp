#pragma once

namespace kv {

class DispatchTable;

// Binds RemovePads: the vector pad removal over the picked layers with the
// options as arguments.
void BindPadEditMembers(DispatchTable& table);

} // namespace kv
