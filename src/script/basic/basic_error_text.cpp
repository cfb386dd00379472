/*
 * Joins the fixed wording of error messages with the caller's texts, which go in as they are,
 * without escaping or trimming.
 */
#include "script/basic/basic_error_text.hpp"

namespace kv {

std::string FormatBasicError(std::string_view description, std::string_view additional) {
    std::string text = "Error: ";
    text += description;
    if (!additional.empty()) {
        text += ": ";
        text += additional;
    }
    return text;
}

std::string BasicErrorBoxText(std::string_view macroName, std::string_view errorText) {
    std::string text = "Macro '";
    text += macroName;
    text += "'\n";
    text += errorText;
    return text;
}

} // namespace kv
