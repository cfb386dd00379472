/*
 * Lets engines warn, fail and show status through the program's boxes and progress display.
 * CAMUserMessages holds a working scope open for its whole life and turns a refused warning or an
 * error into an exception. CamErrorMessages opens no display and hands the answer back to its
 * caller. Each object remembers the warning texts it has already asked about.
 */
#include "foundation/reporting/user_messages.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/working_scope.hpp"
#include "platform/platform.hpp"

namespace kv {

std::string QXT::IUserMessages::Choose(const std::string&, const std::vector<std::string>&) {
    return {};
}

// The scope reads title_, not the moved-from parameter, which relies on title_ being declared
// first. The dialog is created hidden; without one, windowShown_ starts true so that Status has
// nothing to show.
CAMUserMessages::CAMUserMessages(std::string title, bool withProgressDialog)
    : title_(std::move(title)),
      workingScope_(std::make_unique<CWorkingScope>(title_, withProgressDialog, 2, 0, true, false)),
      windowShown_(!withProgressDialog), withProgressDialog_(withProgressDialog) {}

CAMUserMessages::~CAMUserMessages() = default;

void CAMUserMessages::Warning(int, const std::string& text, const char* format, FormatArgs args) {
    // The text alone is the key: a repeat with another number or other details returns without a
    // question.
    if (!asked_.insert(text).second) {
        return;
    }
    std::string question = "Warning: " + text;
    // A null format or an empty detail adds no line. Text "Low feed" with detail "Tool 3" asks
    // "Warning: Low feed.", "Tool 3." and "Continue?" on three lines.
    if (format != nullptr) {
        if (const std::string detail = FormatStringV(format, args); !detail.empty()) {
            question += ".\n" + detail;
        }
    }
    if (AskYesNo(question + ".\nContinue?", true, false) != 1) {
        ThrowDomainError();
    }
}

void CAMUserMessages::Error(const char* format, FormatArgs args) {
    ErrorBox("Error:\n%s", FormatStringV(format, args));
    // Has to throw on every path, since the function is declared [[noreturn]].
    ThrowDomainError();
}

void CAMUserMessages::Status(const char* format, FormatArgs args) {
    // The hidden dialog appears with the first status text, so an operation that sends none never
    // shows it. The flag is set even when no dialog is current, so this is tried once.
    if (!windowShown_) {
        if (CProgressDialog* dialog = CurrentProgressDialog()) {
            dialog->Show();
        }
        windowShown_ = true;
    }
    CallProgressFunction(FormatStringV(format, args));
    MarkStatusWorking();
}

// Answers whichever dialog is current at the time of the call, which may belong to a scope opened
// later.
CProgressDialog* CAMUserMessages::ProgressWindow() {
    return withProgressDialog_ ? CurrentProgressDialog() : nullptr;
}

std::string CAMUserMessages::Choose(const std::string& caption,
                                    const std::vector<std::string>& choices) {
    return kv::platform::Boxes().Choose(caption, choices, 0);
}

// Here text serves only to recognise repeats; the box shows the formatted message.
bool CamErrorMessages::Warning(const std::string& text, int, const char* format, FormatArgs args) {
    if (!asked_.insert(text).second) {
        return true;
    }
    return AskYesNo("Warning:\n" + FormatStringV(format, args) + ".\nContinue?", true, false) == 1;
}

void CamErrorMessages::Error(const char* format, FormatArgs args) {
    ErrorBox("Error:\n%s", FormatStringV(format, args));
}

} // namespace kv
