#pragma once

#include "script/automation/script_variant.hpp"
#include "script/basic/basic_syntax.hpp"

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kv {

class BasicDebugger;

// MsgBox's answer OK, BASIC's value.
inline constexpr int kBasicAnswerOk = 1;

// What a run needs from its host; every member may be left empty.
struct BasicRunServices {
    // An object by its ProgID in lower case (kBasicToolProgId for New and As
    // New, CreateObject's text otherwise); null when it cannot be made
    // (error 429).
    std::function<ScriptObject(std::string_view progId)> createObject;
    std::function<void(const std::string& text)> debugPrint;
    // Answers the button pressed; OK when not set.
    std::function<int(const std::string& text, int buttons, const std::string& title)> messageBox;
    // Set from any thread to end the run before its next statement or turn.
    const std::atomic<bool>* stop = nullptr;
    // Holds the run at breakpoints and steps; none runs straight through.
    BasicDebugger* debugger = nullptr;
};

enum class BasicRunStatus {
    Completed,
    Failed,
    Stopped,
};

struct BasicRunResult {
    BasicRunStatus status = BasicRunStatus::Completed;
    int errorNumber = 0;
    std::string description;
    // The line of the statement that raised the error.
    int line = 0;
};

// Deep enough for recursive scripts, shallow enough for a script thread's
// stack; one deeper call is error 28.
inline constexpr int kMaxBasicCallDepth = 400;

// The stack a run may use below its start, well inside a thread's usual
// 8 MB; a call or an expression beyond it is error 28, so that deep
// expressions inside deep recursion cannot overflow the thread's stack.
inline constexpr std::size_t kBasicStackBudget = std::size_t{4} << 20;

// Runs Sub Main of a parsed program. Errors of the script end the run with
// their number, text and line; nothing a script does escapes as an exception.
BasicRunResult RunBasicProgram(const BasicProgram& program, const BasicRunServices& services);

} // namespace kv
