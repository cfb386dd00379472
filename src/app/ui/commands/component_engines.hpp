#pragma once

namespace kv {

// Fills the Components menu's engines (COMPONENT_ENGINES) from the package
// and component code, which enables the package and component file commands.
void InstallComponentEngines();

} // namespace kv
