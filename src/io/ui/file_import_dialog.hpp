#pragma once

#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"

#include <string>

class QCheckBox;

namespace kv {

// The file dialog of an import command: it sets the command's import kind,
// title and filter. The commands with options show "O&ptions" beside
// "&Import" (the ODB++ import "From &Dir" and the check box "Legacy import
// method (use only as fallback)" instead); the others are plain open dialogs.
// The job and netlist imports compute where they start (the import's
// layersStartAt), which their options may change.
class CFileImportDialog : public CCustomFileDialog {
public:
    CFileImportDialog(CommandId command, const std::string& filter, QWidget* parent);

    // The chosen path (the first one).
    std::string GetImportPath() const;
    // Set by "From &Dir", which closed the dialog as Cancel does: the folder
    // shown is the one to import.
    bool FromFolder() const { return fromFolder_; }

private:
    void OnOptions();
    void OnLegacyImport(bool checked);

    CommandId command_;
    bool fromFolder_ = false;
    QCheckBox* legacyImport_ = nullptr;
};

// The dialog's filter text for the command.
std::string ImportDialogFilter(CommandId command);

} // namespace kv
