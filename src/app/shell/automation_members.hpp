#pragma once

namespace kv {

// Binds every library's automation members into the shared member table, so
// that each object made afterwards serves them; the others answer error 142.
void BindAutomationMembers();

} // namespace kv
