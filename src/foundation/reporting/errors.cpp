#include "foundation/reporting/errors.hpp"

#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/reporting/user_messages.hpp"
#include "foundation/services.hpp"

namespace kv {

namespace kp = kv::platform;

namespace {

CWarningsScope*& ActiveScope() {
    static CWarningsScope* active = nullptr;
    return active;
}

constexpr int kWarningNumberBase = 10000;

} // namespace

void ComposeErrorMessage(bool box, int code, FormatArgs args) {
    if (code == 0) {
        SetLastErrorNumber(0);
        return;
    }
    BoardService().CloseCurrentRegion();
    if (code > 0) {
        const std::string text =
            FormatString("Error %d:\n", code) + ErrorTableFormat(kErrorTable, code, args);
        if (box) {
            ErrorBoxText(text);
            WorkingStatus();
        } else {
            SetLastErrorText(text);
            SetStatusText(text);
        }
    }
    if (LastErrorNumber() <= 0) {
        SetLastErrorNumber(code);
    }
}

void ReportReadError(const std::string& fileName) {
    ReportError(25, "read", fileName);
}
void ReportWriteError(const std::string& fileName) {
    ReportError(25, "write", fileName);
}
void ReportFindError(const std::string& fileName) {
    ReportError(25, "find", fileName);
}

bool ContinueAfterErrorV(const char* extra, int code, FormatArgs args) {
    if (CWarningsScope* scope = CWarningsScope::Active();
        scope != nullptr && !scope->MarkAsked(code)) {
        return true;
    }
    if (MessagesShown()) {
        std::string text = ErrorTableFormat(kErrorTable, code, args);
        if (extra != nullptr) {
            text += std::string("\n") + extra;
        }
        if (!WarningMessageWorker(1, text)) {
            ComposeErrorMessage(false, code, args);
            return false;
        }
    }
    SetLastWarningNumber(code);
    return true;
}

bool ComposeWarning(int code, int kind, FormatArgs args) {
    SetLastWarningNumber(kWarningNumberBase + code);
    CWarningsScope* scope = CWarningsScope::Active();
    if (kind < 3 && scope != nullptr) {
        if (const int* answer = scope->StoredAnswer(code)) {
            return *answer == 0;
        }
    }
    const bool goOn = WarningMessageWorker(kind, ErrorTableFormat(kWarningTable, code, args));
    if (scope != nullptr) {
        scope->StoreAnswer(code, goOn ? 0 : 1);
    }
    return goOn;
}

bool WarnOrCancelV(int code, int kind, FormatArgs args) {
    if (!ComposeWarning(code, kind, args)) {
        ThrowUserCancel();
    }
    return true;
}

int AskWarningButtonsV(int code, int defaultButton, FormatArgs args) {
    SetLastWarningNumber(kWarningNumberBase + code);
    CWarningsScope* scope = CWarningsScope::Active();
    if (scope != nullptr) {
        if (const int* answer = scope->StoredAnswer(code)) {
            return *answer;
        }
    }
    const std::string text = ErrorTableFormat(kWarningTable, code, args);
    int answer = defaultButton == 1 ? 0 : defaultButton == 2 ? 1 : 2;
    if (MessagesShown()) {
        const kp::BoxAnswer defaultAnswer = defaultButton == 1   ? kp::BoxAnswer::Yes
                                            : defaultButton == 2 ? kp::BoxAnswer::No
                                                                 : kp::BoxAnswer::Cancel;
        const kp::BoxAnswer shown =
            ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::YesNoCancel, defaultAnswer,
                    "---WARNING---\n" + text, kp::BoxOwner::MainWindow);
        answer = shown == kp::BoxAnswer::Yes ? 0 : shown == kp::BoxAnswer::No ? 1 : 2;
    } else {
        SetStatusText("WARNING: " + text);
    }
    if (scope != nullptr) {
        scope->StoreAnswer(code, answer);
    }
    return answer;
}

bool WarningMessageWorker(int kind, const std::string& text) {
    if (!MessagesShown()) {
        SetStatusText("WARNING: " + text);
        return kind != 2;
    }
    std::string shown = "---WARNING---\n" + text;
    if (kind == 0) {
        ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, shown + ".",
                kp::BoxOwner::MainWindow);
        return true;
    }
    if (shown.back() != '?') {
        shown += ".\nContinue?";
    }
    const bool yesDefault = kind == 1 || kind == 3;
    return ShowBox(kp::BoxIcon::Exclamation, kp::BoxButtons::YesNo,
                   yesDefault ? kp::BoxAnswer::Yes : kp::BoxAnswer::No, shown,
                   kp::BoxOwner::MainWindow) == kp::BoxAnswer::Yes;
}

bool WarnTextOrCancel(int kind, const std::string& text) {
    if (!WarningMessageWorker(kind, text)) {
        ThrowUserCancel();
    }
    return true;
}

CWarningsScope::CWarningsScope() {
    if (ActiveScope() == nullptr) {
        ActiveScope() = this;
        asked_ = std::make_unique<std::bitset<kLastErrorCode + 1>>();
        SetLastWarningNumber(0);
        SetLastErrorNumber(0);
        reporter_ = std::make_unique<CamErrorMessages>();
    }
}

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

const int* CWarningsScope::StoredAnswer(int code) const {
    const auto it = answers_.find(code);
    return it != answers_.end() ? &it->second : nullptr;
}

void CWarningsScope::StoreAnswer(int code, int answer) {
    answers_[code] = answer;
}

} // namespace kv
