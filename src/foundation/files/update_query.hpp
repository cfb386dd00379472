#pragma once

#include <string>

namespace kv {

// Writes the request into an exchange file, runs "GetLatestVersion" from
// beside the executable with that file's path as its one argument, and gives
// the first word of the answer: "?" when the program is missing, empty when
// the answer holds no word or reports an error.
std::string RunUpdateQuery(const std::string& request);

} // namespace kv
