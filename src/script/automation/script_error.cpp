/*
 * Turns BASIC error numbers into texts and builds the exceptions that carry both. The constructors
 * taking a code delegate to the one taking a number and a description, where std::runtime_error
 * keeps the text and number_ the number.
 */
#include "script/automation/script_error.hpp"

namespace kv {

// Any int may come in, since the enumeration's underlying type is int. A number without a case,
// such as 1000, leaves the switch and gets the general text at the end.
std::string BasicErrorText(int number) {
    switch (static_cast<BasicErrorCode>(number)) {
    case BasicErrorCode::InvalidCall:
        return "Invalid procedure call or argument";
    case BasicErrorCode::Overflow:
        return "Overflow";
    case BasicErrorCode::DivisionByZero:
        return "Division by zero";
    case BasicErrorCode::TypeMismatch:
        return "Type mismatch";
    case BasicErrorCode::OutOfStackSpace:
        return "Out of stack space";
    case BasicErrorCode::NotDefined:
        return "Sub or Function not defined";
    case BasicErrorCode::InternalError:
        return "Internal error";
    case BasicErrorCode::ObjectNotSet:
        return "Object variable or With block variable not set";
    case BasicErrorCode::CannotCreateObject:
        return "ActiveX component can't create object";
    case BasicErrorCode::MemberNotSupported:
        return "Object doesn't support this property or method";
    case BasicErrorCode::WrongArguments:
        return "Wrong number of arguments or invalid property assignment";
    }
    return "Application-defined or object-defined error";
}

BasicError::BasicError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

BasicError::BasicError(BasicErrorCode code)
    : BasicError(static_cast<int>(code), BasicErrorText(static_cast<int>(code))) {}

// The name follows the usual text: NotDefined with "Foo" gives number 35 and "Sub or Function not
// defined: Foo".
BasicError::BasicError(BasicErrorCode code, const std::string& name)
    : BasicError(static_cast<int>(code), BasicErrorText(static_cast<int>(code)) + ": " + name) {}

} // namespace kv
