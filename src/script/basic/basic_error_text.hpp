#pragma once

#include <string>
#include <string_view>

namespace kv {

// "Error: " and the description, then ": " and the additional text when
// there is one.
std::string FormatBasicError(std::string_view description, std::string_view additional);

// The text of the macro error box: "Macro '<name>'", a line break, the error
// text.
std::string BasicErrorBoxText(std::string_view macroName, std::string_view errorText);

} // namespace kv
