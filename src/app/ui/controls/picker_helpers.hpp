#pragma once

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace kv {

struct SET_OF_SMALL_INTS;

// OK and Cancel wired to the dialog's accept and reject.
QDialogButtonBox* MakeOkCancelButtons(QDialog& dialog);
// The parent, else the active window.
QWidget* PickerOwner(QWidget* parent);
bool IsLayerSetMember(const SET_OF_SMALL_INTS& set, int member);

} // namespace kv
