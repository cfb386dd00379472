#pragma once

#include <string>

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

} // namespace kv
