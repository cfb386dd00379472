/*
 * Describes a file dialog for one macro file and runs it to load a macro. The setup holds a
 * pointer to the folder text, not a copy, so the string must outlive the dialog that uses it.
 */
#include "app/ui/dialogs/macro_load_dialog.hpp"

#include "app/document/macro_files.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "macro/macro_recorder.hpp"

#include <QDialog>
#include <QDir>
#include <string>
#include <utility>

namespace kv {

CustomFileDialogSetup MacroFileDialogSetup(std::string title, std::string* folder) {
    CustomFileDialogSetup setup;
    setup.title = std::move(title);
    setup.defaultExtension = "bas";
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"Macro files", "bas"}});
    setup.folder = folder;
    return setup;
}

bool LoadMacroDialog(QWidget* parent) {
    // Static, so the text lasts from one call to the next; the current directory is read on the
    // first call only.
    static std::string folder = QDir::currentPath().toStdString();
    CustomFileDialogSetup setup = MacroFileDialogSetup("Load Macro", &folder);
    // The name box is prefilled unless the recorder holds the name kept for recorded macros.
    if (TheMacroRecorder().macroName != kRecordedMacroName) {
        setup.fileName = TheMacroRecorder().macroName;
    }
    CCustomFileDialog dialog(setup, parent);
    // The empty check also guards front() below.
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return false;
    }
    return LoadMacroFile(dialog.Paths().front());
}

} // namespace kv
