/*
 * Lets the user change the undo memory limit, either from the menu or in answer to an operation
 * that went over it. Both ways use the same dialog; the exceeded flag changes only the note and
 * adds a warning icon. Settings are stored in accept() once the text has passed both checks, so a
 * caller needs only the yes or no from ShowUndoMemoryDialog(). QtBoardSettings puts this question
 * to the user on behalf of the undo code.
 */
#include "app/ui/dialogs/undo_memory_dialog.hpp"

#include "app/frame/frame_options.hpp"
#include "app/shell/undo_memory.hpp"
#include "board/edit/undo.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/field_checks.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/ui/field_refusal.hpp"
#include "foundation/ui/ok_cancel_buttons.hpp"
#include "job/settings/cam_settings.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

namespace {

// The note either reports the exceeded limit or explains how to switch undo off.
QLabel* NoteLabel(bool exceeded, QWidget* parent) {
    auto* note = new QLabel(exceeded ? QString::fromUtf8(kUndoLimitExceededText)
                                     : QStringLiteral("For no undo, set \"Limit\" to 0."),
                            parent);
    note->setObjectName(QStringLiteral("note"));
    note->setWordWrap(true);
    return note;
}

} // namespace

CUndoMemoryDlg::CUndoMemoryDlg(bool exceeded, QWidget* parent)
    : QDialog(parent), limit_(new QLineEdit(this)),
      prompt_(new QCheckBox(QStringLiteral("&Prompt when operation exceeds limit"), this)) {
    setWindowTitle(QStringLiteral("UNDO Memory (K bytes)"));
    limit_->setObjectName(QStringLiteral("limit"));
    // The limit is held in bytes and shown in kilobytes, as is the memory in use.
    limit_->setText(QString::fromStdString(KilobytesText(GetUndoMemoryLimit())));
    prompt_->setObjectName(QStringLiteral("prompt"));
    prompt_->setChecked(UndoPromptOnLimit());
    auto* current = new QLabel(QString::fromStdString(KilobytesText(GetUndoMemoryUsed())), this);
    current->setObjectName(QStringLiteral("current"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Limit:"), limit_);
    form->addRow(QStringLiteral("Current:"), current);
    auto* top = new QHBoxLayout;
    if (exceeded) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
        top->addWidget(icon);
    }
    // The stretch factor gives the spare width to the wrapped note, not to the icon.
    top->addWidget(NoteLabel(exceeded, this), 1);
    auto* buttons = MakeDialogOkCancel(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(form);
    layout->addWidget(prompt_);
    layout->addWidget(buttons);
}

void CUndoMemoryDlg::accept() {
    const std::string text = limit_->text().toStdString();
    // An empty result means the text couldn't be read as a number. This is tested first because
    // the range check below needs a value.
    const std::optional<double> kilobytes = ReadUndoLimitText(text);
    if (!kilobytes) {
        RefuseField(*limit_, text + " is not a valid value");
        return;
    }
    if (!UndoLimitInRange(*kilobytes)) {
        RefuseField(*limit_, ValueRefusal(*kilobytes, "between 0 and 1000000"));
        return;
    }
    // Reached only with a limit in range; both settings are stored together, and Cancel stores
    // neither.
    StoreUndoMemorySettings(*kilobytes, prompt_->isChecked());
    QDialog::accept();
}

bool ShowUndoMemoryDialog(bool exceeded, QWidget* parent) {
    CUndoMemoryDlg dialog(exceeded, parent);
    return dialog.exec() == QDialog::Accepted;
}

QtBoardSettings::QtBoardSettings() : RecordBoardSettings(CamSettings()) {}

std::optional<std::uint32_t> QtBoardSettings::AskUndoMemoryLimit(std::uint32_t limitK,
                                                                 std::uint32_t /*usedK*/) {
    // Below message level 1 questions take their default answer: the limit
    // kept, so that scripts go on without undo and are told so afterwards.
    if (MessageLevel() < 1) {
        return limitK;
    }
    // The active window may be null, for instance when another program is in front; the dialog
    // then has no parent.
    if (!ShowUndoMemoryDialog(true, QApplication::activeWindow())) {
        // Cancel gives no value, which differs from an answer of 0, the limit that switches undo
        // off.
        return std::nullopt;
    }
    // accept() has stored the new limit in bytes, while the caller works in kilobytes: 2,097,152
    // bytes come back as 2048. The integer division drops any part of a kilobyte.
    return GetUndoMemoryLimit() / 1024;
}

int QtBoardSettings::TranscodeReportMode() {
    return FrameOptions().transcodeReport;
}

std::string QtBoardSettings::TranscodeReportPath() {
    return ReportFileName();
}

} // namespace kv
