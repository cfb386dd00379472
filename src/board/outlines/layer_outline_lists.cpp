#include "board/outlines/layer_outline_lists.hpp"

#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <string>

namespace kv {

namespace {

// The collection's progress: each text with "..." in the status bar.
bool StatusProgressText(const std::string& text) {
    StatusMessage("%s...", text);
    return true;
}

LAYER_ENTRY& BankEntry(std::uint32_t bank, std::uint32_t layer) {
    return Board().banks[bank].entries[layer & 0xFF];
}

bool IsLayerFlagSet(std::uint32_t layer, std::uint8_t flag) {
    return (LayerDesc(static_cast<int>(layer)).cfg.state & flag) != 0;
}

} // namespace

bool LayerOutlineSetReady(GRP_QT& set, bool onlyVisible) {
    set.Clear(true);
    const std::uint32_t layer = set.UserTag();
    if (onlyVisible && !IsLayerFlagSet(layer, kLayerVisible)) {
        return false;
    }
    if ((!onlyVisible || IsBankShown(kSelectedBank)) &&
        BankEntry(kSelectedBank, layer).first != nullptr) {
        SelectLayerElements(-1, static_cast<int>(layer));
    }
    return BankEntry(kUnselectedBank, layer).first != nullptr;
}

bool AddLayerOutlinesToSet(GRP_QT& set, const OUTLINE_SET_OPTIONS& options) {
    if (!LayerOutlineSetReady(set, options.onlyVisible)) {
        return true;
    }
    return GenerateElementOutlines(set, BankEntry(kUnselectedBank, set.UserTag()), options);
}

GroupListPtr CollectLayerOutlines(const SET_OF_SMALL_INTS& layers,
                                  const OUTLINE_SET_OPTIONS& options) {
    const OperationScope scope(StatusProgressText, 1);
    OUTLINE_SET_OPTIONS layerOptions = options;
    layerOptions.negativeMargin = kNegativeLayerMargin;
    layerOptions.includeText = true;
    GRP_QT all(0U, true);
    for (int layer = 0; layers.Next(layer);) {
        GRP_QT set(static_cast<std::uint32_t>(layer), true);
        if (!AddLayerOutlinesToSet(set, layerOptions)) {
            continue;
        }
        set.FlattenTree();
        GroupListPtr groups(set.ReleaseGroups());
        if (!groups) {
            continue;
        }
        if (IsLayerFlagSet(static_cast<std::uint32_t>(layer), kLayerScratch)) {
            CutScratchPolygons(all, groups);
        } else {
            AddGroupsUnited(all, groups);
        }
    }
    all.FlattenTree();
    return GroupListPtr(all.ReleaseGroups());
}

GroupListPtr LayerOutlinesToList(const LAYER_ENTRY& entry) {
    GRP_QT set(entry.layer, true);
    if (!GenerateElementOutlines(set, entry, {})) {
        return nullptr;
    }
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

void CutScratchPolygons(GRP_QT& set, GroupListPtr& list) {
    PROGRESS_REPORTER* reporter = CurrentProgressReporter();
    const std::string saved = reporter != nullptr ? reporter->suffix : std::string();
    SetProgressSuffixText(" scratch polygons" + saved);
    CutPolygonsFromSet(set, list);
    SetProgressSuffixText(saved);
}

int StoreSetAsRegions(GRP_QT& set, std::uint32_t bank) {
    set.FlattenTree();
    if (!set.IsEmpty()) {
        GroupListPtr groups(set.ReleaseGroups());
        set.Clear(true);
        OpenRegion({bank, static_cast<std::int32_t>(set.UserTag()), 0}, kRegionKind, kNoDCode);
        while (GroupListPtr group = PopFrontGroup(groups)) {
            AddRegionElement(group.release());
        }
    }
    const int committed = CommitNewElementsTo(true, true, false);
    if (PROGRESS_REPORTER* reporter = CurrentProgressReporter()) {
        reporter->counters[1] += committed;
    }
    return committed;
}

} // namespace kv
