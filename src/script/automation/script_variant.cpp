#include "script/automation/script_variant.hpp"

#include "foundation/text/strings.hpp"
#include "script/automation/script_error.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace kv {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads up to 32 bits and takes them as a signed Long, so FFFFFFFF gives -1 while FFFF gives
// 65535. A larger value fails.
bool ParseHexNumber(std::string_view digits, double& number) {
    std::uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return false;
    }
    number = static_cast<double>(static_cast<std::int32_t>(value));
    return true;
}

// Banker's rounding, as BASIC's conversions to whole numbers round.
double RoundHalfEven(double value) {
    // Relies on the default floating-point rounding mode, where 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

} // namespace

bool ParseScriptNumber(const std::string& text, double& number) {
    std::string_view view(text);
    while (!view.empty() && IsBlank(view.front())) {
        view.remove_prefix(1);
    }
    while (!view.empty() && IsBlank(view.back())) {
        view.remove_suffix(1);
    }
    if (view.size() > 2 && view[0] == '&' && (view[1] == 'h' || view[1] == 'H')) {
        return ParseHexNumber(view.substr(2), number);
    }
    // std::from_chars accepts no leading plus sign, so it is dropped first.
    if (!view.empty() && view.front() == '+') {
        view.remove_prefix(1);
    }
    if (view.empty()) {
        return false;
    }
    const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), number);
    // The whole text must be used up, so "12a" fails. The finite test refuses "inf" and "nan",
    // which std::from_chars accepts.
    return error == std::errc() && end == view.data() + view.size() && std::isfinite(number);
}

std::string ScriptDoubleText(double value) {
    char buffer[64];
    // Fifteen digits hide binary residue: 0.1 + 0.2 becomes "0.3". From 1e15 on an exponent
    // appears, as in "1e+15".
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

double ScriptVariant::ToDouble() const {
    if (IsEmpty()) {
        return 0.0;
    }
    if (IsBool()) {
        return std::get<bool>(value_) ? -1.0 : 0.0;
    }
    if (IsLong()) {
        return std::get<std::int32_t>(value_);
    }
    if (IsDouble()) {
        return std::get<double>(value_);
    }
    double number = 0.0;
    if (IsText() && ParseScriptNumber(std::get<std::string>(value_), number)) {
        return number;
    }
    throw BasicError(BasicErrorCode::TypeMismatch);
}

std::int32_t ScriptVariant::ToLong() const {
    if (IsLong()) {
        return std::get<std::int32_t>(value_);
    }
    // Rounding comes before the range test: 2147483647.4 still fits, while 2147483647.5 rounds to
    // 2147483648 and overflows.
    const double rounded = RoundHalfEven(ToDouble());
    if (rounded < std::numeric_limits<std::int32_t>::min() ||
        rounded > std::numeric_limits<std::int32_t>::max()) {
        throw BasicError(BasicErrorCode::Overflow);
    }
    return static_cast<std::int32_t>(rounded);
}

std::int16_t ScriptVariant::ToInteger() const {
    const std::int32_t value = ToLong();
    if (value < std::numeric_limits<std::int16_t>::min() ||
        value > std::numeric_limits<std::int16_t>::max()) {
        throw BasicError(BasicErrorCode::Overflow);
    }
    return static_cast<std::int16_t>(value);
}

bool ScriptVariant::ToBool() const {
    if (IsBool()) {
        return std::get<bool>(value_);
    }
    if (IsText()) {
        const std::string word = ToLowerBytes(TrimSpace(std::get<std::string>(value_)));
        if (word == "true" || word == "false") {
            return word == "true";
        }
    }
    return ToDouble() != 0.0;
}

std::string ScriptVariant::ToText() const {
    if (IsText()) {
        return std::get<std::string>(value_);
    }
    if (IsEmpty()) {
        return std::string();
    }
    if (IsBool()) {
        return std::get<bool>(value_) ? "True" : "False";
    }
    if (IsLong()) {
        return std::to_string(std::get<std::int32_t>(value_));
    }
    if (IsDouble()) {
        return ScriptDoubleText(std::get<double>(value_));
    }
    throw BasicError(BasicErrorCode::TypeMismatch);
}

ScriptObject ScriptVariant::ToObject() const {
    if (IsObject()) {
        return std::get<ScriptObject>(value_);
    }
    // Empty ends here too: it is not the same as Nothing, which holds a null object.
    throw BasicError(BasicErrorCode::TypeMismatch);
}

} // namespace kv
