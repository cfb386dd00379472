#pragma once

#include <string>

class QEvent;
class QWidget;

namespace kv {

// A string-table entry of a control: the prompt for the status bar, then
// after the first line feed the tool-tip text.
struct PromptAndTip {
    std::string prompt;
    std::string tip;
};

// The longest tool tip shown, in characters.
inline constexpr std::size_t kMaxToolTipChars = 79;

// Splits the entry; the tip is cut to kMaxToolTipChars characters, never
// inside a UTF-8 sequence.
PromptAndTip SplitPromptAndTip(const std::string& entry);

// The entry of the string table with that id, split.
PromptAndTip TipTextFromResource(int id);

// Gives the control the tool tip of its string-table entry (when it has
// one) and returns the entry's prompt.
std::string SetToolTipFromResource(QWidget& control, int id);
// As SetToolTipFromResource, and the prompt becomes the control's status
// tip, which its dialog shows in the prompt pane while the pointer rests on
// the control (ForwardStatusTip).
void SetPromptFromResource(QWidget& control, int id);
// Qt stops a status tip at the dialog's window: a dialog's event() hands a
// control's prompt on to the window it belongs to with this, which shows it
// in the prompt pane and takes it away when the pointer leaves the control.
// True when the event was a status tip.
bool ForwardStatusTip(QWidget& dialog, QEvent& event);

} // namespace kv
