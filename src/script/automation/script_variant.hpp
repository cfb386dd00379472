#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace kv {

class IDispatchObject;

// An object reference; null is Nothing.
using ScriptObject = std::shared_ptr<IDispatchObject>;

// A BASIC value: Empty, Boolean, Long, Double, String or an object.
class ScriptVariant {
public:
    using Value =
        std::variant<std::monostate, bool, std::int32_t, double, std::string, ScriptObject>;

    ScriptVariant() = default;
    ScriptVariant(bool value) : value_(value) {}
    ScriptVariant(std::int32_t value) : value_(value) {}
    ScriptVariant(double value) : value_(value) {}
    ScriptVariant(std::string value) : value_(std::move(value)) {}
    ScriptVariant(const char* value) : value_(std::string(value)) {}
    ScriptVariant(ScriptObject value) : value_(std::move(value)) {}

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool IsBool() const { return std::holds_alternative<bool>(value_); }
    bool IsLong() const { return std::holds_alternative<std::int32_t>(value_); }
    bool IsDouble() const { return std::holds_alternative<double>(value_); }
    bool IsText() const { return std::holds_alternative<std::string>(value_); }
    bool IsObject() const { return std::holds_alternative<ScriptObject>(value_); }

    // Conversions BASIC makes; each throws BasicError 13 (type mismatch) when
    // the value does not convert and 6 (overflow) when it does not fit. A
    // text converts to a number only when it is wholly one. True is -1.
    double ToDouble() const;
    std::int32_t ToLong() const;
    std::int16_t ToInteger() const;
    bool ToBool() const;
    std::string ToText() const;
    // Null for Nothing; 13 for a value that is not an object.
    ScriptObject ToObject() const;

private:
    Value value_;
};

// The number a text holds when it is wholly one (blanks around it allowed,
// "&H" hexadecimal too); false otherwise.
bool ParseScriptNumber(const std::string& text, double& number);

// The text BASIC shows for a double: up to 15 significant digits, no
// trailing zeros, an exponent only for very large or small values.
std::string ScriptDoubleText(double value);

} // namespace kv
