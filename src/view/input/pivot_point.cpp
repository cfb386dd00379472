#include "view/input/pivot_point.hpp"

#include "board/elements/selected_pair.hpp"
#include "board/store/board_database.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/selection_transfer.hpp"

namespace kv::view {

lPOINT PivotPoint(const VIEW_STATE& view, bool useCursor) {
    const SELECTED_PAIR shown = CollectUpToTwoShownElements();
    if (shown.foundCount == 1 && shown.slots[0].region->kind == kComponent &&
        shown.slots[0].element != nullptr) {
        const auto& record = *static_cast<const COMPONENT_RECORD*>(shown.slots[0].element);
        if (record.component) {
            return record.component->position;
        }
    }
    const lRECT box = SelectedElementsBox();
    if (!useCursor && !box.IsInverted()) {
        return box.Centre();
    }
    return view.crosshair;
}

} // namespace kv::view
