#pragma once

#include "script/basic/basic_syntax.hpp"

#include <string_view>

namespace kv {

// Parses a whole script. Throws BasicParseError naming the construct and the
// line for anything outside the supported BASIC, and under Option Explicit
// for an undeclared name, before anything runs.
BasicProgram ParseBasic(std::string_view source);

} // namespace kv
