#pragma once

#include "script/basic/basic_syntax.hpp"

namespace kv {

// Under Option Explicit, throws BasicParseError for the first name that is
// no variable, constant, parameter, procedure or built-in of its procedure or
// of the module. Declarations count anywhere in their procedure.
void CheckBasicDeclarations(const BasicProgram& program);

// True for a name the interpreter itself knows: Err, MsgBox, CreateObject, the
// built-in functions and constants. Lower case.
bool IsBasicIntrinsicName(const std::string& key);

} // namespace kv
