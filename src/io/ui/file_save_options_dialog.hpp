#pragma once

#include "app/ui/dialogs/custom_file_dialog.hpp"

#include <QString>
#include <functional>
#include <string>

class QCheckBox;

namespace kv {

// What a CFileSaveWOptionsDialog is made of.
struct SAVE_WITH_OPTIONS_SETUP {
    std::string title;
    QString optionsText;
    std::string defaultExtension;
    std::string fileName;
    std::string filter;
    std::string okText;
    // Shows the check box below the file list; the caller gives its text.
    bool keepCheckBox = false;
};

class CFileSaveWOptionsDialog;
using SaveOptionsHandler = std::function<void(CFileSaveWOptionsDialog& dialog)>;

// A save dialog with an options button, which runs the handler with the
// dialog; an existing file is overwritten only after the user agreed.
class CFileSaveWOptionsDialog : public CCustomFileDialog {
public:
    CFileSaveWOptionsDialog(const SAVE_WITH_OPTIONS_SETUP& setup, SaveOptionsHandler handler,
                            QWidget* parent);

    // Null unless the setup kept it.
    QCheckBox* CheckBox() const { return checkBox_; }

private:
    QCheckBox* checkBox_ = nullptr;
};

} // namespace kv
