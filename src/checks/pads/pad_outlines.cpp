/*
 * Walks the flashes of one layer and chains their outlines into a single list that the caller
 * owns. Both banks feed the same list through one visitor, which appends at a tail pointer and so
 * keeps the order of the walk.
 */
#include "checks/pads/pad_outlines.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/walks/guarded_visits.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <cstddef>

namespace kv {

GroupListPtr PadOutlinesOfLayer(int layer) {
    GroupListPtr outlines;
    // Keeps the index into the banks in range; a layer outside 1 to 255 gives an empty list.
    if (layer < 1 || layer > 255) {
        return outlines;
    }
    lPOLYGROUP* tail = nullptr;
    const auto collect = [&](REGION* region) {
        if (!IsSizedPaintFlashGroup(region)) {
            return true;
        }
        for (ELEMENT_RECORD* element = region->records; element != nullptr;
             element = element->next) {
            GroupListPtr outline = ElementToPolyGroups({region, element});
            // The skipped outline is freed by its own pointer.
            if (!outline || outline->next != nullptr) {
                continue;
            }
            // Must happen during the visit, while the offset is that of the copy being visited.
            TranslatePolyGroupList(outline.get(), StepCopyOffset);
            lPOLYGROUP* group = outline.release();
            if (tail == nullptr) {
                outlines.reset(group);
            } else {
                tail->next = group;
            }
            tail = group;
        }
        return true;
    };
    const auto at = static_cast<std::size_t>(layer);
    if (VisitRegionGuarded(Board().banks[kUnselectedBank].entries[at], false, false, collect)) {
        VisitRegionGuarded(Board().banks[kSelectedBank].entries[at], false, false, collect);
    }
    return outlines;
}

} // namespace kv
