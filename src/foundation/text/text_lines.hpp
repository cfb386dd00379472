#pragma once

#include <string_view>
#include <vector>

namespace kv {

// The lines of a text split at line feeds, a carriage return before one
// dropped; no line for a final line feed.
std::vector<std::string_view> SplitLines(std::string_view text);

} // namespace kv
