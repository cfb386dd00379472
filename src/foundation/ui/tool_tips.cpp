/*
 * Splits resource strings into a status bar prompt and a tool tip, sets them on controls, and
 * passes the status tips of a dialog's controls on to the windows that own it.
 */
#include "foundation/ui/tool_tips.hpp"

#include "foundation/reporting/messages.hpp"
#include "foundation/services.hpp"

#include <QCoreApplication>
#include <QStatusTipEvent>
#include <QWidget>

namespace kv {

namespace {

// In UTF-8 the bytes after the first one of a character have the form 10xxxxxx.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, std::size_t count) {
    std::size_t end = 0;
    // Each round takes one lead byte and its continuation bytes, so no character is cut in half:
    // with a count of 1, the bytes C3 A9 are kept together and end becomes 2.
    for (std::size_t seen = 0; end < text.size() && seen < count; ++seen) {
        ++end;
        while (end < text.size() && IsContinuationByte(text[end])) {
            ++end;
        }
    }
    return text.substr(0, end);
}

} // namespace

PromptAndTip SplitPromptAndTip(const std::string& entry) {
    // Only the first line feed splits: "Open a file\nOpen" gives the prompt "Open a file" and the
    // tip "Open". Without one, the whole entry is the prompt.
    const std::size_t lineFeed = entry.find('\n');
    if (lineFeed == std::string::npos) {
        return {entry, {}};
    }
    return {entry.substr(0, lineFeed),
            FirstCharacters(entry.substr(lineFeed + 1), kMaxToolTipChars)};
}

PromptAndTip TipTextFromResource(int id) {
    return SplitPromptAndTip(ShellService().ResourceString(id));
}

std::string SetToolTipFromResource(QWidget& control, int id) {
    PromptAndTip texts = TipTextFromResource(id);
    // An entry without a tip leaves the control's present tool tip alone.
    if (!texts.tip.empty()) {
        control.setToolTip(QString::fromStdString(texts.tip));
    }
    return texts.prompt;
}

void SetPromptFromResource(QWidget& control, int id) {
    control.setStatusTip(QString::fromStdString(SetToolTipFromResource(control, id)));
}

bool ForwardStatusTip(QWidget& dialog, QEvent& event) {
    if (event.type() != QEvent::StatusTip) {
        return false;
    }
    const QString tip = static_cast<QStatusTipEvent&>(event).tip();
    // The windows under the dialog are asked in turn: the main window shows
    // the prompt and, when the pointer leaves (an empty tip), its own again.
    for (QWidget* owner = dialog.parentWidget(); owner != nullptr;
         owner = owner->window()->parentWidget()) {
        // Each window gets a new event, sent directly, and the walk stops at the first that
        // reports it as handled.
        QStatusTipEvent handedOn(tip);
        if (QCoreApplication::sendEvent(owner->window(), &handedOn)) {
            return true;
        }
    }
    // No owner took the tip, so it goes to the status pane directly.
    SetStatusPane0Text(tip.toStdString());
    return true;
}

} // namespace kv
