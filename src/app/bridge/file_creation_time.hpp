#pragma once

#include <string>

namespace kv::bridge {

// When the file was made, in local time as "YYYY-MM-DD hh:mm:ss": its birth
// time where the file system keeps one, else its last change. Empty when the
// file cannot be looked at.
std::string GetFileCreationTime(const std::string& path);

} // namespace kv::bridge
