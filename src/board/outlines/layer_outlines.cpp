/*
 * Gathers element outlines from the sub-layers of layer entries into runs of equal polarity, which
 * OUTLINE_LEVELS later merges. The walks reach elements through a REGION visitor, a caller's
 * inspector or the element action loop, which can also delete what it outlines. They share an
 * order of calls: StartLevels, PENDING_RUN::Enter for a sub-layer, then Finish and
 * FlattenTreesIfUsed. A walk that stops clears the complete flag and leaves its last run out.
 */
#include "board/outlines/layer_outlines.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/outlines/layer_outline_sets.hpp"
#include "board/outlines/stroked_contours.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/action_loop.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/region_visitors.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/progress_captions.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Compared by greater-than: a count of 3 is still small, while 4 turns on trees.
constexpr std::uint32_t kSmallEntrySublayers = 3;
// REGION kinds 0..4 give outlines: flash, straight, arc, polygon, path.
constexpr std::size_t kKindTableSize = 5;

bool IsPaintSublayer(std::int32_t number) {
    return (number & 1) != 0;
}

// The run being collected; a change of polarity hands it to the levels.
class PENDING_RUN {
public:
    explicit PENDING_RUN(OUTLINE_LEVELS& out) : out_(out) {}

    // Null for a scratch sub-layer before any paint: it is skipped.
    GRP_QT* Enter(std::int32_t sublayer) {
        const auto number = static_cast<std::uint32_t>(sublayer);
        // With sub-layers 2, 3, 5 and 6, the first is skipped as nothing lies below it to cut, 3
        // opens a run, 5 joins it, and 6 hands that run over and opens the next. The tag stays the
        // number that opened the run. The returned pointer may be gone after the next Enter or
        // Finish.
        if (!set_) {
            if (!IsPaintSublayer(sublayer)) {
                return nullptr;
            }
            set_ = std::make_unique<GRP_QT>(number, true);
        } else if (!LEVEL_LIST::SamePolarity(set_->UserTag(), number)) {
            Finish();
            set_ = std::make_unique<GRP_QT>(number, true);
        }
        return set_.get();
    }

    // Needed after the last sub-layer, since destruction drops a pending run without handing it
    // over. A second call does nothing.
    void Finish() {
        if (set_) {
            out_.levels.AddSet(*set_);
            set_.reset();
        }
    }

private:
    OUTLINE_LEVELS& out_;
    std::unique_ptr<GRP_QT> set_;
};

// Sets already in out.levels are not removed. BuildLayerEntryOutlines fills the box and expected
// count later for a big entry.
void StartLevels(OUTLINE_LEVELS& out, bool big) {
    out.complete = true;
    out.big = big;
    out.box = kEmptyRect;
    out.expectedCount = 0;
    out.levels.useTrees = big;
}

// The outline counter, which the outline additions show now and then, starts
// again.
void RestartOutlineCount() {
    if (PROGRESS_REPORTER* reporter = CurrentProgressReporter()) {
        reporter->counters[0] = 0;
    }
}

bool Consuming() {
    return (OperationOptions() & kOutlineConsume) != 0;
}

// Covers the five outline kinds whatever the caller's kind mask says.
KIND_ACTION_TABLE DeleteTable() {
    KIND_ACTION_TABLE table;
    for (std::size_t kind = 0; kind < kKindTableSize; ++kind) {
        table[kind] = DeleteWithUndoCallback;
    }
    return table;
}

// The shown entries' sub-layers in drawing order across the banks.
std::vector<SUBLAYER*> InterleavedSublayers(std::span<LAYER_ENTRY* const> entries) {
    std::vector<SUBLAYER*> sublayers;
    for (LAYER_ENTRY* entry : entries) {
        if (!IsLayerEntryShown(*entry)) {
            continue;
        }
        for (SUBLAYER* sublayer = entry->first; sublayer != nullptr; sublayer = sublayer->next) {
            sublayers.push_back(sublayer);
        }
    }
    // Sorting lets scratch in one bank cut lower paint from another. Being stable, it keeps equal
    // numbers in the order of the entries given.
    std::stable_sort(sublayers.begin(), sublayers.end(),
                     [](const SUBLAYER* a, const SUBLAYER* b) { return a->number < b->number; });
    return sublayers;
}

// Neighbours in the sorted order may come from different banks, so both bank numbers are set again
// before each sub-layer's walk. They are not put back here.
void WalkFromBankOf(const SUBLAYER& sublayer) {
    const std::uint32_t bank = sublayer.ownerEntry->bank->number;
    Board().sourceBank = static_cast<std::uint8_t>(bank);
    Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(bank));
}

} // namespace

// The callbacks refer to the caller's pointer variable, so one table serves a whole walk while the
// target changes. That variable must outlive the table and be non-null when an element is visited.
KIND_ACTION_TABLE OutlineCallbackTable(std::uint32_t kindMask, GRP_QT*& target,
                                       const OUTLINE_MARKS& marks) {
    KIND_ACTION_TABLE table;
    for (std::size_t kind = 0; kind < kKindTableSize; ++kind) {
        // Bit n belongs to slot n, so 0x01 to 0x10 count here and the top bit of kAllOutlineKinds,
        // 0x20, selects nothing.
        if ((kindMask & (1U << kind)) == 0) {
            continue;
        }
        table[kind] = [&target, marks] {
            AddElementOutlineToSet(*target, Board().currentDbp, StepCopyOffset, marks);
            return Consuming() ? ACT_UNDO_DELETE : ACT_KEEP;
        };
    }
    return table;
}

void BuildLayerEntryOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry, bool onlyShown,
                             const lRECT* clipFrame, bool descend) {
    StartLevels(out, entry.count > kSmallEntrySublayers);
    RestartOutlineCount();
    ProgressText("1");
    if (out.big) {
        out.box = GetLayerEntryExtent(entry, true, onlyShown, true);
        if (clipFrame != nullptr) {
            out.box = lRECT::Intersection(out.box, *clipFrame);
        }
        out.expectedCount = CountElementsInEntryUpTo(entry, 0xFFFFFFFFU);
    }
    const StepCopyOffsetScope offsetScope;
    // A leftover offset would shift the outlines and also switch off the grown contours.
    StepCopyOffset = lPOINT{0, 0};
    PENDING_RUN pending(out);
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        GRP_QT* target = pending.Enter(sublayer->number);
        if (target == nullptr) {
            continue;
        }
        // Clipping judges elements one by one, so a clipped pass keeps them.
        STROKED_CONTOURS stroked(clipFrame == nullptr ? sublayer->chain : nullptr, onlyShown);
        const bool going = VisitRegionChain(sublayer->chain, onlyShown, descend,
                                            kEnterStepRepeat | kEachStepCopy, [&](REGION* region) {
                                                return AddRegionOutlinesToSet(*target, *region,
                                                                              clipFrame, &stroked);
                                            });
        if (!going) {
            // The pending run is dropped and the trees stay unflattened, so these levels must not
            // be merged; ReadElementOutlines reports them as Stopped.
            out.complete = false;
            return;
        }
    }
    pending.Finish();
    out.levels.FlattenTreesIfUsed();
}

// Reads the unselected bank, hidden elements included, without clipping. The layer is reduced to
// its low byte, so 257 reads entry 1.
void BuildLayerOutlines(OUTLINE_LEVELS& out, int layer) {
    const ShapeCachePassScope cache;
    ResetElementActionState();
    BuildLayerEntryOutlines(
        out, Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer & 0xFF)], false,
        nullptr, true);
    ClearElementActionSlot();
}

void CollectRegionOutlines(OUTLINE_LEVELS& out, const LAYER_ENTRY& entry,
                           RegionInspector inspector) {
    StartLevels(out, false);
    RestartOutlineCount();
    ProgressText("1...");
    const ProgressCaptionScope caption("Outlines");
    const StepCopyOffsetScope offsetScope;
    StepCopyOffset = lPOINT{0, 0};
    PENDING_RUN pending(out);
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        GRP_QT* target = pending.Enter(sublayer->number);
        if (target == nullptr) {
            continue;
        }
        const bool going = InspectRegionChain(sublayer->chain, [&](REGION* region) {
            // The answer has two uses: kSkip and kStop keep the REGION's elements out, and it then
            // goes back to the chain walk to steer it.
            const InspectResp answer = inspector(region);
            if (answer != InspectResp::kSkip && answer != InspectResp::kStop &&
                region->kind <= kComponent && CanElementBePolygon(*region)) {
                for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                    AddElementOutlineToSet(*target, {region, r}, StepCopyOffset, {});
                }
            }
            return answer;
        });
        if (!going) {
            out.complete = false;
            return;
        }
    }
    pending.Finish();
    out.levels.FlattenTreesIfUsed();
}

void GenerateElementOutlinesInLayer(OUTLINE_LEVELS& out, LAYER_ENTRY& entry, std::uint32_t kindMask,
                                    bool areaFilter, bool descend) {
    LAYER_ENTRY* const entries[] = {&entry};
    GenerateElementOutlinesInEntries(
        out, entries,
        {.kindMask = kindMask, .areaFilter = areaFilter, .descend = descend, .marks = {}});
}

void GenerateElementOutlinesInEntries(OUTLINE_LEVELS& out, std::span<LAYER_ENTRY* const> entries,
                                      const OUTLINE_LOOP_WALK& walk) {
    // Summed over the entries, so two banks with 2 each make 4 and use trees. Hidden entries count
    // too, although their sub-layers are left out.
    std::uint32_t count = 0;
    for (const LAYER_ENTRY* entry : entries) {
        count += entry->count;
    }
    StartLevels(out, count > kSmallEntrySublayers);
    const std::vector<SUBLAYER*> sublayers = InterleavedSublayers(entries);
    // Also catches an empty span, so entries.front() below has an entry to name.
    if (sublayers.empty()) {
        return;
    }
    RestartOutlineCount();
    const ProgressCaptionScope caption(
        FormatString("Generating element outlines in layer %s: ",
                     GetLayerLabel(static_cast<int>(entries.front()->layer))));
    const ActionRegionFilterScope filter(
        [](REGION* region) { return CanElementBePolygon(*region); });
    GRP_QT* target = nullptr;
    const KIND_ACTION_TABLE outlines = OutlineCallbackTable(walk.kindMask, target, walk.marks);
    PENDING_RUN pending(out);
    for (SUBLAYER* sublayer : sublayers) {
        WalkFromBankOf(*sublayer);
        target = pending.Enter(sublayer->number);
        bool going = true;
        if (target != nullptr) {
            going = ProcessSublayerAt(walk.areaFilter, outlines, *sublayer, walk.descend);
        } else if (Consuming()) {
            // Scratch before any paint gives no outline, but a consuming walk must still take its
            // elements away or they would stay in the layer.
            going = ProcessSublayerAt(walk.areaFilter, DeleteTable(), *sublayer, walk.descend);
        }
        if (!going) {
            out.complete = false;
            return;
        }
    }
    pending.Finish();
    out.levels.FlattenTreesIfUsed();
}

// Does not look at the complete flag, so the caller has to test it first.
void MergeOutlineLevels(OUTLINE_LEVELS& levels, GRP_QT& set) {
    levels.levels.Combine(set);
}

GroupListPtr MergeOutlineLevelsToList(OUTLINE_LEVELS& levels) {
    const ProgressCaptionScope caption("Merging");
    const ShapeCachePassScope cache;
    GRP_QT set(0U, true);
    MergeOutlineLevels(levels, set);
    // Moves the groups from the tree into the plain list, which the caller then owns.
    set.FlattenTree();
    return GroupListPtr(set.ReleaseGroups());
}

} // namespace kv
