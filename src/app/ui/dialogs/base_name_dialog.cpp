/*
 * Asks for a base name in a file dialog that starts from the job's path and keeps the answer in
 * the shared BoardLayerBaseName(). Cancelling, or accepting without a path, returns false and
 * leaves the previous base name in place.
 */
#include "app/ui/dialogs/base_name_dialog.hpp"

#include "app/document/board_layer_files.hpp"
#include "app/document/job_names.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"

#include <QDialog>

namespace kv {

bool AskBaseName(const std::string& title, const std::string& filter, QWidget* parent) {
    CFileBrowse dialog(title + ": Base Name", {}, GetJobPathName(false), filter, false, false,
                       parent);
    if (dialog.exec() != QDialog::Accepted || dialog.Paths().empty()) {
        return false;
    }
    BoardLayerBaseName() = BaseNameOf(dialog.Paths().front());
    return true;
}

} // namespace kv
