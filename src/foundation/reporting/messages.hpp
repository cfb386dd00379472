#pragma once

#include "foundation/text/format.hpp"
#include "platform/message_boxes.hpp"

#include <string>
#include <string_view>

namespace kv {

// The status bar's message pane and the application's message boxes. Below
// message level 1 no box is shown: texts go to the status bar and questions
// take their default answer.

// --- Status bar ---

// The text of the message pane (automation's StatusLineMessage).
const std::string& StatusText();
// True while the status text is a working text (shown with "...").
bool StatusIsWorking();
void MarkStatusWorking();

// Lowest level: carriage returns are dropped and line feeds become blanks; an
// empty text empties the pane unless it is empty already. The working flag is
// left alone.
void SetStatusBarText(std::string_view text);
void SetStatusText(std::string_view text);
template <typename... A>
void StatusMessage(const char* format, const A&... args) {
    SetStatusText(FormatString(format, args...));
}
void ClearStatusText();
void ShowDone();
void SetStatusAborted();
// "Aborted" only while a working text is showing.
void ShowAborted();

// Offers the text to the installed progress reporter, else shows it as a
// working text with "...".
void WorkingStatusText(std::string_view text);
// Without a text: empties a working text but leaves the working flag on.
void WorkingStatus();
template <typename... A>
void WorkingStatus(const char* format, const A&... args) {
    if (format == nullptr) {
        WorkingStatus();
    } else {
        WorkingStatusText(FormatString(format, args...));
    }
}
void WorkingStatusV(const char* format, FormatArgs args);
void WorkingMessage();

void SetStatusPane0Text(std::string_view text);
// Pane 0 shows the resource string up to its first line feed.
void ShowPromptText(int resourceId);
// Puts the status text into the message pane.
void UpdateStatusPane();

// --- Boxes ---

void InfoBoxText(const std::string& text);
template <typename... A>
void InfoBox(const char* format, const A&... args) {
    InfoBoxText(FormatString(format, args...));
}
template <typename... A>
void ShowMessageOfKind(bool box, const char* format, const A&... args) {
    if (box) {
        InfoBox(format, args...);
    } else {
        SetStatusText(FormatString(format, args...));
    }
}
// Kind -1: a working text; kind 0 (or messages off): a plain status text;
// other kinds: a box of the given style, kind 2 also in the status bar.
void MessageOfKindText(int kind, const std::string& text, kv::platform::BoxIcon style);

// The text becomes LastErrorText; an error box at level 1 and above, else the
// status bar.
void ErrorBoxText(const std::string& text);
template <typename... A>
void ErrorBox(const char* format, const A&... args) {
    if (format != nullptr) {
        ErrorBoxText(FormatString(format, args...));
    }
}
// Error box owned by the main window, whatever the message level.
void ErrorMessageBoxText(const std::string& text);
template <typename... A>
void ErrorMessageBox(const char* format, const A&... args) {
    ErrorMessageBoxText(FormatString(format, args...));
}
void MessageBoxWithCaptionText(const std::string& caption, const std::string& text);
template <typename... A>
void MessageBoxWithCaption(const std::string& caption, const char* format, const A&... args) {
    MessageBoxWithCaptionText(caption, FormatString(format, args...));
}
void BeepWarning();

// 1 Yes, 0 No, -1 Cancel; below level 1 the default answer without a box.
int AskYesNo(const std::string& text, bool defaultYes, bool withCancel);
template <typename... A>
bool AskYesNoFormatted(const char* format, const A&... args) {
    return AskYesNo(FormatString(format, args...) + "?", true, false) == 1;
}
template <typename... A>
bool AskIgnore(const char* format, const A&... args) {
    return AskYesNo(FormatString(format, args...) + ".\nIgnore?", true, false) == 1;
}
template <typename... A>
bool AskContinueFormatted(const char* format, const A&... args) {
    return AskYesNo(FormatString(format, args...) + ".\nContinue?", true, false) == 1;
}
template <typename... A>
bool AskAreYouSure(const char* format, const A&... args) {
    return AskYesNo(FormatString(format, args...) + ".\nAre you sure?", true, false) == 1;
}
// Waits for a key press after idle work; true for Enter.
bool WaitForKeyPress();

// Shows a box through the installed platform, owned by the main window or the
// active one, with the application title as caption.
kv::platform::BoxAnswer ShowBox(kv::platform::BoxIcon icon, kv::platform::BoxButtons buttons,
                                kv::platform::BoxAnswer defaultAnswer, const std::string& text,
                                kv::platform::BoxOwner owner);

} // namespace kv
