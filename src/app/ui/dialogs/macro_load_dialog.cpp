#include "app/ui/dialogs/macro_load_dialog.hpp"

#include "app/document/macro_files.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "foundation/files/file_dialog_filter.hpp"
#include "macro/macro_recorder.hpp"

#include <QDialog>
#include <QDir>
#include <string>

namespace kv {

bool LoadMacroDialog(QWidget* parent) {
    static std::string folder = QDir::currentPath().toStdString();
    CustomFileDialogSetup setup;
    setup.title = "Load Macro";
    setup.defaultExtension = "bas";
    setup.filter = BuildFileDialogFilter(kNoAllFiles, {{"Macro files", "bas"}});
    if (TheMacroRecorder().macroName != kRecordedMacroName) {
        setup.fileName = TheMacroRecorder().macroName;
    }
    setup.folder = &folder;
    CCustomFileDialog dialog(setup, parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return false;
    }
    return LoadMacroFile(dialog.Paths().front());
}

} // namespace kv
