#pragma once

#include <string>
#include <string_view>

namespace kv {

// Replaces every date written in the pattern's order (for example DD.MM.YYYY)
// by today's date in the same form; empty when nothing changed. The pattern's
// separator is its first character other than Y, M and D. Throws the program's
// exception for a pattern it cannot read.
std::string StampDate(std::string_view text, std::string_view pattern);

} // namespace kv
