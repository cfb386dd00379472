#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <string_view>

class QLineEdit;
class QPlainTextEdit;

namespace kv {

// One line of text (edit object name "text") under an optional label. OK
// writes the text to the caller's string unless the validator refuses it
// ("Not a valid value", the dialog stays open); Cancel leaves it alone.
// Without a parent the active window owns it (none while it is minimised).
class CTextDialog final : public QDialog {
    Q_OBJECT

public:
    CTextDialog(const std::string& title, std::string* value, const std::string& label = {},
                std::function<bool(const std::string&)> validator = {}, QWidget* parent = nullptr);

    QLineEdit& Edit() { return *edit_; }
    void accept() override;

private:
    std::string* value_;
    std::function<bool(const std::string&)> validator_;
    QLineEdit* edit_;
};

bool AskText(const std::string& title, std::string& text);
// True only on OK with a text that differs (with case) from the one given.
bool AskTextChanged(const std::string& title, std::string& text);
// Shows a value the user may copy; the edited text is not handed back.
bool AskTextWithLabel(const std::string& title, const std::string& text, const std::string& label);

// The text as the viewer shows it: CR LF, a lone CR and a lone LF each end one
// line, so text that already has CR LF line ends gains no empty lines.
std::string ViewerLines(std::string_view text);
// A text file's content for the viewer; "Error while reading: " and the path
// when it cannot be read.
std::string ViewerFileText(const std::string& path);

// A read-only text in the system's fixed font, with OK and "&Copy To
// Clipboard". A modeless viewer has no owner, shows itself at once and
// deletes itself when it is closed.
class CShowTextDialog final : public QDialog {
    Q_OBJECT

public:
    CShowTextDialog(const std::string& title, std::string_view text, bool modeless,
                    QWidget* parent = nullptr);
    // A modeless viewer of the file, titled with its path.
    static CShowTextDialog* OpenFile(const std::string& path);

    QPlainTextEdit& TextEdit() { return *edit_; }
    void CopyToClipboard();

private:
    QPlainTextEdit* edit_;
};

bool ShowTextModal(const std::string& title, std::string_view text, QWidget* parent = nullptr);
// Each line the source gives (false at the end) becomes one line of the text.
bool ShowTextSourceModal(const std::string& title,
                         const std::function<bool(std::string& line)>& nextLine,
                         QWidget* parent = nullptr);
CShowTextDialog* ShowTextModeless(const std::string& title, std::string_view text);
bool ShowTextFileModal(const std::string& path);

} // namespace kv
