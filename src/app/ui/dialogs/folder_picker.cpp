/*
 * Chooses a folder with Qt's own file dialog, whose file-name box gives way to a plain edit. The
 * constructor puts the edit in place and makes it follow the folder entered. accept() hands the
 * edit's text and the shown folder to CheckChosenFolder and keeps the result in folder_.
 * SelectFolder wraps this in one modal call and copies folder_ back after OK.
 */
#include "app/ui/dialogs/folder_picker.hpp"

#include "app/shell/folder_choice.hpp"
#include "foundation/ui/field_refusal.hpp"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kv {

namespace {

// Our edit takes the place of the file-name box; the type box goes.
void ReplaceNameBox(QFileDialog& dialog, QLineEdit& edit) {
    for (const char* hidden : {"fileTypeCombo", "fileTypeLabel"}) {
        if (auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(hidden))) {
            widget->hide();
        }
    }
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    auto* nameBox = dialog.findChild<QWidget*>(QStringLiteral("fileNameEdit"));
    // Without the expected grid cell to take over, the edit gets a new row below the last, across
    // the full width.
    if (grid == nullptr || nameBox == nullptr || grid->indexOf(nameBox) < 0) {
        if (grid != nullptr) {
            grid->addWidget(&edit, grid->rowCount(), 0, 1, grid->columnCount());
        }
        return;
    }
    int row = 0;
    int column = 0;
    int rowSpan = 0;
    int columnSpan = 0;
    grid->getItemPosition(grid->indexOf(nameBox), &row, &column, &rowSpan, &columnSpan);
    nameBox->hide();
    grid->addWidget(&edit, row, column, rowSpan, columnSpan);
}

} // namespace

CSelectFolderDialog::CSelectFolderDialog(const std::string& initialFolder, const std::string& title,
                                         QWidget* parent)
    : QFileDialog(parent), edit_(new QLineEdit(this)) {
    // Must come before ReplaceNameBox: the child widgets it looks up by name belong to Qt's own
    // dialog, not the platform's.
    setOption(QFileDialog::DontUseNativeDialog);
    setOption(QFileDialog::ShowDirsOnly);
    setFileMode(QFileDialog::Directory);
    SetTitle(title);
    setLabelText(QFileDialog::Accept, QStringLiteral("Select"));
    setLabelText(QFileDialog::FileName, QStringLiteral("Current Folder:"));
    edit_->setObjectName(QStringLiteral("folderEdit"));
    edit_->setText(QString::fromStdString(initialFolder));
    ReplaceNameBox(*this, *edit_);
    if (!initialFolder.empty()) {
        setDirectory(QString::fromStdString(initialFolder));
    }
    connect(this, &QFileDialog::directoryEntered, edit_, &QLineEdit::setText);
}

void CSelectFolderDialog::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CSelectFolderDialog::accept() {
    const FolderChoice choice =
        CheckChosenFolder(edit_->text().toStdString(), directory().absolutePath().toStdString());
    // A refusal leaves folder_ as it was and the dialog open.
    if (!choice.refusal.empty()) {
        RefuseField(*edit_, choice.refusal);
        return;
    }
    folder_ = choice.folder;
    // Skips QFileDialog::accept, which would judge the hidden name box instead of our edit.
    QDialog::accept();
}

bool SelectFolder(std::string& folder, const std::string& title, QWidget* parent) {
    CSelectFolderDialog dialog(folder, title.empty() ? std::string("Select folder") : title,
                               parent);
    // On Cancel the caller's folder stays untouched.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    folder = dialog.GetFolder();
    return true;
}

} // namespace kv
