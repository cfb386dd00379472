/*
 * Sets up QFileDialog variants and runs actions over the paths they return. The setup-driven
 * dialog chooses its start folder and name in the constructor. On OK its accept() first enters a
 * folder typed as a name, and done() then passes the final folder to the caller's string, or makes
 * it current, before the base class ends the dialog. The free functions at the end take a dialog,
 * run it and pass on the selected paths in order; because done() can move the current folder, one
 * of them can put it back.
 */
#include "app/ui/dialogs/custom_file_dialog.hpp"

#include "app/ui/dialogs/file_dialog_filters.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "platform/wait_cursor.hpp"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

namespace {

// Restores the current folder when it ends.
class CurrentFolderKeeper {
public:
    // An empty string means that nothing is to be restored, so the destructor needs no separate
    // flag.
    explicit CurrentFolderKeeper(bool keep) : folder_(keep ? QDir::currentPath() : QString()) {}
    ~CurrentFolderKeeper() {
        if (!folder_.isEmpty()) {
            QDir::setCurrent(folder_);
        }
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    QString folder_;
};

std::vector<std::string> SelectedPaths(const QFileDialog& dialog) {
    std::vector<std::string> paths;
    for (const QString& file : dialog.selectedFiles()) {
        paths.push_back(file.toStdString());
    }
    return paths;
}

// The last two switches count only in the open form, and severalFiles is tested before mustExist.
// The save form takes AnyFile, since the file to be written may not exist yet.
void SetFileMode(QFileDialog& dialog, bool open, bool severalFiles, bool mustExist) {
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    if (open && severalFiles) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else if (open && mustExist) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
    }
}

void SetFilter(QFileDialog& dialog, const std::string& filter) {
    const QStringList filters = ToQtNameFilters(filter);
    // With no converted filters the dialog keeps the name filters it already has.
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
}

// A row below the file dialog's own controls.
void AddBelow(QFileDialog& dialog, QWidget* widget) {
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        // rowCount() is the first row past the existing ones, and the widget spans the full width:
        // in a grid of 4 rows and 3 columns it lands in row 4 over columns 0 to 2.
        grid->addWidget(widget, grid->rowCount(), 0, 1, grid->columnCount());
    }
}

} // namespace

CCustomFileDialog::CCustomFileDialog(const CustomFileDialogSetup& setup, QWidget* parent)
    : QFileDialog(parent), folderOut_(setup.folder) {
    // Renaming OK and adding controls both work on Qt's own widgets, so the native dialog is
    // switched off before the properties below are set.
    if (!setup.okText.empty() || setup.extraControls != nullptr) {
        setOption(QFileDialog::DontUseNativeDialog);
    }
    setWindowTitle(QString::fromStdString(setup.title));
    SetFileMode(*this, setup.open, setup.severalFiles, setup.pathMustExist);
    setDefaultSuffix(QString::fromStdString(setup.defaultExtension));
    SetFilter(*this, setup.filter);
    // An existing file is selected by its path, and the setup's folder plays no part. Otherwise
    // the folder is set first and only the file name part is proposed: a missing "/old/a.txt" with
    // the folder "/jobs" starts in "/jobs" with "a.txt" in the name box.
    if (!setup.fileName.empty() && PathExists(setup.fileName)) {
        selectFile(QString::fromStdString(BuildPath(setup.fileName)));
    } else {
        const bool given = setup.folder != nullptr && !setup.folder->empty();
        setDirectory(given ? QString::fromStdString(*setup.folder) : QDir::currentPath());
        if (!setup.fileName.empty()) {
            selectFile(QString::fromStdString(std::string(GetFileNamePart(setup.fileName))));
        }
    }
    if (!setup.okText.empty()) {
        setLabelText(QFileDialog::Accept, QString::fromStdString(setup.okText));
    }
    if (setup.extraControls != nullptr) {
        AddControlsBelow(setup.extraControls);
    }
}

void CCustomFileDialog::AddControlsBelow(QWidget* controls) {
    AddBelow(*this, controls);
}

QPushButton* CCustomFileDialog::AddOptionsButton(const QString& text,
                                                 std::function<void()> action) {
    auto* button = new QPushButton(text, this);
    button->setObjectName(QStringLiteral("options"));
    // A push button that has had the focus would stay the dialog's default
    // once its own dialog closed, and Enter in the name field would open the
    // options again instead of the file.
    button->setAutoDefault(false);
    // The action is moved into the connection and lives as long as it does. An empty action is
    // allowed; the click then only returns the focus.
    connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
        if (action) {
            RunGuarded(action);
        }
        // Back in the name field once the options are closed, so that what is
        // typed next is the file's name.
        if (isVisible()) {
            activateWindow();
            if (auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
                name->setFocus(Qt::OtherFocusReason);
            }
        }
    });
    if (auto* buttons = findChild<QDialogButtonBox*>()) {
        // ActionRole makes the click neither accept nor reject, so the file dialog stays open.
        buttons->addButton(button, QDialogButtonBox::ActionRole);
    } else {
        AddBelow(*this, button);
    }
    return button;
}

std::vector<std::string> CCustomFileDialog::Paths() const {
    return SelectedPaths(*this);
}

QString CCustomFileDialog::TypedFolder() const {
    // Qt gives the name box of its widget dialog this object name. Where no such box is found, the
    // text counts as empty and no folder is reported.
    const auto* name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = name != nullptr ? name->text().trimmed() : QString();
    if (text.isEmpty()) {
        return {};
    }
    // A relative text is resolved against the folder shown, an absolute one is taken as it is:
    // "out" typed in "/jobs" gives "/jobs/out" if that is a folder.
    const QFileInfo typed(directory(), text);
    return typed.isDir() ? typed.absoluteFilePath() : QString();
}

void CCustomFileDialog::accept() {
    const QString folder = TypedFolder();
    if (folder.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    setDirectory(folder);
    // The lookup cannot fail here, because TypedFolder() answers with a folder only after finding
    // the same box.
    findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->clear();
}

void CCustomFileDialog::done(int result) {
    if (result == QDialog::Accepted) {
        // The folder is stored before the base class ends the dialog, so it is in place when
        // exec() returns. Cancel stores nothing.
        StoreFolder();
    }
    QFileDialog::done(result);
}

void CCustomFileDialog::StoreFolder() {
    const QString folder = CurrentFolder();
    if (folderOut_ != nullptr) {
        *folderOut_ = folder.toStdString();
    } else {
        QDir::setCurrent(folder);
    }
}

CCustomFileWOptionsDialog::CCustomFileWOptionsDialog(const CustomFileDialogSetup& setup,
                                                     const QString& optionsText,
                                                     std::function<void()> action, QWidget* parent)
    : CCustomFileDialog(setup, parent) {
    // The setup may have asked for neither an OK text nor extra controls, but the options button
    // still needs Qt's widgets, so this precedes AddOptionsButton().
    setOption(QFileDialog::DontUseNativeDialog);
    AddOptionsButton(optionsText, std::move(action));
}

CFileBrowse::CFileBrowse(const std::string& title, const std::string& defaultExtension,
                         const std::string& fileName, const std::string& filter, bool severalFiles,
                         bool open, QWidget* parent)
    : QFileDialog(parent) {
    // The same dialog on every desktop, and one that offscreen runs can drive.
    setOption(QFileDialog::DontUseNativeDialog);
    setWindowTitle(QString::fromStdString(title.empty() ? std::string("Browse Files") : title));
    SetFileMode(*this, open, severalFiles, false);
    setDefaultSuffix(QString::fromStdString(defaultExtension));
    SetFilter(*this, filter);
    const std::string name = ToNativeSeparators(fileName);
    // The test looks for a leading '/', so it follows the separator conversion. The folder is set
    // before selectFile(), which then resolves a relative name in it.
    if (name.empty() || name.front() != '/') {
        setDirectory(QDir::currentPath());
    }
    if (!name.empty()) {
        selectFile(QString::fromStdString(name));
    }
}

std::vector<std::string> CFileBrowse::Paths() const {
    return SelectedPaths(*this);
}

bool BrowseAndForEachFile(QFileDialog& dialog,
                          const std::function<bool(const std::string&)>& action,
                          bool keepCurrentFolder) {
    // Built before exec(), since OK may already move the current folder. Its destructor runs on
    // each way out, exceptions included.
    const CurrentFolderKeeper keeper(keepCurrentFolder);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    if (!action) {
        return true;
    }
    const WaitCursorScope wait;
    for (const std::string& path : SelectedPaths(dialog)) {
        // The first false ends the run: if the second of three paths fails, the third is not
        // tried.
        if (!action(path)) {
            return false;
        }
    }
    return true;
}

void RunFileDialogForEachPath(QFileDialog& dialog,
                              const std::function<void(const std::string&)>& action) {
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const std::vector<std::string> paths = SelectedPaths(dialog);
    // An action that throws leaves the loop, so the paths after it are skipped.
    RunGuarded([&] {
        const WaitCursorScope wait;
        for (const std::string& path : paths) {
            action(path);
        }
    });
    WorkingStatus();
}

// The path serves as both the proposed name and the result; it stays unchanged when the answer is
// false.
bool BrowseTextFile(std::string& path, const std::string& title, bool open, QWidget* parent) {
    CFileBrowse dialog(title, "txt", path, TextFilesFilter(), false, open, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return false;
    }
    path = dialog.selectedFiles().front().toStdString();
    return true;
}

} // namespace kv
