/*
 * Turns board elements into polygon outlines and combines layers of either polarity into one
 * positive area. A single entry goes through ReadElementOutlines, which walks its elements into
 * levels, and then FinishOutlineSet, which merges, converts and clips them. A board layer instead
 * folds its members one by one into a shared result whose polarity BOARD_LAYER_STATE records. Many
 * steps read the set's plain group list, so its tree has to be flattened before them.
 */
#include "board/outlines/layer_outline_sets.hpp"

#include "board/elements/element_bbox.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/layers/sublayer_states.hpp"
#include "board/outlines/layer_outline_kinds.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/outlines/layer_outlines.hpp"
#include "board/outlines/stroked_contours.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_lists.hpp"

#include <algorithm>
#include <utility>
#include <vector>

namespace kv {

namespace {

lRECT Moved(lRECT box, lPOINT d) {
    box.minx += d.x;
    box.maxx += d.x;
    box.miny += d.y;
    box.maxy += d.y;
    return box;
}

// Shown each time the count's low byte comes back to 0.
void CountOutlineAddition() {
    // The increment precedes the test, so a counter started at 0 shows its first text at 256 and
    // the next at 512.
    if (PROGRESS_REPORTER* reporter = CurrentProgressReporter()) {
        if ((++reporter->counters[0] & 0xFF) == 0) {
            ShowProgressCount(reporter->counters[0]);
        }
    }
}

lRECT GrownBox(lRECT box, std::int32_t margin) {
    box.minx -= margin;
    box.miny -= margin;
    box.maxx += margin;
    box.maxy += margin;
    return box;
}

} // namespace

void ClipOutlineSetToFrame(GRP_QT& set, const lRECT& frame) {
    // Tested before the frame, so an empty set passes even with a frame that would throw.
    if (set.IsEmpty()) {
        return;
    }
    if (frame.minx >= frame.maxx || frame.miny >= frame.maxy) {
        ThrowError("Frame has 0 dimensions");
    }
    if (PolyGroupListBBox(set.Groups()).IsInside(frame)) {
        return;
    }
    GroupListPtr groups(set.ReleaseGroups());
    const GroupListPtr window = OffsetAxisRectangle(0, frame, true);
    GroupListPtr clipped;
    // Groups are cut one by one and the pieces linked in front, so their order is not kept. If
    // nothing lies inside the window, the set stays empty.
    while (GroupListPtr group = PopFrontGroup(groups)) {
        LinkChainInFront(clipped, IntersectGroups(*group, *window));
    }
    set.Clear(true);
    if (clipped) {
        set.AddGroupList(clipped.release());
    }
}

// The element is counted even when no group is left to add, whereas AddPolyGroupsToSet counts
// after its last empty test.
void AddElementOutlineToSet(GRP_QT& set, const DBP& pair, lPOINT offset,
                            const OUTLINE_MARKS& marks) {
    CountOutlineAddition();
    GroupListPtr groups = ElementToPolyGroups(pair);
    TranslatePolyGroupList(groups.get(), offset);
    RemoveDegenerateGroups(groups);
    MarkOutlineGroups(groups.get(), marks);
    if (groups) {
        set.AddGroupList(groups.release());
    }
}

bool AddPolyGroupsToSet(GRP_QT& set, GroupListPtr list, bool noClean, const OUTLINE_MARKS& marks) {
    if (!list) {
        return false;
    }
    if (!noClean) {
        OrientPolyGroupList(list.get(), 1);
        for (lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
            TidyPolyGroup(*g);
        }
    }
    // Comes after tidying so that it also sees what tidying leaves, and runs with noClean too.
    RemoveDegenerateGroups(list);
    if (!list) {
        return false;
    }
    CountOutlineAddition();
    MarkOutlineGroups(list.get(), marks);
    set.AddGroupList(list.release());
    return true;
}

// A skipped REGION still returns true, because false would stop the whole walk. Boxes are moved by
// the same offset as the outlines, so a step copy is tested where it lands.
bool AddRegionOutlinesToSet(GRP_QT& set, REGION& region, const lRECT* clipFrame,
                            STROKED_CONTOURS* stroked) {
    const lPOINT offset = StepCopyOffset;
    if (clipFrame != nullptr &&
        Moved(GetRegionExtent(&region, true, false), offset).IsDisjoint(*clipFrame)) {
        return true;
    }
    if (!CanElementBePolygon(region)) {
        return true;
    }
    for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const DBP pair{&region, record};
        if (clipFrame != nullptr &&
            Moved(ElementBBox(pair, false), offset).IsDisjoint(*clipFrame)) {
            continue;
        }
        // Grown contours are added without being moved, so they serve offset 0 alone and step
        // copies are outlined element by element. A record for which TakeGrown gives nothing falls
        // through to its plain outline.
        if (stroked != nullptr && offset == lPOINT{0, 0}) {
            if (stroked->IsBorderStroke(record)) {
                continue;
            }
            if (GroupListPtr grown = stroked->TakeGrown(record)) {
                CountOutlineAddition();
                MarkOutlineGroups(grown.get(), {});
                set.AddGroupList(grown.release());
                continue;
            }
        }
        AddElementOutlineToSet(set, pair, offset);
    }
    return true;
}

void ConvertNegativeLayerOutlines(GRP_QT& set, const lRECT& frame) {
    set.FlattenTree();
    // An empty negative layer stays empty; it does not become a filled frame.
    if (set.IsEmpty()) {
        return;
    }
    GroupListPtr all(set.ReleaseGroups());
    set.Clear(true);
    GroupListPtr positive;
    GroupListPtr rest;
    const lRECT box = PolyGroupListBBox(all.get());
    while (GroupListPtr group = PopFrontGroup(all)) {
        // The border is the first group whose outer box equals the box of the whole list, provided
        // another group exists. With boxes 0 to 100 and 20 to 30 on both axes, the first is the
        // border and the second is cut from it. A lone group also matches its own box, but as a
        // border it would leave nothing to cut, so it goes to the rest.
        const bool border = !positive && group->polys->box == box && (all || rest);
        if (border) {
            positive.reset(new lPOLYGROUP(*group->polys));
        } else {
            LinkChainInFront(rest, std::move(group));
        }
    }
    if (!positive) {
        // A frame that does not contain the box would lose polygons, so the box is grown instead:
        // 0 to 100 becomes -1000 to 1100.
        const lRECT outer = box.IsInside(frame) ? frame : GrownBox(box, kNegativeLayerMargin);
        positive = OffsetAxisRectangle(0, outer, true);
    }
    SubtractPolygonList(positive, rest.get());
    if (positive) {
        set.AddGroupList(positive.release());
    }
}

void ConvertNegativeSet(GRP_QT& set, std::int32_t margin) {
    set.FlattenTree();
    ConvertNegativeLayerOutlines(set, GrownBox(PolyGroupListBBox(set.Groups()), margin));
}

OUTLINE_READ ReadElementOutlines(OUTLINE_LEVELS& levels, const LAYER_ENTRY& entry,
                                 const OUTLINE_SET_OPTIONS& options) {
    const LYDESC& desc = LayerDesc(static_cast<int>(entry.layer));
    if (options.onlyVisible && (desc.cfg.state & kLayerVisible) == 0) {
        return OUTLINE_READ::Hidden;
    }
    const ShapeCachePassScope pass;
    BuildLayerEntryOutlines(levels, entry, options.onlyVisible,
                            options.clipToFrame ? &options.frame : nullptr, options.includeText);
    return levels.complete ? OUTLINE_READ::Read : OUTLINE_READ::Stopped;
}

// A hidden layer is a success with an empty set. What a stopped walk gathered is dropped with the
// local levels.
bool GenerateElementOutlines(GRP_QT& set, const LAYER_ENTRY& entry,
                             const OUTLINE_SET_OPTIONS& options) {
    set.Clear(true);
    OUTLINE_LEVELS levels;
    const OUTLINE_READ read = ReadElementOutlines(levels, entry, options);
    if (read != OUTLINE_READ::Read) {
        return read == OUTLINE_READ::Hidden;
    }
    const LYDESC& desc = LayerDesc(static_cast<int>(entry.layer));
    FinishOutlineSet(levels, set, options, (desc.cfg.state & kLayerNegative) != 0);
    return true;
}

// Conversion precedes clipping so that the added margin is trimmed to the frame; the other order
// would let it reach outside again. The flattening between them is needed because conversion
// refills the set and clipping reads the plain list. Groups are counted last since the steps
// before can change their number.
void FinishOutlineSet(OUTLINE_LEVELS& levels, GRP_QT& set, const OUTLINE_SET_OPTIONS& options,
                      bool negative) {
    MergeOutlineLevels(levels, set);
    if (options.negativeMargin != 0 && negative) {
        ConvertNegativeSet(set, options.negativeMargin);
    }
    set.FlattenTree();
    if (options.clipToFrame) {
        ClipOutlineSetToFrame(set, options.frame);
    }
    set.CountGroups();
}

namespace {

// The result belongs to the caller. Its polarity is set when the first painting layer goes in.
struct BOARD_LAYER_STATE {
    GRP_QT& result;
    bool negative = false;
};

bool IsScratchLayer(int layer) {
    return (LayerDesc(layer).cfg.state & kLayerScratch) != 0;
}

// Brings the result and the layer's set to positive form over one frame when
// their polarities differ.
void MatchPolarity(BOARD_LAYER_STATE& state, GRP_QT& set, bool negative) {
    // Successive negative layers are joined as negatives; GenerateBoardLayerOutlines converts
    // whatever is still negative at the end.
    if (negative == state.negative) {
        return;
    }
    // One frame around both sets is fixed before either is converted, so the complement reaches
    // past the other layer too. A result from 0 to 100 and a set from 50 to 300 give -1000 to
    // 1300. As the polarities differ, exactly one conversion below runs.
    lRECT frame = PolyGroupListBBox(state.result.Groups());
    frame.Include(PolyGroupListBBox(set.Groups()));
    frame = GrownBox(frame, kNegativeLayerMargin);
    if (state.negative) {
        ConvertNegativeLayerOutlines(state.result, frame);
        state.negative = false;
    }
    if (negative) {
        ConvertNegativeLayerOutlines(set, frame);
    }
}

bool SelectedOutlinesOnly() {
    return (OperationOptions() & kOutlineSelectedOnly) != 0;
}

// A layer counts once its entry has a first sub-layer; elements are not looked at. The selected
// bank counts in both modes.
bool HoldsData(int layer) {
    const auto index = static_cast<std::size_t>(layer);
    return Board().banks[kSelectedBank].entries[index].first != nullptr ||
           (!SelectedOutlinesOnly() &&
            Board().banks[kUnselectedBank].entries[index].first != nullptr);
}

// The layer's outlines into the set, or the preset's in their place; an empty
// preset keeps a copy of what was made.
bool CollectBoardLayerMember(GRP_QT& set, const BOARD_LAYER_OUTLINE_OPTIONS& options,
                             GRP_QT* preset) {
    if (preset != nullptr && !preset->IsEmpty()) {
        preset->FlattenTree();
        set.AddGroupList(CopyPolyGroupList(preset->Groups()).release());
        return true;
    }
    // With margin 0 a negative layer arrives unconverted, as MatchPolarity needs it to choose a
    // frame common to both sides.
    OUTLINE_SET_OPTIONS layerOptions = options.layer;
    layerOptions.negativeMargin = 0;
    const std::uint32_t mask =
        IsScratchLayer(static_cast<int>(set.UserTag())) ? kAllOutlineKinds : options.kindMask;
    if (!GenerateOutlinesByKind(set, mask, layerOptions)) {
        return false;
    }
    // Reached after a complete walk, so a stopped one does not fill the preset with part of a
    // layer.
    if (preset != nullptr) {
        preset->AddGroupList(CopyPolyGroupList(set.Groups()).release());
    }
    return true;
}

bool AddLayerToBoardOutlines(int layer, BOARD_LAYER_STATE& state,
                             const BOARD_LAYER_OUTLINE_OPTIONS& options, GRP_QT* preset) {
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    if (!CollectBoardLayerMember(set, options, preset)) {
        return false;
    }
    if (set.IsEmpty()) {
        return true;
    }
    const bool scratch = IsScratchLayer(layer);
    const bool negative = IsLayerEntryNegative(
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)]);
    // A scratch layer has nothing to cut from an empty result and is dropped. The first painting
    // layer moves in whole and fixes the polarity, which happens again if a scratch layer has cut
    // everything away.
    if (state.result.IsEmpty()) {
        if (!scratch) {
            state.result.AddGroupList(set.ReleaseGroups());
            state.negative = negative;
        }
        return true;
    }
    MatchPolarity(state, set, negative);
    // Conversion may have refilled the set, so it is flattened before its list is released.
    set.FlattenTree();
    GroupListPtr groups(set.ReleaseGroups());
    if (scratch) {
        CutPolygonsFromSet(state.result, groups);
    } else {
        AddGroupsUnited(state.result, groups);
    }
    state.result.FlattenTree();
    return true;
}

// The board layer's stack in increasing order, the extra layers after it.
std::vector<int> BoardLayerMembers(int boardLayer, const SET_OF_SMALL_INTS& extra) {
    std::vector<int> layers;
    const std::vector<int> extras = extra.ToVector();
    // Tries layers 1 to 255. Extras are left out so that they are not added twice; the caller adds
    // them without the visibility and data tests.
    for (int layer = 1; layer < 256; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        if (cfg.bnum == boardLayer && (cfg.state & kLayerVisible) != 0 && HoldsData(layer) &&
            std::find(extras.begin(), extras.end(), layer) == extras.end()) {
            layers.push_back(layer);
        }
    }
    return layers;
}

BlankOutMaskSource defaultMask;
// Borrowed, and not null because SetBlankOutMaskSource turns null into the default. An installed
// source has to stay alive until it is replaced.
BlankOutMaskSource* maskSource = &defaultMask;

} // namespace

// The scratch check covers the stack alone. A scratch extra layer that comes first is not refused
// but dropped by AddLayerToBoardOutlines.
bool GenerateBoardLayerOutlines(GRP_QT& result, int boardLayer,
                                const BOARD_LAYER_OUTLINE_OPTIONS& options) {
    result.Clear(true);
    const std::vector<int> stack = BoardLayerMembers(boardLayer, options.extraLayers);
    if (!stack.empty() && !CheckFirstBoardLayer(stack.front(), boardLayer)) {
        return false;
    }
    const ShapeCachePassScope pass;
    BOARD_LAYER_STATE state{result};
    for (const int layer : stack) {
        if (!AddLayerToBoardOutlines(layer, state, options, nullptr)) {
            result.Clear(true);
            return false;
        }
    }
    for (int layer = 0; options.extraLayers.Next(layer);) {
        GRP_QT* preset = layer == CurrentLayer() ? options.preset : nullptr;
        if (!AddLayerToBoardOutlines(layer, state, options, preset)) {
            result.Clear(true);
            return false;
        }
    }
    if (state.negative) {
        if (!options.quietNegative) {
            ProgressText("Layer %d: converting from negative", result.UserTag());
        }
        ConvertNegativeSet(result, kNegativeLayerMargin);
    }
    // Cut after the conversion, when polygons stand for filled area; taken out of negative
    // polygons, the mask would add area instead.
    if (options.cutMask) {
        CutBlankOutMask(result);
    }
    result.CountGroups();
    return true;
}

// Adds to what the set already holds, and outlines added before a stop remain in it. Hidden
// REGIONs are passed over whatever onlyVisible says; that option decides about the layer as a
// whole.
bool AddShownOutlinesToSet(GRP_QT& set, const LAYER_ENTRY& entry,
                           const OUTLINE_SET_OPTIONS& options, bool paintOnly) {
    if (options.onlyVisible &&
        (LayerDesc(static_cast<int>(entry.layer)).cfg.state & kLayerVisible) == 0) {
        return true;
    }
    const ShapeCachePassScope pass;
    const StepCopyOffsetScope offsetScope;
    StepCopyOffset = lPOINT{0, 0};
    const lRECT* clipFrame = options.clipToFrame ? &options.frame : nullptr;
    for (SUBLAYER* sublayer = entry.first; sublayer != nullptr; sublayer = sublayer->next) {
        if (paintOnly && (sublayer->number & 1) == 0) {
            continue;
        }
        const bool going = VisitRegionChain(
            sublayer->chain, true, options.includeText, kEnterStepRepeat | kEachStepCopy,
            [&](REGION* region) { return AddRegionOutlinesToSet(set, *region, clipFrame); });
        if (!going) {
            return false;
        }
    }
    return true;
}

// Works on a copy, so the caller keeps its list. Orientation is done here even with noClean, which
// therefore spares just the tidying.
bool AddOutlinesToCurrentSet(const lPOLYGROUP* list, bool noClean, const OUTLINE_MARKS& marks) {
    GRP_QT* set = CurrentGrpQt();
    if (set == nullptr) {
        return false;
    }
    GroupListPtr copy = CopyPolyGroupList(list);
    RemoveDegenerateGroups(copy);
    OrientPolyGroupList(copy.get(), 1);
    return AddPolyGroupsToSet(*set, std::move(copy), noClean, marks);
}

bool AddGroupsToSet(GRP_QT& set, GroupListPtr list, bool all, const OUTLINE_MARKS& marks) {
    if (!all && list) {
        // Cuts the chain after the first group; the remainder is owned by rest and freed at the
        // end of this block.
        const GroupListPtr rest(std::exchange(list->next, nullptr));
    }
    return AddPolyGroupsToSet(set, std::move(list), true, marks);
}

void SetBlankOutMaskSource(BlankOutMaskSource* source) {
    maskSource = source != nullptr ? source : &defaultMask;
}

void CutBlankOutMask(GRP_QT& set) {
    GroupListPtr mask = CopyPolyGroupList(maskSource->MaskPolygons());
    if (mask) {
        CutScratchPolygons(set, mask);
    }
}

// Called before the walks, so a refusal leaves the elements in place even in a mode that consumes
// them.
bool CheckFirstBoardLayer(int layer, int boardLayer) {
    const std::uint8_t state = LayerDesc(layer).cfg.state;
    if ((state & kLayerScratch) == 0) {
        return true;
    }
    ReportError((state & kLayerNegative) != 0 ? 112 : 111, layer, boardLayer);
    return false;
}

} // namespace kv
