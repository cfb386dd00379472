#pragma once

#include <string>
#include <string_view>

namespace kv {

// A script file's bytes as UTF-8 text: valid UTF-8 stays as it is, anything
// else is read as Latin-1.
std::string BasicSourceText(std::string_view bytes);

} // namespace kv
