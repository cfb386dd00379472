#include "camcommon/ui/component_selection.hpp"

#include "board/job.hpp"
#include "board/walks/board_walks.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/selection_moves.hpp"

namespace kv {

int SelectComponentsOfPackage(Job& job, int packageIndex) {
    const CurrentJobScope current(job);
    const int count = view::SelectMatchingElements(
        0, [](const REGION* region) { return region->kind == kComponent && IsRegionShown(region); },
        [packageIndex](const DBP& element) {
            const auto& component =
                static_cast<const COMPONENT_RECORD*>(element.element)->component;
            return component && component->packageId == static_cast<std::uint32_t>(packageIndex);
        });
    if (count > 0) {
        view::ZoomOnSelection(view::TheView());
    }
    return count;
}

} // namespace kv
