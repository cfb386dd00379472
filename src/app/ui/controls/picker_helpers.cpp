/*
 * Small lookups shared by the pickers and dialogs: a window to own a dialog, and a membership test
 * for layer sets.
 */
#include "app/ui/controls/picker_helpers.hpp"

#include "foundation/containers/small_int_set.hpp"

#include <QApplication>

namespace kv {

QWidget* PickerOwner(QWidget* parent) {
    return parent != nullptr ? parent : QApplication::activeWindow();
}

bool IsLayerSetMember(const SET_OF_SMALL_INTS& set, int member) {
    // Next yields the first member above its argument. In {3, 7}, asking for 5 starts at 4 and
    // lands on 7, so 5 is not a member.
    int next = member - 1;
    return set.Next(next) && next == member;
}

} // namespace kv
