#pragma once

#include "script/automation/dispatch_member.hpp"
#include "script/automation/script_variant.hpp"

#include <QString>
#include <QVariant>
#include <cstdint>

namespace kv {

// A D-Bus argument as a script value: booleans, integers, doubles and texts
// (a variant is looked into); anything else throws BasicError 13. Integers
// beyond 32 bits become doubles, which the member's conversion checks.
ScriptVariant ScriptValueOfBusArgument(const QVariant& argument);

// A member's result as the typed method declares it (int, short, double,
// bool, text); invalid for a member without a result.
QVariant BusValueOfType(const ScriptVariant& value, DispatchType type);
// A result of Invoke in its own type; Empty travels as the empty text, as a
// D-Bus variant cannot be empty.
QVariant BusValueOfResult(const ScriptVariant& value);

// The D-Bus error name of a BASIC error number: Kelvarine.Error.TypeMismatch
// for 13, .Overflow 6, .WrongArguments 450, .MemberNotFound 438,
// .InvalidCall 5, else .Failed.
QString BusErrorName(int basicErrorNumber);

// Only programs of the user this program runs as may call its objects.
bool IsAutomationCallerAllowed(std::uint32_t callerUid);

} // namespace kv
