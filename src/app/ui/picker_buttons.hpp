#pragma once

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kv {

// OK and Cancel wired to the dialog's accept and reject.
QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog);
// The parent, else the active window.
QWidget* PickerOwner(QWidget* parent);

} // namespace kv
