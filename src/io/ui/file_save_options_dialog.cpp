/*
 * Turns a plain setup into the base file dialog in save mode and adds a button that hands the open
 * dialog to the caller's handler, which can so reach the optional check box.
 */
#include "io/ui/file_save_options_dialog.hpp"

#include <QCheckBox>
#include <utility>

namespace kv {

namespace {

CustomFileDialogSetup SaveSetup(const SAVE_WITH_OPTIONS_SETUP& setup) {
    CustomFileDialogSetup dialog;
    dialog.open = false;
    dialog.title = setup.title;
    dialog.defaultExtension = setup.defaultExtension;
    dialog.fileName = setup.fileName;
    dialog.filter = setup.filter;
    dialog.okText = setup.okText;
    return dialog;
}

} // namespace

CFileSaveWOptionsDialog::CFileSaveWOptionsDialog(const SAVE_WITH_OPTIONS_SETUP& setup,
                                                 SaveOptionsHandler handler, QWidget* parent)
    : CCustomFileDialog(SaveSetup(setup), parent) {
    // Qt's own dialog is required, as extra widgets cannot be added to the platform's native one.
    setOption(QFileDialog::DontUseNativeDialog);
    // The handler may be empty; the button is still shown but then does nothing.
    AddOptionsButton(setup.optionsText, [this, handler = std::move(handler)] {
        if (handler) {
            handler(*this);
        }
    });
    if (setup.keepCheckBox) {
        checkBox_ = new QCheckBox(this);
        checkBox_->setObjectName(QStringLiteral("optionsCheck"));
        AddControlsBelow(checkBox_);
    }
}

} // namespace kv
