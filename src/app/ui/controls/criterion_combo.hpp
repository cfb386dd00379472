#pragma once

class QComboBox;

namespace kv::view {
struct CURRENT_STATE;
}

namespace kv {

// The combo box of the selection criteria: its entries replaced by the
// criterion names with their keys, the state's criterion selected.
void FillCriterionCombo(const view::CURRENT_STATE& state, QComboBox& combo);

} // namespace kv
