/*
 * Rebuilds the combo in the order of CriterionComboEntries, because the state's criterion is used
 * directly as the index of the item to select.
 */
#include "app/ui/controls/criterion_combo.hpp"

#include "view/selection/current_state.hpp"

#include <QComboBox>
#include <QString>
#include <string>

namespace kv {

void FillCriterionCombo(const view::CURRENT_STATE& state, QComboBox& combo) {
    combo.clear();
    for (const std::string& entry : view::CriterionComboEntries()) {
        combo.addItem(QString::fromStdString(entry));
    }
    combo.setCurrentIndex(state.criterion);
}

} // namespace kv
