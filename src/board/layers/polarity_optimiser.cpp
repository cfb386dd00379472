/*
 * Reduces the alternation of paint and scratch in the selection while the drawn image stays the
 * same, in two walks that share one OPT_STATE. The first walk sinks elements to lower sub-layers
 * of their own polarity until an outline of the other polarity blocks them. The work banks are
 * then committed, and the second walk compares scratch with the paint run just below it, deletes
 * what meets nothing and queues holes that are cut after the walk. Undo recording is suspended
 * meanwhile, so a snapshot of the selected bank is what brings the elements back when a run fails.
 */
#include "board/layers/polarity_optimiser.hpp"

#include "board/edit/edit_command_scope.hpp"
#include "board/edit/region_copies.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/layers/sublayer_merge.hpp"
#include "board/store/board_database.hpp"
#include "board/store/document_services.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/selected_region_visits.hpp"
#include "board/walks/selection_walk.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/reporting/busy_scope.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_captions.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/list_union.hpp"
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_lists.hpp"

#include <climits>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr std::uint32_t kCoincidenceTolerance = 0;

bool IsOddNumber(std::int32_t number) {
    return (number & 1) != 0;
}

// The selected entries as they were before the run, put back on failure.
class SELECTION_SNAPSHOT {
public:
    SELECTION_SNAPSHOT() {
        for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
            const LAYER_ENTRY& entry = BankLayerEntry(kSelectedBank, layer);
            if (entry.count == 0) {
                continue;
            }
            LAYER_DATA& copy = copies_.emplace_back(static_cast<std::uint32_t>(layer));
            for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                CopyRegionChain(*FindOrAddSublayer(copy, s->number), s->chain);
            }
        }
    }

    // The used layers are all emptied before one is filled, so renumbered elements cannot mix with
    // the old ones. The copies are moved in rather than copied again, so a snapshot serves one
    // restore.
    void Restore() {
        for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
            ClearLayerEntryWithUndo(BankLayerEntry(kSelectedBank, layer), false);
        }
        for (LAYER_DATA& copy : copies_) {
            LAYER_ENTRY& entry = BankLayerEntry(kSelectedBank, static_cast<int>(copy.layer));
            MoveSublayers(entry, copy);
            CountLayerEntryElements(entry, false);
        }
        RecountBankTopLayers(kAllBanks);
        Board().dataChanged = 1;
    }

private:
    LAYER_DATA_LIST copies_;
};

// The outline polygons placed at one sub-layer number.
using OPT_LEVEL = std::unique_ptr<GRP_QT>;

// Levels and regionOf describe one layer at a time, while moved, switchesLeft and holes run on
// across layers. The keys of regionOf are groups filed in the levels, so it has to be cleared
// along with them or it would keep addresses of freed groups.
struct OPT_STATE {
    // Bottom first; level i has the number first + i.
    std::vector<OPT_LEVEL> levels;
    // The box and the count cover the whole selection, not one layer. Push sizes each tree from
    // them, so they must be set before the first level is made.
    lRECT extent = kEmptyRect;
    int count = 0;
    int layer = 0;
    std::int32_t first = 0;
    // Renumbered, united, deleted and hole-making elements all add to this. It is the only sign of
    // a change when the number of switches stays equal.
    int moved = 0;
    // The polarity switches pass 1 has still to meet, for the progress text.
    int switchesLeft = 0;
    // Pass 2: the scratch run above the paint level has started.
    bool scratchRun = false;
    // Pass 2: the region records the paint level's groups came from, and the
    // scratch polygons queued as holes for each.
    std::unordered_map<const lPOLYGROUP*, REGION_RECORD*> regionOf;
    // Filled during the second walk and read after it, so Start and Finalize leave it alone. The
    // keys are paint records, which stay in place because only scratch regions get their records
    // replaced.
    std::map<REGION_RECORD*, GroupListPtr> holes;

    std::int32_t Top() const { return first + static_cast<std::int32_t>(levels.size()) - 1; }
    void Push() {
        auto set = std::make_unique<GRP_QT>(0U, true);
        set->treeBox = extent;
        set->SetDepthForCount(count);
        levels.push_back(std::move(set));
    }
    void Start(int newLayer, std::int32_t number) {
        levels.clear();
        regionOf.clear();
        layer = newLayer;
        first = IsOddNumber(number) ? 1 : 2;
        scratchRun = false;
        Push();
    }
    // Pass 2 on a new layer: nothing of the previous layer's levels is left.
    void Finalize(int newLayer) {
        // Empty levels mean that no paint has been met on this layer yet, a state both callbacks
        // of the second walk test for.
        levels.clear();
        regionOf.clear();
        layer = newLayer;
        scratchRun = false;
        SetProgressPrefix("Finalizing layer %d", newLayer);
    }
};

// The first group of the set that the group meets or holds or lies in; up
// to `limit` are counted.
int CountInteracting(GRP_QT& set, lPOLYGROUP* group, int limit, GRP_QT_ENTRY** found) {
    // A limit of 1 answers yes or no, and a limit of 2 tells a single partner from several.
    // Entries proposed by the tree count only when the pair classification does not rate them 0.
    int count = 0;
    set.FindInteracting(group, [&](GRP_QT_ENTRY& entry) {
        entry.trees.Ensure(1);
        if (ClassifyPolyGroupPair(&entry.trees, &CurrentProbe()->trees) == 0) {
            return false;
        }
        if (count++ == 0 && found != nullptr) {
            *found = &entry;
        }
        return count >= limit;
    });
    return count;
}

bool AnyInteracting(GRP_QT& set, const lPOLYGROUP* outlines) {
    for (const lPOLYGROUP* g = outlines; g != nullptr; g = g->next) {
        if (CountInteracting(set, const_cast<lPOLYGROUP*>(g), 1, nullptr) > 0) {
            return true;
        }
    }
    return false;
}

// Files each group of the list in the set; the list is consumed.
void InsertGroups(GRP_QT& set, GroupListPtr list, REGION_RECORD* region, OPT_STATE& state) {
    // Ownership passes to the set group by group, so each head is unlinked before it is filed. The
    // region is null in the first walk and for elements that are not region records.
    lPOLYGROUP* head = list.release();
    while (head != nullptr) {
        lPOLYGROUP* next = std::exchange(head->next, nullptr);
        if (region != nullptr) {
            state.regionOf[head] = region;
        }
        set.InsertGroup(head);
        head = next;
    }
}

ACT_V TrackPolarityLevels(OPT_STATE& state, REGION& region) {
    if (region.kind >= kStepRepeat) {
        return ACT_STOP;
    }
    const int layer = GetRegionLayerNumber(&region);
    const std::int32_t number = GetRegionSublayerNumber(&region);
    if (layer != state.layer) {
        state.Start(layer, number);
        SetProgressPrefix("Optimizing in layer %d: ", layer);
    } else if (IsOddNumber(number) != IsOddNumber(state.Top())) {
        ShowProgressCount(--state.switchesLeft);
        // An empty top level means its elements sank, so the level below, which has the wanted
        // polarity, is used again. With numbers 1 to 4 where all of 3 sank to 1, number 4 removes
        // the empty level 3 and continues at level 2, which saves two switches. The bottom level
        // stays even when empty.
        if (state.levels.back()->IsEmpty() && state.levels.size() > 1) {
            state.levels.pop_back();
        } else {
            state.Push();
        }
    }
    return ACT_KEEP;
}

ACT_V PlaceElementAtLowestLevel(OPT_STATE& state) {
    BOARD_DATABASE& board = Board();
    const std::int32_t number = GetRegionSublayerNumber(board.currentDbp.region);
    GroupListPtr outlines = ElementToPolyGroups(board.currentDbp);
    // An element without outlines blocks nothing and is not blocked, so it takes the lowest number
    // of its parity: with first 1, scratch number 6 becomes 2.
    std::int32_t target = state.first + (IsOddNumber(state.first) != IsOddNumber(number) ? 1 : 0);
    if (outlines) {
        // Dropping two levels at a time keeps the polarity, and the level just below must hold
        // nothing the element meets. From index 4 it tests index 3, then 1, and ends at 0 when
        // both are clear. Index 1 is the lowest place for the polarity that does not start the
        // layer.
        std::size_t level = state.levels.size() - 1;
        while (level > 1 && !AnyInteracting(*state.levels[level - 1], outlines.get())) {
            level -= 2;
        }
        InsertGroups(*state.levels[level], std::move(outlines), nullptr, state);
        target = state.first + static_cast<std::int32_t>(level);
    }
    // The outlines were filed even if the number stays, since they must still stop elements that
    // come later.
    if (target == number) {
        return ACT_KEEP;
    }
    ++state.moved;
    board.currentElement.sublayer = target;
    return ACT_CHANGED;
}

// The REGION's region records replaced by one record per group of their
// union when that merges any; the number of records merged away.
int UniteRegionRecords(REGION& region) {
    // The union runs on copies. Three records of which two overlap give two groups, so one is
    // merged away; when the number does not fall, the region is left untouched.
    GroupListPtr united;
    int records = 0;
    for (const ELEMENT_RECORD* r = region.records; r != nullptr; r = r->next, ++records) {
        LinkChainInFront(united,
                         GroupListPtr(new lPOLYGROUP(static_cast<const REGION_RECORD*>(r)->group)));
    }
    UnionPolygonListWithProgress(united);
    const int merged = records - CountPolyGroups(united.get());
    if (merged <= 0) {
        return 0;
    }
    // Everything is allocated before the store changes.
    std::vector<std::unique_ptr<REGION_RECORD>> fresh;
    while (GroupListPtr group = PopFrontGroup(united)) {
        auto& record = fresh.emplace_back(std::make_unique<REGION_RECORD>());
        record->group.polys = std::exchange(group->polys, nullptr);
        record->group.tag = kNoNet;
    }
    // The region is uncounted while it still holds the old records and counted again with the new
    // ones, so the counters match its contents.
    CountRegion(&region, true);
    FreeRegionContents(region);
    for (std::unique_ptr<REGION_RECORD>& record : fresh) {
        record->next = region.records;
        region.records = record.release();
    }
    RecomputeRegionBox(region);
    CountRegion(&region, false);
    Board().dataChanged = 1;
    return merged;
}

// With levels present, paint equal to scratchRun marks a change of polarity. For numbers 1, 2, 3,
// number 1 makes the paint level, 2 sets scratchRun, and 3 starts a new paint level. Scratch
// before any paint leaves the levels empty, by which ResolveScratchElement knows that it erases
// nothing.
ACT_V FinalizeRegionForOptimiser(OPT_STATE& state, REGION& region) {
    if (region.kind >= kStepRepeat) {
        return ACT_STOP;
    }
    const int layer = GetRegionLayerNumber(&region);
    const bool paint = IsOddNumber(GetRegionSublayerNumber(&region));
    if (layer != state.layer) {
        state.Finalize(layer);
    }
    if (state.levels.empty() || paint == !state.scratchRun) {
        if (paint && state.levels.empty()) {
            state.Start(layer, 1);
        }
        return ACT_KEEP;
    }
    // The paint below can be forgotten here, because the first walk let scratch rest above its
    // lowest level only where it meets the paint directly under it.
    if (paint) {
        state.Start(layer, 1);
        return ACT_KEEP;
    }
    // The first scratch after paint: overlapping scratch regions become one,
    // so that together they can make one hole.
    if (region.kind == kRegionKind) {
        state.moved += UniteRegionRecords(region);
    }
    state.scratchRun = true;
    return ACT_KEEP;
}

ACT_V ResolveScratchElement(OPT_STATE& state) {
    const DBP& current = Board().currentDbp;
    GroupListPtr outlines = ElementToPolyGroups(current);
    if (!outlines) {
        return ACT_KEEP;
    }
    const bool isRegion = current.region->kind == kRegionKind;
    auto* record = isRegion ? static_cast<REGION_RECORD*>(current.element) : nullptr;
    if (IsOddNumber(GetRegionSublayerNumber(current.region))) {
        if (!state.levels.empty()) {
            InsertGroups(*state.levels.back(), std::move(outlines), record, state);
        }
        return ACT_KEEP;
    }
    if (state.levels.empty()) {
        ++state.moved;
        return ACT_UNDO_DELETE;
    }
    GRP_QT_ENTRY* paint = nullptr;
    int met = 0;
    // Counting stops at two: no partner means the scratch erases nothing, one makes it a candidate
    // for a hole, several keep it. The entry is stored for the first partner only, so with met at
    // 1 it is the one.
    for (lPOLYGROUP* g = outlines.get(); g != nullptr && met < 2; g = g->next) {
        met += CountInteracting(*state.levels.back(), g, 2 - met, met == 0 ? &paint : nullptr);
    }
    if (met == 0) {
        ++state.moved;
        return ACT_UNDO_DELETE;
    }
    const bool holeFree = isRegion && record->group.polys != nullptr &&
                          record->group.polys->next == nullptr && outlines->next == nullptr;
    // The paint must come from a region record as well, because only those are in regionOf and
    // have a polygon to cut. The outline is copied into the queue, since the original goes with
    // this call.
    if (met == 1 && holeFree) {
        const auto owner = state.regionOf.find(paint->Group());
        GRP_QT_ENTRY scratch(outlines.get(), 1);
        if (owner != state.regionOf.end() &&
            ClassifyPolyGroupPairDetailed(&paint->trees, &scratch.trees, kCoincidenceTolerance) !=
                0) {
            LinkChainInFront(state.holes[owner->second], GroupListPtr(new lPOLYGROUP(*outlines)));
            ++state.moved;
            return ACT_UNDO_DELETE;
        }
    }
    return ACT_KEEP;
}

// Every queued cut is made on a copy first; only when none would split its
// region are the copies put in.
void CutQueuedHoles(OPT_STATE& state) {
    // The cutters of one record are subtracted together from one copy. If a subtraction throws,
    // only copies are lost, and the swaps that follow merely exchange pointers.
    std::vector<std::pair<REGION_RECORD*, lPOLYGROUP>> cut;
    cut.reserve(state.holes.size());
    for (const auto& [record, cutters] : state.holes) {
        lPOLYGROUP copy(record->group);
        copy.next = nullptr;
        SubtractFromPolygon(copy, cutters.get());
        cut.emplace_back(record, std::move(copy));
    }
    for (auto& [record, copy] : cut) {
        std::swap(record->group.polys, copy.polys);
    }
}

bool AnySelectedLayerStacked() {
    for (int layer = Board().banks[kSelectedBank].highestUsedLayer; layer >= 1; --layer) {
        const LAYER_ENTRY& entry = BankLayerEntry(kSelectedBank, layer);
        if (IsLayerShown(layer) && entry.first != nullptr && entry.first->next != nullptr) {
            return true;
        }
    }
    return false;
}

int CountSelectedElements() {
    int count = 0;
    for (int layer = 1; layer <= Board().banks[kSelectedBank].highestUsedLayer; ++layer) {
        if (IsLayerShown(layer)) {
            count += static_cast<int>(
                CountElementsInEntryUpTo(BankLayerEntry(kSelectedBank, layer), 0xFFFFFFFFU));
        }
    }
    return count;
}

// Passes 1 and 2 and the cuts; false when a walk failed. Throws on a cut
// that would split a region.
bool RunOptimiserPasses(OPT_STATE& state) {
    std::optional<PROGRESS_REPORTER> progress;
    if (CurrentProgressReporter() == nullptr) {
        progress.emplace(DefaultProgressText);
    }
    const ProgressCaptionScope caption({});
    state.count = CountSelectedElements();
    state.extent = GetBankExtent(kSelectedBank, true, true, true, nullptr);
    if (!ForEachSelectedElement([&state](REGION& r) { return TrackPolarityLevels(state, r); },
                                [&state] { return PlaceElementAtLowestLevel(state); })) {
        return false;
    }
    // The second walk must see the numbers assigned by the first, hence the commit in between;
    // both targets are the selected bank, so the elements stay selected. Layer 0 makes the next
    // region count as the start of a new layer.
    CommitWorkBanks(kSelectedBank, kSelectedBank, false, false);
    state.levels.clear();
    state.layer = 0;
    if (!ForEachSelectedElement(
            [&state](REGION& r) { return FinalizeRegionForOptimiser(state, r); },
            [&state] { return ResolveScratchElement(state); })) {
        return false;
    }
    state.levels.clear();
    state.regionOf.clear();
    CutQueuedHoles(state);
    return true;
}

} // namespace

// Only a single layer that reaches the limit ends the walk, so the sum of several layers can
// exceed it. INT_MAX gives the full count.
int CountSelectionSwitches(int limit) {
    if (!IsBankShown(kSelectedBank)) {
        return 0;
    }
    int switches = 0;
    for (int layer = Board().banks[kSelectedBank].highestUsedLayer; layer >= 1; --layer) {
        if (!IsLayerShown(layer)) {
            continue;
        }
        const int n = CountParitySwitches(BankLayerEntry(kSelectedBank, layer), limit);
        switches += n;
        if (n >= limit) {
            break;
        }
    }
    return switches;
}

int OptimizePaintScratch() {
    const CBusyScope busy(1);
    std::optional<SELECTION_SNAPSHOT> snapshot;
    OPT_STATE state;
    int before = 0;
    int after = 0;
    int result = -1;
    const bool recording = SuspendUndoRecording();
    const bool guarded = RunGuarded([&] {
        if (!IsBankShown(kSelectedBank) || !AnySelectedLayerStacked()) {
            result = 0;
            return;
        }
        if (!CheckSelectionStepRepeat()) {
            return;
        }
        before = CountSelectionSwitches(INT_MAX);
        state.switchesLeft = before;
        // Taken after the checks and before the first change, so a refusal has nothing to put
        // back.
        snapshot.emplace();
        if (RunOptimiserPasses(state)) {
            after = CountSelectionSwitches(INT_MAX);
            result = 1;
        }
    });
    ResumeUndoRecording(recording);
    if (!guarded || result < 0) {
        if (snapshot) {
            snapshot->Restore();
        }
        return -1;
    }
    // Elements can change while the switches stay equal, so both measures must show nothing before
    // the run counts as idle. A layer going from numbers 1, 2, 3 to 1, 2 returns one eliminated
    // switch; if only a needless scratch element vanished, the number of elements is returned.
    if (result == 0 || (after >= before && state.moved == 0)) {
        StatusMessage("Already at optimum");
        return 0;
    }
    // The run cannot be undone, so no earlier step can be either.
    ClearUndo();
    DocumentService().NotifyJobChanged(true, true);
    if (after < before) {
        SetStatusText(CountText(before - after, "polarity switch", "eliminated", true));
        return before - after;
    }
    SetStatusText(CountText(state.moved, "element", "deleted/merged", false));
    return state.moved;
}

int AutomationOptimizePaintScratch() {
    FileService().RecordMacroStatementCode(kMacroOptimizePaintScratch, {});
    const CBusyScope busy(1);
    const EditCommandScope step;
    return OptimizePaintScratch();
}

// The optimiser works on the selected bank, so the layer is selected for the run, and the merge
// looks at the unselected bank once the elements are back there.
int OptimizeLayerCommand() {
    const CBusyScope busy(1);
    const EditCommandScope step;
    const int layer = CurrentLayer();
    SelectLayerElements(0, layer);
    const int result = OptimizePaintScratch();
    DeselectAll();
    // A failed or cancelled run leaves the layer as it was.
    if (result >= 0 && MergeAdjacentSameParitySublayers(BankLayerEntry(kUnselectedBank, layer))) {
        Board().dataChanged = 1;
    }
    return result;
}

MENU_ITEM_STATE ReduceSwitchesMenuState() {
    return {CountSelectionSwitches(1) != 0, {}};
}

} // namespace kv
