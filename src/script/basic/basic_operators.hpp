#pragma once

#include "script/automation/script_variant.hpp"
#include "script/basic/basic_syntax.hpp"

namespace kv {

// A binary operator on two values. Whole numbers stay Long while the result
// fits and become Double beyond. Throws BasicError 13, 11.
ScriptVariant ApplyBasicBinary(BasicOperator op, const ScriptVariant& left,
                               const ScriptVariant& right);

// Negate, Plus or Not.
ScriptVariant ApplyBasicUnary(BasicOperator op, const ScriptVariant& operand);

} // namespace kv
