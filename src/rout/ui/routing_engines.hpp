#pragma once

namespace kv {

// Installs the routing engines that the shell's commands call through its
// seams (Edit ▸ Edit Selection ▸ Ungroup To Traces); called by main before
// the program starts.
void InstallRoutingEngines();

} // namespace kv
