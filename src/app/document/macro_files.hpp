#pragma once

#include <string>

namespace kv {

// Keeps a ".bas" file as the macro to run (recorder state 3) and says
// "Macro loaded from '%s'"; a file that cannot be read is error 25 and
// nothing changes.
bool LoadMacroFile(const std::string& path);

} // namespace kv
