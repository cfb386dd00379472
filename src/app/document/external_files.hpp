#pragma once

#include <string>

namespace kv {

// Opens a text file (a report, a log) in the desktop's program for it; true
// when one was started.
bool OpenTextFileExternally(const std::string& path);

} // namespace kv
