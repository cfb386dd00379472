#pragma once

#include "script/automation/script_variant.hpp"

#include <optional>
#include <span>
#include <string_view>

namespace kv {

// The value of a built-in constant (True, False, Nothing, Empty, vbCrLf,
// vbTab, the vbOK... answers and button sets), by lower-case name.
std::optional<ScriptVariant> BasicConstant(std::string_view key);

// The answer of MsgBox's default button for a buttons argument: the set in
// its low three bits, the default (first, second or third) in bits 8 and 9;
// the first button where the set has no such one.
int MsgBoxDefaultAnswer(int buttons);

// True for the name of a built-in function that CallBasicBuiltin runs.
bool IsBasicBuiltin(std::string_view key);

// Runs a built-in function (Chr, Len, CStr, CLng, CInt, CDbl, CBool) by
// lower-case name; empty for another name. Throws BasicError 450 for a wrong
// argument count, 5 for a character code beyond 0..255.
std::optional<ScriptVariant> CallBasicBuiltin(std::string_view key,
                                              std::span<const ScriptVariant> arguments);

} // namespace kv
