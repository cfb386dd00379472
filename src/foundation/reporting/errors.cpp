/*
 * Reports numbered errors and warnings and asks the user whether to go on. Errors pass through
 * ComposeErrorWithReason, which shows or stores the text and records the number; warnings pass
 * through WarningMessageWorker or, with three buttons, AskWarningButtonsV. While a CWarningsScope
 * is active, answers to numbered warnings are kept per code and can be reused, so a repeated
 * problem need not raise a box again. With messages off no warning box opens, and the answer comes
 * from the kind or the default button.
 */
#include "foundation/reporting/errors.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/services.hpp"

#include <cstring>
#include <string>

namespace kv {

namespace kp = kv::platform;

namespace {

// Returned by reference so that the scope's constructor and destructor can set the one pointer the
// program shares.
CWarningsScope*& ActiveScope() {
    static CWarningsScope* active = nullptr;
    return active;
}

// Keeps the two tables apart in the last warning number: warning 12 is stored as 10012, while
// ContinueAfterErrorV stores error 12 as plain 12.
constexpr int kWarningNumberBase = 10000;

} // namespace

namespace {

// Negative codes skip the text but still close the current region and can set the last error
// number.
void ComposeErrorWithReason(bool box, int code, FormatArgs args, int reason) {
    if (code == kErrNone) {
        SetLastErrorNumber(kErrNone);
        return;
    }
    BoardService().CloseCurrentRegion();
    if (code > 0) {
        std::string text =
            FormatString("Error %d:\n", code) + ErrorTableFormat(kErrorTable, code, args);
        if (reason != 0) {
            text += std::string("\n") + std::strerror(reason);
        }
        if (box) {
            ErrorBoxText(text);
            WorkingStatus();
        } else {
            SetLastErrorText(text);
            SetStatusText(text);
        }
    }
    // The first positive code stays until the number is cleared: starting from 0, the codes -5, 12
    // and 30 leave 12.
    if (LastErrorNumber() <= 0) {
        SetLastErrorNumber(code);
    }
}

} // namespace

void ComposeErrorMessage(bool box, int code, FormatArgs args) {
    ComposeErrorWithReason(box, code, args, 0);
}

void ReportReadError(const std::string& fileName) {
    ReportError(kErrFileAccess, "read", fileName);
}
void ReportWriteError(const std::string& fileName) {
    ReportError(kErrFileAccess, "write", fileName);
}
// Calls the worker directly because ReportError has no way to pass a reason.
void ReportWriteError(const std::string& fileName, int reason) {
    ComposeErrorWithReason(true, kErrFileAccess, PackFormatArgs("write", fileName), reason);
}
void ReportFindError(const std::string& fileName) {
    ReportError(kErrFileAccess, "find", fileName);
}

bool ContinueAfterErrorV(const char* extra, int code, FormatArgs args) {
    // A code already asked in this scope returns true at once and leaves the last warning number
    // as it was.
    if (CWarningsScope* scope = CWarningsScope::Active();
        scope != nullptr && !scope->MarkAsked(code)) {
        return true;
    }
    if (MessagesShown()) {
        std::string text = ErrorTableFormat(kErrorTable, code, args);
        if (extra != nullptr) {
            text += std::string("\n") + extra;
        }
        if (!WarningMessageWorker(kAskYesDefault, text)) {
            // The user has just seen the text in the question, so it goes to LastErrorText and the
            // status bar without a second box.
            ComposeErrorMessage(false, code, args);
            return false;
        }
    }
    SetLastWarningNumber(code);
    return true;
}

bool ComposeWarning(int code, WarningKind kind, FormatArgs args) {
    SetLastWarningNumber(kWarningNumberBase + code);
    CWarningsScope* scope = CWarningsScope::Active();
    // The each-time kind skips only the lookup. Its answer is still stored below, and a later call
    // of another kind with the same code reuses it.
    if (kind != kAskYesDefaultEachTime && scope != nullptr) {
        if (const int* answer = scope->StoredAnswer(code)) {
            return *answer == kAnswerYes;
        }
    }
    const bool goOn = WarningMessageWorker(kind, ErrorTableFormat(kWarningTable, code, args));
    if (scope != nullptr) {
        scope->StoreAnswer(code, goOn ? kAnswerYes : kAnswerNo);
    }
    return goOn;
}

bool WarnOrCancelV(int code, WarningKind kind, FormatArgs args) {
    if (!ComposeWarning(code, kind, args)) {
        ThrowUserCancel();
    }
    return true;
}

WarningAnswer AskWarningButtonsV(int code, DefaultButton defaultButton, FormatArgs args) {
    SetLastWarningNumber(kWarningNumberBase + code);
    CWarningsScope* scope = CWarningsScope::Active();
    if (scope != nullptr) {
        if (const int* answer = scope->StoredAnswer(code)) {
            return static_cast<WarningAnswer>(*answer);
        }
    }
    const std::string text = ErrorTableFormat(kWarningTable, code, args);
    // Used unchanged when messages are off; a value other than kDefaultYes or kDefaultNo counts as
    // Cancel.
    WarningAnswer answer = defaultButton == kDefaultYes  ? kAnswerYes
                           : defaultButton == kDefaultNo ? kAnswerNo
                                                         : kAnswerCancel;
    if (MessagesShown()) {
        const kp::BoxAnswer defaultAnswer = defaultButton == kDefaultYes  ? kp::BoxAnswer::Yes
                                            : defaultButton == kDefaultNo ? kp::BoxAnswer::No
                                                                          : kp::BoxAnswer::Cancel;
        const kp::BoxAnswer shown =
            ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::YesNoCancel, defaultAnswer,
                    "---WARNING---\n" + text, kp::BoxOwner::MainWindow);
        answer = shown == kp::BoxAnswer::Yes  ? kAnswerYes
                 : shown == kp::BoxAnswer::No ? kAnswerNo
                                              : kAnswerCancel;
    } else {
        SetStatusText("WARNING: " + text);
    }
    // ComposeWarning reads the same map, so a Cancel stored here makes it return false for this
    // code.
    if (scope != nullptr) {
        scope->StoreAnswer(code, answer);
    }
    return answer;
}

bool WarningMessageWorker(WarningKind kind, const std::string& text) {
    if (!MessagesShown()) {
        SetStatusText("WARNING: " + text);
        return kind != kAskNoDefault;
    }
    std::string shown = "---WARNING---\n" + text;
    if (kind == kInformOnly) {
        ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, shown + ".",
                kp::BoxOwner::MainWindow);
        return true;
    }
    // The heading keeps the string from being empty, so back() is valid even when the text is
    // empty.
    if (shown.back() != '?') {
        shown += ".\nContinue?";
    }
    const bool yesDefault = kind == kAskYesDefault || kind == kAskYesDefaultEachTime;
    return ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::YesNo,
                   yesDefault ? kp::BoxAnswer::Yes : kp::BoxAnswer::No, shown,
                   kp::BoxOwner::MainWindow) == kp::BoxAnswer::Yes;
}

bool WarnTextOrCancel(WarningKind kind, const std::string& text) {
    if (!WarningMessageWorker(kind, text)) {
        ThrowUserCancel();
    }
    return true;
}

// Only the outermost scope resets the numbers, so a nested one cannot wipe an error recorded
// earlier. An inert scope leaves asked_ and reporter_ null.
CWarningsScope::CWarningsScope() {
    if (ActiveScope() == nullptr) {
        ActiveScope() = this;
        asked_ = std::make_unique<std::bitset<kLastErrorCode + 1>>();
        SetLastWarningNumber(0);
        SetLastErrorNumber(kErrNone);
        reporter_ = std::make_unique<CamErrorMessages>();
    }
}

// Defined here because destroying reporter_ needs the complete CamErrorMessages type. The
// comparison keeps an inert scope from switching off the outer one.
CWarningsScope::~CWarningsScope() {
    if (ActiveScope() == this) {
        ActiveScope() = nullptr;
    }
}

CWarningsScope* CWarningsScope::Active() {
    return ActiveScope();
}

QXT::IErrorMessages* CWarningsScope::Reporter() {
    return reporter_.get();
}

bool CWarningsScope::MarkAsked(int code) {
    // Codes outside the table have no bit and are asked every time.
    if (asked_ == nullptr || code < 0 || code > kLastErrorCode) {
        return true;
    }
    const auto bit = static_cast<std::size_t>(code);
    if (asked_->test(bit)) {
        return false;
    }
    asked_->set(bit);
    return true;
}

// The pointer separates "no answer yet" from kAnswerYes, which is 0. Map entries do not move, so
// it stays valid when other answers are added.
const int* CWarningsScope::StoredAnswer(int code) const {
    const auto it = answers_.find(code);
    return it != answers_.end() ? &it->second : nullptr;
}

// Replaces an earlier answer, as happens when kAskYesDefaultEachTime asks the same code again.
void CWarningsScope::StoreAnswer(int code, int answer) {
    answers_[code] = answer;
}

} // namespace kv
