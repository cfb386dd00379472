#pragma once

namespace kv {

class DispatchTable;

// Binds RemovePads, AddTeardropFilleting and AddSnowmanFilleting: the vector
// pad removal and the filleting over the picked layers with the options as
// arguments, each checked before any setting changes.
void BindPadEditMembers(DispatchTable& table);

} // namespace kv
