/*
 * Chooses the pivot point: the centre of a single selected component, else of the selection's box,
 * else the crosshair.
 */
#include "view/input/pivot_point.hpp"

#include "board/elements/selected_pair.hpp"
#include "board/store/board_database.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/selection_transfer.hpp"

namespace kv::view {

namespace {

const COMPONENT_RECORD* SingleSelectedComponent() {
    // Collecting up to two elements is enough to tell a single one from several; the count is
    // tested before the first slot is read.
    const SELECTED_PAIR shown = CollectUpToTwoShownElements();
    if (shown.foundCount != 1 || shown.slots[0].region->kind != kComponent ||
        shown.slots[0].element == nullptr) {
        return nullptr;
    }
    const auto* record = static_cast<const COMPONENT_RECORD*>(shown.slots[0].element);
    // A record without a component counts as none, so PivotPoint can dereference it.
    return record->component ? record : nullptr;
}

} // namespace

bool IsSingleSelectedComponent() {
    return SingleSelectedComponent() != nullptr;
}

lPOINT PivotPoint(const VIEW_STATE& view, bool useCursor) {
    if (const COMPONENT_RECORD* record = SingleSelectedComponent()) {
        return record->component->center;
    }
    const lRECT box = SelectedElementsBox();
    // useCursor passes over the selection's box only; a single selected component has already won
    // above.
    if (!useCursor && !box.IsInverted()) {
        return box.Centre();
    }
    return view.crosshair;
}

} // namespace kv::view
