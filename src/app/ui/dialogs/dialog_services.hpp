#pragma once

#include "app/ui/dialogs/undo_memory_dialog.hpp"
#include "macro/macro_file_services.hpp"

namespace kv {

// The foundation's file dialogs: a "Browse Files" dialog (CFileBrowse) over the
// request, its entries through the one filter converter, and the folder
// picker; the statements go to the macro recorder.
class QtFileServices : public MacroFileServices {
public:
    std::vector<std::string> BrowseFiles(const FileBrowseRequest& request) override;
    std::string BrowseFolder(const std::string& title, const std::string& folder) override;
};

// The shell's dialogs behind the engine's questions: the file dialog (with the
// macro recorder) and the undo memory question. Installed for its lifetime while a QApplication
// exists; at its end the defaults (and the settings record's answers) are
// back.
class AppDialogServices {
public:
    AppDialogServices();
    ~AppDialogServices();
    AppDialogServices(const AppDialogServices&) = delete;
    AppDialogServices& operator=(const AppDialogServices&) = delete;

private:
    QtFileServices files_;
    QtBoardSettings boardSettings_;
};

} // namespace kv
