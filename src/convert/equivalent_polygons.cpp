/*
 * Turns each selected element into polygons covering its area. The walk calls a per-element step
 * that outlines the current element, records it for undo, adds the polygons and answers whether
 * the walk deletes or keeps the original. Walk and finish run inside one command scope.
 */
#include "convert/equivalent_polygons.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"

namespace kv {

ACT_V ReplaceCurrentElementWithPolygons() {
    GroupListPtr polygons = ElementToPolyGroups(Board().currentDbp);
    if (!polygons) {
        return ACT_KEEP;
    }
    // Recorded before anything is added: adding makes the new record current.
    RecordUndoCurrentElement(1);
    // Fetched while the source element is still the current one; without properties the polygons
    // get an empty list.
    const EL_PROP_LIST* props = GetCurrentElementProps();
    lPOLYGROUP* head = polygons.release();
    AddPolygonListWithProps(head, props != nullptr ? *props : EL_PROP_LIST{});
    return ACT_DELETE;
}

int ReplaceWithEquivalentPolygons() {
    // Asked first, so a refusal opens no command and records no macro statement.
    if (!CheckSelectionStepRepeat()) {
        return -1;
    }
    const CBusyScope busy(1);
    EditCommandScope command;
    FileService().RecordMacroStatementCode(kMacroConvertSelectionToPolygons, {});
    const ShapeCachePassScope pass;
    int converted = -1;
    command.Run([&] {
        const bool walked = ForEachSelectedElement(
            [](REGION& region) {
                CanElementBePolygon(region);
                return ACT_KEEP;
            },
            ReplaceCurrentElementWithPolygons);
        converted = FinishEditCommand(walked, nullptr, "converted");
        return walked;
    });
    return converted;
}

} // namespace kv
