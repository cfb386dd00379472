#pragma once

#include <stdexcept>
#include <string>

namespace kv {

// BASIC's run-time error numbers; scripts test them by value.
enum class BasicErrorCode : int {
    InvalidCall = 5,
    Overflow = 6,
    DivisionByZero = 11,
    TypeMismatch = 13,
    OutOfStackSpace = 28,
    NotDefined = 35,
    InternalError = 51,
    ObjectNotSet = 91,
    CannotCreateObject = 429,
    MemberNotSupported = 438,
    WrongArguments = 450,
};

// BASIC's usual text of a run-time error number; "Application-defined or
// object-defined error" for numbers it does not know.
std::string BasicErrorText(int number);

// A run-time error of a script or of a member call: its number and text. The
// interpreter adds the line it was raised in.
class BasicError : public std::runtime_error {
public:
    BasicError(int number, const std::string& description);
    explicit BasicError(BasicErrorCode code);
    BasicError(BasicErrorCode code, const std::string& name);

    int Number() const { return number_; }

private:
    int number_;
};

} // namespace kv
