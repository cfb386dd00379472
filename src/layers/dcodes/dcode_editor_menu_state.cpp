/*
 * Gathers what the D-code editor's menus need in one walk over the selected D-codes: whether they
 * share a kind, whether all are custom and how many were visited. The flags that depend on the
 * whole selection are settled after the walk.
 */
#include "layers/dcodes/dcode_editor_menu_state.hpp"

#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_list.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "layers/dcodes/dcode_editor_commands.hpp"

namespace kv {

DCODE_EDITOR_MENU_STATE DCodeEditorMenuState(DCODE_TABLE& table, DC_LIST_BASE& list,
                                             bool metricUnits) {
    DCODE_EDITOR_MENU_STATE state;
    state.selected = list.GetSelectedCount();
    state.selectionItems = state.selected != 0;
    state.roundingTexts = RoundingItemTexts(metricUnits);
    bool allCustom = true;
    bool first = true;
    int counted = 0;
    ForEachSelectedDCode(table, list, [&](DIX_DESC& record) {
        const int kind = record.shape.kind;
        allCustom = allCustom && kind == kShapeCustom;
        if (first) {
            state.commonKind = kind;
            first = false;
        } else if (state.commonKind != kind) {
            // Once mixed it stays mixed: kinds 3, 5, 3 give 3, then -1, and the last 3 differs
            // from -1.
            state.commonKind = -1;
        }
        ++counted;
        return true;
    });
    // An empty selection leaves allCustom true, and the count test keeps the items off as well.
    state.rounding = state.selected != 0 && !allCustom;
    state.oneCustom = state.commonKind == kShapeCustom && counted == 1;
    return state;
}

} // namespace kv
