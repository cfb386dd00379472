/*
 * Gathers the outlines of the selected elements into one owned chain, passing over regions that
 * cannot be polygons.
 */
#include "edit/measure_reference.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/store/board_storage.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "geometry/records/poly_lists.hpp"

#include <utility>

namespace kv {

GroupListPtr SelectedElementOutlines() {
    const ShapeCachePassScope pass;
    GroupListPtr outlines;
    ForEachSelectedElementRaw([&outlines](REGION* region) {
        if (!CanElementBePolygon(*region)) {
            return true;
        }
        for (ELEMENT_RECORD* record = region->records; record != nullptr; record = record->next) {
            // Each new chain goes in front, so later records come before earlier ones in the
            // result.
            LinkChainInFront(outlines, ElementToPolyGroups(DBP{region, record}));
        }
        return true;
    });
    return outlines;
}

} // namespace kv
