/*
 * Holds the status text with its working flag and sends messages to the status bar or to boxes
 * through the installed platform. Status texts pass through SetStatusBarText, which stores the
 * cleaned text and then updates pane 1; the callers decide what happens to the flag. MessagesShown
 * chooses between box and status bar for information, errors and questions, while
 * ErrorMessageBoxText and MessageBoxWithCaptionText show their box without asking it.
 */
#include "foundation/reporting/messages.hpp"

#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"
#include "platform/platform.hpp"

namespace kv {

namespace kp = kv::platform;

namespace {

struct StatusState {
    std::string text;
    bool working = false;
};

StatusState& Status() {
    static StatusState state;
    return state;
}

// Makes one line of the text: "a\r\nb" becomes "a b", and a lone carriage return leaves no gap.
std::string PaneText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\n') {
            out += ' ';
        } else if (c != '\r') {
            out += c;
        }
    }
    return out;
}

kp::BoxAnswer YesOrNo(bool yes) {
    return yes ? kp::BoxAnswer::Yes : kp::BoxAnswer::No;
}

} // namespace

const std::string& StatusText() {
    return Status().text;
}
bool StatusIsWorking() {
    return Status().working;
}
void MarkStatusWorking() {
    Status().working = true;
}

void UpdateStatusPane() {
    kp::StatusBar().SetPaneText(1, Status().text);
}

void SetStatusBarText(std::string_view text) {
    if (text.empty() && Status().text.empty()) {
        return;
    }
    // PaneText builds a new string before the assignment, so the view may even point into the
    // current status text.
    Status().text = PaneText(text);
    UpdateStatusPane();
}

void SetStatusText(std::string_view text) {
    // Cleared before the text is set, so the flag drops even when SetStatusBarText returns early
    // because both texts are empty.
    Status().working = false;
    SetStatusBarText(text);
}

void ClearStatusText() {
    SetStatusText({});
}
void ShowDone() {
    SetStatusText("Done");
}
void SetStatusAborted() {
    SetStatusText("Aborted");
}

// The flag, not the text, is tested, so "Aborted" also appears after WorkingStatus has emptied the
// pane. SetStatusAborted drops the flag, and a second call then does nothing.
void ShowAborted() {
    if (Status().working) {
        SetStatusAborted();
    }
}

void WorkingStatus() {
    if (Status().working) {
        SetStatusBarText({});
    }
}

void WorkingStatusText(std::string_view text) {
    // When a reporter takes the text, this function leaves the status text and the flag alone; the
    // reporter's own function may still change them.
    if (ProgressWindowText(std::string(text))) {
        return;
    }
    Status().working = true;
    SetStatusBarText(std::string(text) + "...");
}

void WorkingStatusV(const char* format, FormatArgs args) {
    if (format == nullptr) {
        WorkingStatus();
    } else {
        WorkingStatusText(FormatStringV(format, args));
    }
}

void WorkingMessage() {
    WorkingStatusText("Working");
}

void SetStatusPane0Text(std::string_view text) {
    kp::StatusBar().SetPaneText(0, text);
}

void ShowPromptText(int resourceId) {
    const std::string text = resourceId != 0 ? ShellService().ResourceString(resourceId) : "";
    // Without a line feed, find gives npos and substr keeps the whole text. Resource 0 gives an
    // empty text, which is still sent to the pane.
    SetStatusPane0Text(std::string_view(text).substr(0, text.find('\n')));
}

kp::BoxAnswer ShowBox(kp::BoxIcon icon, kp::BoxButtons buttons, kp::BoxAnswer defaultAnswer,
                      const std::string& text, kp::BoxOwner owner) {
    kp::BoxRequest request;
    request.icon = icon;
    request.buttons = buttons;
    request.defaultAnswer = defaultAnswer;
    request.owner = owner;
    request.caption = ApplicationTitle();
    request.text = text;
    return kp::Boxes().Show(request);
}

void InfoBoxText(const std::string& text) {
    if (MessagesShown()) {
        ShowBox(kp::BoxIcon::Information, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, text,
                kp::BoxOwner::ActiveWindow);
    }
    SetStatusText(text);
}

void MessageOfKindText(int kind, const std::string& text, kp::BoxIcon style) {
    // Tested before the message level, so working texts appear with messages off too.
    // DefaultProgressText comes here because WorkingStatusText would hand the text back to the
    // reporter and recurse without end.
    if (kind == -1) {
        Status().working = true;
        SetStatusBarText(text + "...");
    } else if (kind == 0 || !MessagesShown()) {
        SetStatusText(text);
    } else {
        ShowBox(style, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, text, kp::BoxOwner::ActiveWindow);
        if (kind == 2) {
            SetStatusText(text);
        }
    }
}

void ErrorBoxText(const std::string& text) {
    // Recorded before anything is shown, so the text is stored whether it goes to a box or to the
    // status bar.
    SetLastErrorText(text);
    if (MessagesShown()) {
        kp::Boxes().Beep(kp::BoxIcon::Error);
        ShowBox(kp::BoxIcon::Error, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, text,
                kp::BoxOwner::ActiveWindow);
    } else {
        SetStatusText(text);
    }
}

void ErrorMessageBoxText(const std::string& text) {
    ShowBox(kp::BoxIcon::Error, kp::BoxButtons::Ok, kp::BoxAnswer::Ok, text,
            kp::BoxOwner::MainWindow);
}

void MessageBoxWithCaptionText(const std::string& caption, const std::string& text) {
    kp::BoxRequest request;
    request.owner = kp::BoxOwner::MainWindow;
    request.caption = caption;
    request.text = text;
    kp::Boxes().Show(request);
}

void BeepWarning() {
    if (MessagesShown()) {
        kp::Boxes().Beep(kp::BoxIcon::Exclamation);
    }
}

// With messages off the result is 1 or 0 even if withCancel is set, so -1 can come only from a
// box. Callers that compare with 1 treat a cancel like No.
int AskYesNo(const std::string& text, bool defaultYes, bool withCancel) {
    if (!MessagesShown()) {
        return defaultYes ? 1 : 0;
    }
    const kp::BoxAnswer answer =
        ShowBox(kp::BoxIcon::None, withCancel ? kp::BoxButtons::YesNoCancel : kp::BoxButtons::YesNo,
                YesOrNo(defaultYes), text, kp::BoxOwner::ActiveWindow);
    switch (answer) {
    case kp::BoxAnswer::Yes:
        return 1;
    case kp::BoxAnswer::No:
        return 0;
    default:
        return -1;
    }
}

bool WaitForKeyPress() {
    kp::Pump().PumpPending(true);
    return kp::Pump().WaitForKey() == kp::KeyEnter;
}

} // namespace kv
