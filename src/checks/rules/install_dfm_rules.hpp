#pragma once

namespace kv {

// Registers the rules built here with All Violations and the runner's drill
// pass; the program calls it once, when it installs the DFM commands.
void InstallDfmRules();

} // namespace kv
