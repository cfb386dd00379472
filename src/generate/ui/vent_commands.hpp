#pragma once

#include <cstdint>

namespace kv {

// The "Venting" sheet of one of the seven vent commands (33054..33060), then
// the vent with what it stored; Cancel changes nothing.
void RunVentSheet(std::uint32_t commandId);

// The vent commands run their sheet; the vent automation members are bound.
void InstallVentCommands();

} // namespace kv
