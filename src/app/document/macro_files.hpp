#pragma once

#include <string>

namespace kv {

// Keeps a ".bas" file as the macro to run (recorder state 3), puts it first
// among the recent macros and says "Macro loaded from '%s'". A file that
// cannot be read is error 25, leaves the recent macros and changes nothing
// else.
bool LoadMacroFile(const std::string& path);

} // namespace kv
