/*
 * Asks for a line of text and shows longer text read-only. The Ask functions run CTextDialog
 * modally over a string, which its accept overwrites once the validator has agreed. The Show
 * functions all end in CShowTextDialog, which passes its text through ViewerLines. A modal viewer
 * lives on the stack of the function that runs it, while a modeless one is created with new and
 * deletes itself.
 */
#include "foundation/ui/text_dialogs.hpp"

#include "foundation/files/text_files.hpp"
#include "foundation/ui/field_refusal.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace kv {

namespace {

// Larger files are not text a person reads in a window.
constexpr std::uint64_t kViewerFileLimit = 256u << 20;

// A null result leaves the dialog without an owner.
QWidget* ActiveOwner() {
    QWidget* active = QApplication::activeWindow();
    return active != nullptr && !active->isMinimized() ? active : nullptr;
}

} // namespace

// The current content of value is the text first shown, so the pointer must not be null, and the
// string must outlive the dialog.
CTextDialog::CTextDialog(const std::string& title, std::string* value, const std::string& label,
                         std::function<bool(const std::string&)> validator, QWidget* parent)
    : QDialog(parent != nullptr ? parent : ActiveOwner()), value_(value),
      validator_(std::move(validator)), edit_(new QLineEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    edit_->setObjectName(QStringLiteral("text"));
    edit_->setText(QString::fromStdString(*value));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setCenterButtons(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromStdString(label), this));
    layout->addWidget(edit_, 1);
    layout->addWidget(buttons);
}

void CTextDialog::accept() {
    const std::string text = edit_->text().toStdString();
    // Without a validator every text passes, the empty one included. A refusal returns before the
    // caller's string is touched.
    if (validator_ && !validator_(text)) {
        RefuseField(*edit_, "Not a valid value");
        return;
    }
    *value_ = text;
    QDialog::accept();
}

bool AskText(const std::string& title, std::string& text) {
    CTextDialog dialog(title, &text);
    return dialog.exec() == QDialog::Accepted;
}

bool AskTextChanged(const std::string& title, std::string& text) {
    // The copy is needed because AskText overwrites text in place.
    const std::string before = text;
    return AskText(title, text) && text != before;
}

bool AskTextWithLabel(const std::string& title, const std::string& text, const std::string& label) {
    // The dialog writes into this copy, which is dropped on return.
    std::string shown = text;
    CTextDialog dialog(title, &shown, label);
    return dialog.exec() == QDialog::Accepted;
}

std::string ViewerLines(std::string_view text) {
    // The order matters: replacing CR first would turn the CR LF in "a\r\nb" into two line ends
    // and show an empty line. Only a CR left over after the stripping becomes a line end here.
    std::string lines = StripCarriageReturns(text);
    std::replace(lines.begin(), lines.end(), '\r', '\n');
    return lines;
}

// A failure comes back as ordinary text, so the viewer shows the message where the content would
// be and callers cannot tell the two apart.
std::string ViewerFileText(const std::string& path) {
    std::string text;
    if (!ReadSmallTextFile(path, text, kViewerFileLimit)) {
        return "Error while reading: " + path;
    }
    return text;
}

// A modeless viewer ignores the parent it is given.
CShowTextDialog::CShowTextDialog(const std::string& title, std::string_view text, bool modeless,
                                 QWidget* parent)
    : QDialog(modeless ? nullptr : parent), edit_(new QPlainTextEdit(this)) {
    setWindowTitle(QString::fromStdString(title));
    edit_->setObjectName(QStringLiteral("text"));
    edit_->setReadOnly(true);
    edit_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit_->setPlainText(QString::fromStdString(ViewerLines(text)));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setCenterButtons(true);
    QPushButton* copy =
        buttons->addButton(QStringLiteral("&Copy To Clipboard"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("copy"));
    connect(copy, &QPushButton::clicked, this, &CShowTextDialog::CopyToClipboard);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_, 1);
    layout->addWidget(buttons);
    if (modeless) {
        // OK also deletes the dialog once this is set, because QDialog honours the attribute when
        // it finishes. It must therefore stay off for the modal viewer, which is a local variable.
        setAttribute(Qt::WA_DeleteOnClose);
        show();
    }
}

CShowTextDialog* CShowTextDialog::OpenFile(const std::string& path) {
    return new CShowTextDialog(path, ViewerFileText(path), true);
}

void CShowTextDialog::CopyToClipboard() {
    // copy takes only the selection, so everything is selected first, and it stays selected
    // afterwards.
    edit_->selectAll();
    edit_->ensureCursorVisible();
    edit_->copy();
}

bool ShowTextModal(const std::string& title, std::string_view text, QWidget* parent) {
    CShowTextDialog dialog(title, text, false, parent);
    return dialog.exec() == QDialog::Accepted;
}

bool ShowTextSourceModal(const std::string& title,
                         const std::function<bool(std::string& line)>& nextLine, QWidget* parent) {
    std::string text;
    std::string line;
    // The source is read to its end before the window opens. Each line gets its own line feed, the
    // last one too: "a" and "b" give "a\nb\n".
    while (nextLine(line)) {
        text += line;
        text += '\n';
    }
    return ShowTextModal(title, text, parent);
}

// The returned pointer is valid only until the user closes the viewer.
CShowTextDialog* ShowTextModeless(const std::string& title, std::string_view text) {
    return new CShowTextDialog(title, text, true);
}

bool ShowTextFileModal(const std::string& path) {
    return ShowTextModal(path, ViewerFileText(path));
}

} // namespace kv
