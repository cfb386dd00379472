/*
 * Cuts layer a down to the area it shares with layer b, as polygons. Both layers are turned into
 * outline sets first, so that a layer without area is refused before the board is touched. The
 * common pieces then go into a region opened in layer a's new bank, the old elements of layer a
 * are deleted and the new ones are committed.
 */
#include "edit/intersect_layers.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "layers/table/layer_deletion.hpp"

namespace kv {

namespace {

// Every piece where a group of b meets a group of a, into the open REGION.
void AddCommonArea(GRP_QT& a, GRP_QT& b) {
    a.BuildTree();
    b.ForEachGroup([&a](lPOLYGROUP* probe) {
        a.FindInteracting(probe, [probe](GRP_QT_ENTRY& entry) {
            // Each hit works on its own copy, because the combination changes the piece while the
            // probe is still needed for further groups of a.
            GroupListPtr piece(new lPOLYGROUP(*probe));
            CombineEachGroupWith(piece, *entry.Group());
            lPOLYGROUP* head = piece.release();
            AddPolygonListElements(head);
            return false;
        });
    });
}

} // namespace

bool IntersectLayers(int a, int b) {
    if (a == b) {
        ErrorBoxText("Layer numbers to intersect must be distinct");
        return false;
    }
    FileService().RecordMacroStatementCode(kMacroIntersectLayers, {a, b});
    const CBusyScope busy(1);
    const OperationScope operation(DefaultProgressText, 1);
    EditCommandScope command;
    return command.Run([&] {
        GRP_QT setB(static_cast<std::uint32_t>(b), true);
        GRP_QT setA(static_cast<std::uint32_t>(a), true);
        for (GRP_QT* set : {&setB, &setA}) {
            if (!AddLayerOutlinesToSet(*set, {})) {
                return false;
            }
            if (set->IsEmpty()) {
                ErrorBoxText("There is no data to intersect");
                return false;
            }
        }
        OpenRegion({kNewUnselectedBank, a, -1}, kRegionKind, 0);
        AddCommonArea(setA, setB);
        // Layers that both hold data may still not overlap. Then no piece was added, layer a ends
        // up empty and the command still succeeds.
        DiscardCurrentRegionIfEmpty();
        // Deleting comes before the commit, as the new polygons belong to layer a too.
        const int deleted = DeleteLayerElements(a);
        const int polygons = CommitNewElementsRedraw(true, true, false);
        SetStatusText(FormatString("%s replaced with %s in layer %d",
                                   CountTextLower(deleted, "element", true, false),
                                   CountTextLower(polygons, "polygon", false, false), a));
        return true;
    });
}

bool AutomationIntersectLayers(int a, int b) {
    return IsValidLayerNumber(a) && IsValidLayerNumber(b) && IntersectLayers(a, b);
}

} // namespace kv
