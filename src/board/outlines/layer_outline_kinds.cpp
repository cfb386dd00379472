/*
 * Generates polygon outlines for a layer or sub-layer by running the board's action loops with
 * callbacks per element kind, and leaves the result in the caller's set. GenerateOutlinesByKind
 * first gathers into levels, then merges, inverts and clips them, and reports failure as false;
 * the area functions add straight to the set and throw. The loops take much of their input from
 * shared state: the outline-mode word, the active layer range, the area and the region filter.
 * Scope objects install these before a loop starts and put them back on every way out.
 */
#include "board/outlines/layer_outline_kinds.hpp"

#include "board/elements/element_outlines.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"

#include <optional>
#include <vector>

namespace kv {

namespace {

// Puts the outline-mode word back however the pass ends.
class OutlineModeScope {
public:
    // The initialiser reads the old word before the body overwrites it.
    explicit OutlineModeScope(std::uint32_t mode) : saved_(OperationOptions()) {
        SetOperationOptions(mode);
    }
    ~OutlineModeScope() { SetOperationOptions(saved_); }
    OutlineModeScope(const OutlineModeScope&) = delete;
    OutlineModeScope& operator=(const OutlineModeScope&) = delete;

private:
    std::uint32_t saved_;
};

// The layer as the only active one while the scope lasts.
class ActiveLayerScope {
public:
    explicit ActiveLayerScope(int layer)
        : first_(Board().action.firstActiveLayer), last_(Board().action.lastActiveLayer) {
        Board().action.firstActiveLayer = Board().action.lastActiveLayer = layer;
    }
    ~ActiveLayerScope() {
        Board().action.firstActiveLayer = first_;
        Board().action.lastActiveLayer = last_;
    }
    // A copy would put the saved range back a second time, possibly over a newer one.
    ActiveLayerScope(const ActiveLayerScope&) = delete;
    ActiveLayerScope& operator=(const ActiveLayerScope&) = delete;

private:
    int first_;
    int last_;
};

constexpr std::uint32_t kSelectedOnlyMode = 0x09;
// The per-kind callbacks cover REGION kinds 0..4.
constexpr std::uint32_t kLoopKinds = 0x1F;

// The mask keeps the index within 0 to 255; a layer value of 0x105 reaches entry 5.
LAYER_ENTRY& EntryOfLayer(std::uint32_t bank, std::uint32_t layer) {
    return Board().banks[bank].entries[layer & 0xFF];
}

// The mode word is read at the moment of the call, so a mode scope must already be in place. The
// pointers refer to the board's own entries and own nothing.
std::vector<LAYER_ENTRY*> KindPassEntries(std::uint32_t layer) {
    std::vector<LAYER_ENTRY*> entries;
    if ((OperationOptions() & kOutlineSelectedOnly) == 0) {
        entries.push_back(&EntryOfLayer(kUnselectedBank, layer));
    }
    entries.push_back(&EntryOfLayer(kSelectedBank, layer));
    return entries;
}

// For the functions whose return value has no room for a failure.
void ThrowIfLoopFailed(bool ok) {
    if (!ok) {
        throw QXT_EXCEPTION("");
    }
}

} // namespace

bool GenerateOutlinesByKind(GRP_QT& set, std::uint32_t kindMask, const OUTLINE_SET_OPTIONS& options,
                            const OUTLINE_MARKS& marks) {
    set.Clear(true);
    const std::uint32_t layer = set.UserTag();
    const std::vector<LAYER_ENTRY*> entries = KindPassEntries(layer);
    const ShapeCachePassScope pass;
    // Optional, yet declared at function level: an installed area has to outlast the block that
    // creates it and cover the walk.
    std::optional<AreaFilterScope> area;
    if (options.clipToFrame) {
        area.emplace(&options.frame, kAreaTouching);
    }
    OUTLINE_LEVELS levels;
    // Kind bits above 4 are dropped, so a mask of 0x3F walks as 0x1F.
    const OUTLINE_LOOP_WALK walk{.kindMask = kindMask & kLoopKinds,
                                 .areaFilter = options.clipToFrame,
                                 .descend = options.includeText,
                                 .marks = marks};
    const bool ok = RunGuardedActionWalk([&] {
        GenerateElementOutlinesInEntries(levels, entries, walk);
        return levels.complete;
    });
    if (!ok || !levels.complete) {
        // Nothing has been written to the set since it was cleared, so the caller gets it empty.
        return false;
    }
    MergeOutlineLevels(levels, set);
    // The unselected bank's entry decides for both banks. Inversion needs the merged set, and it
    // comes before the clip so that the frame also bounds what it adds. A margin of 0 turns it
    // off.
    if (options.negativeMargin != 0 && IsLayerEntryNegative(EntryOfLayer(kUnselectedBank, layer))) {
        ConvertNegativeSet(set, options.negativeMargin);
    }
    set.FlattenTree();
    // The touching test admits whole elements. With a frame from 0 to 100, a draw from 90 to 150
    // is outlined in full and loses the part beyond 100 only here.
    if (options.clipToFrame) {
        ClipOutlineSetToFrame(set, options.frame);
    }
    set.CountGroups();
    return true;
}

bool GenerateSelectedOutlines(GRP_QT& set) {
    // Must precede the call, which reads the mode word when it picks the banks.
    const OutlineModeScope mode(kSelectedOnlyMode);
    return GenerateOutlinesByKind(set, kAllOutlineKinds);
}

void GenerateOutlinesWithCallbacks(const KIND_ACTION_TABLE& table, ActiveLayerWalk walk,
                                   const lRECT* area) {
    const ActionRegionFilterScope filter(
        [](REGION* region) { return CanElementBePolygon(*region); });
    std::optional<AreaFilterScope> areaScope;
    if (area != nullptr) {
        areaScope.emplace(area, kAreaTouching);
        // The walk was passed by value, so the caller's own copy keeps its flag. Without an area
        // the flag stays as the caller set it.
        walk.areaFilter = true;
    }
    ThrowIfLoopFailed(ForEachActiveLayer(table, walk));
}

std::int32_t LayerOutlinesInArea(GRP_QT& set, const ActiveLayerWalk& walk, const lRECT* area,
                                 const OUTLINE_MARKS& marks) {
    const ActiveLayerScope active(static_cast<int>(set.UserTag()));
    const ShapeCachePassScope pass;
    GRP_QT* target = &set;
    GenerateOutlinesWithCallbacks(OutlineCallbackTable(kLoopKinds, target, marks), walk, area);
    // The set was not cleared, so the count includes groups it held before the call.
    return set.CountGroups();
}

std::int32_t SublayerOutlinesInArea(GRP_QT& set, SUBLAYER& sublayer, const lRECT* area,
                                    bool descend, const OUTLINE_MARKS& marks) {
    const ShapeCachePassScope pass;
    const ActionRegionFilterScope filter(
        [](REGION* region) { return CanElementBePolygon(*region); });
    std::optional<AreaFilterScope> areaScope;
    if (area != nullptr) {
        areaScope.emplace(area, kAreaTouching);
    }
    GRP_QT* target = &set;
    const KIND_ACTION_TABLE table = OutlineCallbackTable(kLoopKinds, target, marks);
    // The sub-layer must be linked to an entry and that entry to a bank; neither pointer is
    // tested.
    const std::uint32_t bank = sublayer.ownerEntry->bank->number;
    ThrowIfLoopFailed(RunGuardedActionWalk([&] {
        // This path starts at a single sub-layer and does not go through ForEachActiveLayer, so
        // the source and insert banks are set here before the elements are processed.
        Board().sourceBank = static_cast<std::uint8_t>(bank);
        Board().insertBank = static_cast<std::uint8_t>(WorkBankOf(bank));
        return ProcessSublayerAt(area != nullptr, table, sublayer, descend);
    }));
    return set.CountGroups();
}

} // namespace kv
