/*
 * Looks up BASIC's built-in constants and runs its one-argument conversion functions, and works
 * out which answer a MsgBox's default button stands for. Names are compared exactly, so callers
 * pass them in lower case. An unknown name gives an empty optional rather than an error, which
 * lets the caller look elsewhere; errors are thrown only once a function name has matched.
 */
#include "script/basic/basic_builtins.hpp"

#include "script/automation/script_error.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace kv {

namespace {

// MsgBox's button sets and answers, by BASIC's values.
constexpr std::array<std::pair<std::string_view, std::int32_t>, 17> kNumberConstants = {{
    {"vbokonly", 0},
    {"vbokcancel", 1},
    {"vbabortretryignore", 2},
    {"vbyesnocancel", 3},
    {"vbyesno", 4},
    {"vbretrycancel", 5},
    {"vbcritical", 16},
    {"vbquestion", 32},
    {"vbexclamation", 48},
    {"vbinformation", 64},
    {"vbok", 1},
    {"vbcancel", 2},
    {"vbabort", 3},
    {"vbretry", 4},
    {"vbignore", 5},
    {"vbyes", 6},
    {"vbno", 7},
}};

// The answers of each button set in button order: OK; OK, Cancel; Abort,
// Retry, Ignore; Yes, No, Cancel; Yes, No; Retry, Cancel.
constexpr std::array<std::array<int, 3>, 6> kButtonAnswers = {{
    {1, 0, 0},
    {1, 2, 0},
    {3, 4, 5},
    {6, 7, 2},
    {6, 7, 0},
    {4, 2, 0},
}};
constexpr int kButtonSetMask = 7;
constexpr int kDefaultButtonShift = 8;
constexpr int kDefaultButtonMask = 3;

// This list decides what counts as a built-in function. CallBasicBuiltin treats a listed name it
// has no test for as cbool, so a name added here needs its own branch there.
constexpr std::array<std::string_view, 7> kFunctions = {"chr",  "len",  "cstr", "clng",
                                                        "cint", "cdbl", "cbool"};

} // namespace

// For 259 (3 + 256) the low bits choose set 3 and bits 8 and 9 give index 1, so the answer is 7,
// vbNo. The icon values 16 to 64 touch neither mask.
int MsgBoxDefaultAnswer(int buttons) {
    const auto set = static_cast<std::size_t>(buttons & kButtonSetMask);
    // Three bits can also hold 6 and 7, for which there is no row; they are answered as a lone OK
    // button.
    if (set >= kButtonAnswers.size()) {
        return kButtonAnswers[0][0];
    }
    const auto index =
        static_cast<std::size_t>((buttons >> kDefaultButtonShift) & kDefaultButtonMask);
    // The mask lets index 3 through, one past the end of a row, and a 0 in a row marks a missing
    // button. Both fall back to the first button: 516 (4 + 512) asks for a third button of Yes, No
    // and gets 6.
    const int answer = index < 3 ? kButtonAnswers[set][index] : 0;
    return answer != 0 ? answer : kButtonAnswers[set][0];
}

std::optional<ScriptVariant> BasicConstant(std::string_view key) {
    if (key == "true" || key == "false") {
        return ScriptVariant(key == "true");
    }
    if (key == "nothing") {
        // A null object reference, so IsObject holds for it, unlike for Empty below.
        return ScriptVariant(ScriptObject());
    }
    if (key == "empty") {
        return ScriptVariant();
    }
    if (key == "vbcrlf") {
        return ScriptVariant("\r\n");
    }
    if (key == "vbcr") {
        return ScriptVariant("\r");
    }
    if (key == "vblf") {
        return ScriptVariant("\n");
    }
    if (key == "vbtab") {
        return ScriptVariant("\t");
    }
    for (const auto& [name, value] : kNumberConstants) {
        if (name == key) {
            return ScriptVariant(value);
        }
    }
    return std::nullopt;
}

bool IsBasicBuiltin(std::string_view key) {
    for (const std::string_view name : kFunctions) {
        if (name == key) {
            return true;
        }
    }
    return false;
}

std::optional<ScriptVariant> CallBasicBuiltin(std::string_view key,
                                              std::span<const ScriptVariant> arguments) {
    if (!IsBasicBuiltin(key)) {
        return std::nullopt;
    }
    // Checked after the name, so that an unknown name gives an empty result whatever its argument
    // count.
    if (arguments.size() != 1) {
        throw BasicError(BasicErrorCode::WrongArguments);
    }
    const ScriptVariant& value = arguments[0];
    if (key == "chr") {
        const std::int32_t code = value.ToLong();
        if (code < 0 || code > 255) {
            throw BasicError(BasicErrorCode::InvalidCall);
        }
        return ScriptVariant(std::string(1, static_cast<char>(code)));
    }
    if (key == "len") {
        // Other types are measured by their text: Len(-12) is 3 and Len(True) is 4.
        return ScriptVariant(static_cast<std::int32_t>(value.ToText().size()));
    }
    if (key == "cstr") {
        return ScriptVariant(value.ToText());
    }
    if (key == "clng") {
        return ScriptVariant(value.ToLong());
    }
    if (key == "cint") {
        // ScriptVariant has no 16-bit type, so the result is kept as a Long. ToInteger has already
        // refused values out of range, such as 40000.
        return ScriptVariant(static_cast<std::int32_t>(value.ToInteger()));
    }
    if (key == "cdbl") {
        return ScriptVariant(value.ToDouble());
    }
    return ScriptVariant(value.ToBool());
}

} // namespace kv
