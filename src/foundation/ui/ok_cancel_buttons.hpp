#pragma once

class QDialog;
class QDialogButtonBox;

namespace kv {

// OK and Cancel of the dialog, wired to accept and reject.
QDialogButtonBox* MakeDialogOkCancel(QDialog& dialog);

} // namespace kv
