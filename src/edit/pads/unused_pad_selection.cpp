/*
 * Works board layer by board layer: the outlines of the selected elements are united into islands,
 * one walk marks the islands that something besides plain pads touches, and a second walk files
 * the pads standing in unmarked islands. SelectUnusedPads drives this under an abort guard and
 * touches the old selection only after the last layer has gone through. Until the filed pads are
 * committed, RefiledPadsScope stands ready to put them back, so the steps at the end must keep
 * their order.
 */
#include "edit/pads/unused_pad_selection.hpp"

#include "board/edit/work_banks.hpp"
#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/elements/selection_summary.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/outline_marks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/selection_walk.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <unordered_set>

namespace kv {

namespace {

// Unless committed, the pads filed for selection go back where they came
// from, so a failed run leaves the selection as it was.
class RefiledPadsScope {
public:
    RefiledPadsScope() = default;
    ~RefiledPadsScope() {
        if (!committed_) {
            RestoreWorkBanks();
        }
    }
    RefiledPadsScope(const RefiledPadsScope&) = delete;
    RefiledPadsScope& operator=(const RefiledPadsScope&) = delete;
    void Committed() { committed_ = true; }

private:
    bool committed_ = false;
};

// Both banks count, so a layer with nothing but unselected elements still passes. The layer must
// be a valid index of the entries, since a negative one would turn into a huge number in the cast.
bool LayerHoldsElements(int layer) {
    const auto index = static_cast<std::size_t>(layer);
    return Board().banks[kUnselectedBank].entries[index].first != nullptr ||
           Board().banks[kSelectedBank].entries[index].first != nullptr;
}

// The sign is read from the unselected bank's entry, even when the element being looked at belongs
// to the selection.
bool IsNegativeLayer(int layer) {
    return IsLayerEntryNegative(
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)]);
}

// Compares the board layer number in the layer's descriptor, not the layer number itself, so
// elements of different layers can count for the same board layer.
bool OnBoardLayer(const REGION& region, int boardLayer) {
    return LayerDesc(GetRegionPosition(&region).layer).cfg.bnum == boardLayer;
}

// The lowest bit of the sublayer tells: 1 and 3 are paint, 0 and 2 are not.
bool IsPaint(const REGION& region) {
    return (GetRegionPosition(&region).sublayer & 1) != 0;
}

// Whether the REGION's elements make their island more than plain pads:
// painted traces, arcs, polygons and paths, and the pads of negative layers.
bool MarksIsland(const REGION& region) {
    if (region.kind == kFlash) {
        return IsNegativeLayer(GetRegionPosition(&region).layer);
    }
    // This comparison relies on the order of the kinds: one added before kRoutingPath would mark
    // islands too.
    return IsPaint(region) && region.kind <= kRoutingPath;
}

// The islands of the board layer that something other than plain pads
// touches.
std::unordered_set<const lPOLYGROUP*> MarkedIslands(GRP_QT& islands, int boardLayer) {
    // The set holds bare pointers to groups that belong to the tree, so it is valid only while the
    // tree lives and keeps its groups.
    std::unordered_set<const lPOLYGROUP*> marked;
    const bool walked = ForEachSelectedElement(
        [boardLayer](REGION& region) {
            return OnBoardLayer(region, boardLayer) && MarksIsland(region) &&
                           CanElementBePolygon(region)
                       ? ACT_KEEP
                       : ACT_STOP;
        },
        [&islands, &marked] {
            const DBP& pair = Board().currentDbp;
            const lRECT box = ElementBBox(pair, true);
            // The box keeps the search to nearby islands. The callback answers false even after a
            // hit, so that the search goes on and an element touching two islands marks both.
            AnyInGroupTree(
                islands.Root(),
                [&pair, &marked](GRP_QT_ENTRY& entry) {
                    // The cheap lookup comes first, which spares the outline test for an island
                    // that is already marked.
                    if (marked.count(entry.Group()) == 0 &&
                        ElementTouchesGroups(*entry.Group(), pair)) {
                        marked.insert(entry.Group());
                    }
                    return false;
                },
                &box);
            return ACT_KEEP;
        });
    if (!walked) {
        AbortOperation();
    }
    return marked;
}

// Files the board layer's unused pads for selection.
void FileUnusedPadsOfBoardLayer(int boardLayer) {
    GRP_QT islands(static_cast<std::uint32_t>(boardLayer), true);
    if (!GenerateBoardLayerOutlines(islands, boardLayer)) {
        AbortOperation();
    }
    ProgressText("Searching for unused pads in board layer %d", boardLayer);
    // The tree gets its final form before MarkedIslands keeps pointers to its groups, and both
    // later searches start from its root.
    islands.FlattenTree();
    islands.BuildTree();
    const std::unordered_set<const lPOLYGROUP*> marked = MarkedIslands(islands, boardLayer);
    // With 5 islands and 5 marked no pad can qualify, and with no islands 0 >= 0 ends here too;
    // with 4 of 5 marked the second walk is needed.
    if (static_cast<std::int32_t>(marked.size()) >= islands.CountGroups()) {
        return;
    }
    const bool walked = ForEachSelectedElement(
        [boardLayer](REGION& region) {
            const int layer = GetRegionPosition(&region).layer;
            return region.kind == kFlash && IsPaint(region) && OnBoardLayer(region, boardLayer) &&
                           !IsNegativeLayer(layer) && CanElementBePolygon(region)
                       ? ACT_KEEP
                       : ACT_STOP;
        },
        [&islands, &marked] {
            // The pad's reference point alone picks its island. A pad whose point lies in no
            // island is not filed, and so loses its selection at the end.
            const lPOINT at = ElementReferencePoint(Board().currentDbp);
            const GRP_QT_ENTRY* island = FindGroupContainingPoint(islands.Root(), at.x, at.y);
            return island != nullptr && marked.count(island->Group()) == 0 ? ACT_CHANGED : ACT_KEEP;
        });
    if (!walked) {
        AbortOperation();
    }
}

} // namespace

int SelectUnusedPads() {
    if (!ConfirmSelectionComposites({})) {
        return -1;
    }
    KindCounts counts{};
    CountSelectedByKind(counts);
    // Having no pads is a result, not a failure: the selection is cleared and 0 returned, whereas
    // declining above leaves it alone and returns -1.
    if (counts[kFlash] == 0) {
        SetStatusText("There are no pads in the selection!");
        SetAllSelected(false);
        return 0;
    }
    const CBusyScope busy(1);
    const ShapeCachePassScope shapes;
    const OperationScope operation(DefaultProgressText, 1);
    const SelectedOutlinesScope selectedOnly;
    FileService().RecordMacroStatementCode(kMacroSelectUnusedPads, {});
    RefiledPadsScope refiled;
    const SET_OF_SMALL_INTS boardLayers =
        BoardLayerSetOf([](int layer) { return IsLayerShown(layer) && LayerHoldsElements(layer); });
    // Set by the last statement of the guarded function, so an abort in any layer leaves it false.
    bool completed = false;
    RunWithLongJumpGuard(
        [&](int) {
            for (int boardLayer = boardLayers.base; boardLayers.Next(boardLayer);) {
                FileUnusedPadsOfBoardLayer(boardLayer);
            }
            completed = true;
        },
        false, 0);
    if (!completed) {
        return -1;
    }
    // The old selection must go before the filed pads are committed as selected; the other way
    // round, the pads just found would be deselected as well.
    SetAllSelected(false);
    const int found = CommitNewElements(true, false);
    // From here on the destructor must not restore the banks, as the filed pads are now the
    // selection.
    refiled.Committed();
    if (found == 0) {
        SetStatusText("There are no unused pads in selection");
    } else {
        ShowCountMessage(found, "unused pad", "selected", false);
    }
    return found;
}

} // namespace kv
