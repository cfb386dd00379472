/*
 * Runs a small dialog for entering a file path by typing or browsing. The edit field holds the
 * working value: the constructor loads it from the caller's string, browsing replaces it, and only
 * accepting writes it back. Cancelling thus leaves the caller's string alone.
 */
#include "app/ui/controls/browse_edit.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/text/tokens.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "platform/platform.hpp"
#include "platform/system.hpp"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

// The path pointer may be null, which starts the field empty and stores nothing on OK; otherwise
// the string must outlive the dialog, since accept writes through it.
CBrowseEdit::CBrowseEdit(const std::string& title, std::string* path, const std::string& filter,
                         bool editAllowed, QWidget* parent)
    : QDialog(parent), edit_(new QLineEdit(this)), path_(path), filter_(filter) {
    setWindowTitle(QString::fromStdString(title.empty() ? std::string("File") : title));
    edit_->setObjectName(QStringLiteral("path"));
    if (path != nullptr) {
        edit_->setText(QString::fromStdString(*path));
    }
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("browse"));
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    auto* row = new QHBoxLayout;
    row->addWidget(edit_, 1);
    row->addWidget(browse);
    if (editAllowed) {
        auto* edit = new QPushButton(QStringLiteral("&Edit"), this);
        edit->setObjectName(QStringLiteral("edit"));
        connect(edit, &QPushButton::clicked, this, [this] {
            // Opens what the field holds at the moment of the click, trimmed, even though it has
            // not been stored yet.
            kv::platform::Processes().OpenWithShell(TrimStdString(edit_->text().toStdString()));
        });
        row->addWidget(edit);
    }
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

void CBrowseEdit::Browse() {
    CFileBrowse dialog({}, {}, edit_->text().toStdString(), filter_, false, true, this);
    // Only the first path is used; a cancelled dialog or an empty result keeps the current text.
    if (dialog.exec() == QDialog::Accepted && !dialog.Paths().empty()) {
        edit_->setText(QString::fromStdString(dialog.Paths().front()));
    }
}

void CBrowseEdit::accept() {
    if (path_ != nullptr) {
        *path_ = TrimStdString(edit_->text().toStdString());
    }
    QDialog::accept();
}

} // namespace kv
