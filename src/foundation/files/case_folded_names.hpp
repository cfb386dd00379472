#pragma once

#include <string>

namespace kv {

// A file named inside a file made on another system: the path itself when
// it is a regular file, else the regular file of its folder whose name
// equals the path's file name ignoring ASCII letter case (the first in the
// folder's order); empty when neither exists.
std::string FindPathIgnoringCase(const std::string& path);

} // namespace kv
