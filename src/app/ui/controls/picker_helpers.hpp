#pragma once

class QWidget;

namespace kv {

struct SET_OF_SMALL_INTS;

// The parent, else the active window.
QWidget* PickerOwner(QWidget* parent);
bool IsLayerSetMember(const SET_OF_SMALL_INTS& set, int member);

} // namespace kv
