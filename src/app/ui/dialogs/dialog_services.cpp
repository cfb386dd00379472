/*
 * Connects the program's file and board settings services to Qt dialogs. The constructor registers
 * pointers to the object's own members, and the browse calls answer with an empty result on
 * Cancel.
 */
#include "app/ui/dialogs/dialog_services.hpp"

#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/dialogs/file_dialog_filters.hpp"
#include "app/ui/dialogs/folder_picker.hpp"
#include "job/settings/settings_services.hpp"

#include <QApplication>

namespace kv {

std::vector<std::string> QtFileServices::BrowseFiles(const FileBrowseRequest& request) {
    CFileBrowse dialog(request.title, request.defaultExtension, request.initialName,
                       JoinFilterEntries(request.filters), false, request.openForm,
                       QApplication::activeWindow());
    // Set after construction, so that a given folder replaces the one CFileBrowse started in.
    if (!request.initialFolder.empty()) {
        dialog.setDirectory(QString::fromStdString(request.initialFolder));
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.Paths();
}

std::string QtFileServices::BrowseFolder(const std::string& title, const std::string& folder) {
    std::string chosen = folder;
    return SelectFolder(chosen, title, QApplication::activeWindow()) ? chosen : std::string();
}

AppDialogServices::AppDialogServices() {
    SetFileServices(&files_);
    SetBoardSettingsServices(&boardSettings_);
}

// The members are destroyed after this body, so the registered pointers are replaced here while
// they are still valid.
AppDialogServices::~AppDialogServices() {
    SetFileServices(nullptr);
    InstallSettingsServices();
}

} // namespace kv
