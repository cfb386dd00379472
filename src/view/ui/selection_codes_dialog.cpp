/*
 * Shows the selection's codes in a list and lets the user pick one or copy them all. The lines are
 * worked out once in the constructor, and both the list and the clipboard text come from that same
 * vector, so the two agree. OK writes the picked code back into the job, and Cancel leaves the job
 * as it was.
 */
#include "view/ui/selection_codes_dialog.hpp"

#include "board/job.hpp"
#include "foundation/reporting/messages.hpp"
#include "view/selection/current_state.hpp"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace kv::view {

// The codes are counted while the members are initialised, so a later change to the job does not
// show in an open dialog.
CSelDCodesDlg::CSelDCodesDlg(Job& job, bool toolMode, ClipboardTextCopier copier, QWidget* parent)
    : QDialog(parent), job_(job), toolMode_(toolMode), copier_(std::move(copier)),
      lines_(SelectionCodeLines(job, CountSelectionCodes(job, toolMode), toolMode)),
      list_(new QListWidget(this)) {
    setWindowTitle(toolMode ? QStringLiteral("Tool Codes Sorted By Size")
                            : QStringLiteral("D Codes Sorted By Size"));
    setSizeGripEnabled(true);
    list_->setObjectName(QStringLiteral("1514"));
    list_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const std::int32_t current = GetCurrentDCode(job);
    for (const SELECTION_CODE_LINE& line : lines_) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.text), list_);
        // The code travels with its item, so accept() reads it back without parsing the shown
        // text.
        item->setData(Qt::UserRole, line.dcode);
        if (!toolMode && static_cast<std::int32_t>(line.dcode) == current) {
            list_->setCurrentItem(item);
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* copy =
        buttons->addButton(QStringLiteral("&To Clipboard"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("3"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A button with ActionRole emits neither accepted nor rejected, so it needs its own connection
    // and leaves the dialog open.
    connect(copy, &QPushButton::clicked, this, [this] { CopyToClipboard(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(buttons);
}

void CSelDCodesDlg::accept() {
    const QListWidgetItem* item = list_->currentItem();
    // In tool mode, or with no line selected, OK just closes the dialog.
    if (!toolMode_ && item != nullptr && item->isSelected()) {
        SetCurrentDCode(job_, static_cast<std::int32_t>(item->data(Qt::UserRole).toUInt()));
    }
    QDialog::accept();
}

void CSelDCodesDlg::CopyToClipboard() {
    // The message waits for the copier's true, so a refused copy shows nothing.
    if (copier_(SelectionCodesClipboardText(lines_))) {
        InfoBoxText("Copied to clipboard");
    }
}

} // namespace kv::view
