/*
 * Collects the selected polygons of a layer in one linked list, replaces the list by its pairwise
 * intersections and files those as new elements. The walk flushes the list whenever the layer
 * changes, and once more after its end, because nothing follows the last layer to trigger it.
 * Sources are deleted with undo during the walk, and the results are committed in the same
 * command.
 */
#include "edit/pairwise_overlaps.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/messages.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <utility>

namespace kv {

// Takes over the whole list; groups owns it from then on, and tail is only a shortcut to its last
// group.
void OVERLAP_CONTEXT::Append(GroupListPtr pieces) {
    lPOLYGROUP* first = pieces.release();
    if (first == nullptr) {
        return;
    }
    if (tail == nullptr) {
        groups.reset(first);
    } else {
        tail->next = first;
    }
    // The pieces may be several groups, so tail moves on to the last one; otherwise the next
    // Append would cut off the rest.
    for (tail = first; tail->next != nullptr; tail = tail->next) {
    }
}

void FlushLayerOverlaps(OVERLAP_CONTEXT& context) {
    // Cleared first because it points into the list that is about to be consumed; a null tail also
    // makes the next Append start a new list.
    context.tail = nullptr;
    if (!context.groups) {
        return;
    }
    IntersectPairsInList(context.groups);
    lPOLYGROUP* head = context.groups.release();
    OpenRegion({kNewSelectedBank, context.layer, 0}, kRegionKind, 0);
    AddPolygonListElements(head);
    // When no two polygons overlap, nothing was added and the REGION just opened is dropped again.
    DiscardCurrentRegionIfEmpty();
}

int ReplaceWithPairwiseOverlaps() {
    FileService().RecordMacroStatementCode(kMacroReplaceSelectedPolygonsWithOverlaps, {});
    if (!CheckSelectionStepRepeat() ||
        !AskContinueFormatted("Polygons that don't overlap will be deleted")) {
        return -1;
    }
    const CBusyScope busy(1);
    EditCommandScope command;
    OVERLAP_CONTEXT context;
    int committed = -1;
    const bool done = command.Run([&] {
        const bool walked = ForEachSelectedElement(
            [&context](REGION& region) {
                if (region.kind != kRegionKind) {
                    return ACT_STOP;
                }
                const int layer = GetRegionPosition(&region).layer;
                // The context starts at layer 0 with no groups, so the flush at the first layer
                // change may find nothing and returns at once.
                if (layer != context.layer) {
                    FlushLayerOverlaps(context);
                    context.layer = layer;
                }
                return ACT_KEEP;
            },
            [&context] {
                context.Append(ElementToPolyGroups(Board().currentDbp));
                return ACT_UNDO_DELETE;
            });
        if (!walked) {
            return false;
        }
        // Read before the flush and the commit, so that it counts the deleted sources and not the
        // polygons that replace them.
        const int replaced = Board().changeCount;
        FlushLayerOverlaps(context);
        committed = CommitNewElements(true, false);
        SetStatusText(FormatString("%d polygons replaced with %d", replaced, committed));
        return true;
    });
    return done ? committed : -1;
}

} // namespace kv
