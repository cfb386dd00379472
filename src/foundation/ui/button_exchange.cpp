/*
 * Copies the state of check boxes, radio groups and drop-down lists to or from the caller's
 * variables, in the direction exchange.Saving() gives. Nothing here can fail the exchange.
 */
#include "foundation/ui/button_exchange.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

namespace kv {

void DDX_Check(DialogExchange& exchange, QCheckBox& box, bool& value) {
    if (exchange.Saving()) {
        value = box.isChecked();
    } else {
        box.setChecked(value);
    }
}

void DDX_Radio(DialogExchange& exchange, std::initializer_list<QRadioButton*> group, int& index) {
    DDX_Radio(exchange, std::span<QRadioButton* const>(group.begin(), group.size()), index);
}

void DDX_Radio(DialogExchange& exchange, std::span<QRadioButton* const> group, int& index) {
    int position = 0;
    if (exchange.Saving()) {
        // Set before the search, so a group with no checked button yields -1. Otherwise the first
        // checked button gives its position in the group, counted from 0: the second one gives 1.
        index = -1;
        for (QRadioButton* button : group) {
            if (button->isChecked()) {
                index = position;
                return;
            }
            ++position;
        }
        return;
    }
    for (QRadioButton* button : group) {
        button->setChecked(position == index);
        ++position;
    }
}

void DDX_CBIndex(DialogExchange& exchange, QComboBox& combo, int& index) {
    if (exchange.Saving()) {
        index = combo.currentIndex();
    } else {
        combo.setCurrentIndex(index);
    }
}

} // namespace kv
