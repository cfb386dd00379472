/*
 * Builds polygon outlines for layers and combines the layers of one board layer into a single
 * positive set. Groups are taken out of a set with ReleaseGroups, reworked as an owned chain and
 * handed back with AddGroupList. Each layer's set is generated in its own polarity, brought to
 * match the result collected so far, then united with it or, for a scratch layer, cut from it. A
 * result still negative after the last layer is inverted at the end. False from the generating
 * functions means that the outlines could not be completed.
 */
#include "board/layer_outline_sets.hpp"

#include "board/board_database.hpp"
#include "board/element_bbox.hpp"
#include "board/element_outlines.hpp"
#include "board/extents_moves.hpp"
#include "board/layer_descriptors.hpp"
#include "board/layer_outline_kinds.hpp"
#include "board/layer_outlines.hpp"
#include "board/sublayer_states.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pairwise_intersections.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_lists.hpp"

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

// An empty set returns before the frame is checked, so a frame without area throws only when there
// is something to clip. A set already inside the frame is left untouched.
void ClipOutlineSetToFrame(GRP_QT& set, const lRECT& frame) {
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
    // Each group is cut against the window by itself, so groups that overlap are not united here.
    while (GroupListPtr group = PopFrontGroup(groups)) {
        LinkChainInFront(clipped, IntersectGroups(*group, *window));
    }
    set.Clear(true);
    if (clipped) {
        set.AddGroupList(clipped.release());
    }
}

void AddElementOutlineToSet(GRP_QT& set, const DBP& pair, lPOINT offset,
                            const OUTLINE_MARKS& marks) {
    // Counts the element even when it turns out to have no usable outline.
    CountOutlineAddition();
    GroupListPtr groups = ElementToPolyGroups(pair);
    TranslatePolyGroupList(groups.get(), offset);
    RemoveDegenerateGroups(groups);
    MarkOutlineGroups(groups.get(), marks);
    // Removing degenerate groups can empty the list, and then the set stays as it was.
    if (groups) {
        set.AddGroupList(groups.release());
    }
}

// Takes over the list whatever the result. False means nothing was added, either because the list
// was null or because only degenerate groups were in it; such a call does not raise the progress
// count.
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
    RemoveDegenerateGroups(list);
    if (!list) {
        return false;
    }
    CountOutlineAddition();
    MarkOutlineGroups(list.get(), marks);
    set.AddGroupList(list.release());
    return true;
}

bool AddRegionOutlinesToSet(GRP_QT& set, REGION& region, const lRECT* clipFrame) {
    const lPOINT offset = StepCopyOffset;
    // The extents do not include the step copy's offset, so they are moved by it before the test.
    // A region clear of the frame is skipped without looking at its elements.
    if (clipFrame != nullptr &&
        Moved(GetRegionExtent(&region, true, false), offset).IsDisjoint(*clipFrame)) {
        return true;
    }
    if (!CanElementBePolygon(region)) {
        return true;
    }
    for (ELEMENT_RECORD* record = region.records; record != nullptr; record = record->next) {
        const DBP pair{&region, record};
        // Only elements wholly off the frame are dropped; one that straddles it is added uncut.
        if (clipFrame != nullptr &&
            Moved(ElementBBox(pair, false), offset).IsDisjoint(*clipFrame)) {
            continue;
        }
        AddElementOutlineToSet(set, pair, offset);
    }
    return true;
}

void ConvertNegativeLayerOutlines(GRP_QT& set, const lRECT& frame) {
    set.FlattenTree();
    if (set.IsEmpty()) {
        return;
    }
    GroupListPtr all(set.ReleaseGroups());
    set.Clear(true);
    GroupListPtr positive;
    GroupListPtr rest;
    const lRECT box = PolyGroupListBBox(all.get());
    while (GroupListPtr group = PopFrontGroup(all)) {
        // The border is the first group whose first polygon spans the box of the whole set, and
        // only if another group exists, before or after it. A lone group always spans that box, so
        // without this condition it would be taken as the area instead of being cut from it.
        const bool border = !positive && group->polys->box == box && (all || rest);
        if (border) {
            positive.reset(new lPOLYGROUP(*group->polys));
        } else {
            LinkChainInFront(rest, std::move(group));
        }
    }
    if (!positive) {
        // Without a border the area is the frame if it holds everything, otherwise the contents'
        // box grown by the margin, so that no shape reaches past the area it is cut from.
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

bool GenerateElementOutlines(GRP_QT& set, const LAYER_ENTRY& entry,
                             const OUTLINE_SET_OPTIONS& options) {
    set.Clear(true);
    const LYDESC& desc = LayerDesc(static_cast<int>(entry.layer));
    // A hidden layer is a success with an empty set, not a failure.
    if (options.onlyVisible && (desc.cfg.state & kLayerVisible) == 0) {
        return true;
    }
    const ShapeCachePassScope pass;
    OUTLINE_LEVELS levels;
    BuildLayerEntryOutlines(levels, entry, options.onlyVisible,
                            options.clipToFrame ? &options.frame : nullptr, options.includeText);
    if (!levels.complete) {
        return false;
    }
    MergeOutlineLevels(levels, set);
    // Inverting comes before clipping because the inverted area reaches past the elements by the
    // margin, and the clip then trims it to the frame.
    if (options.negativeMargin != 0 && (desc.cfg.state & kLayerNegative) != 0) {
        ConvertNegativeSet(set, options.negativeMargin);
    }
    set.FlattenTree();
    if (options.clipToFrame) {
        ClipOutlineSetToFrame(set, options.frame);
    }
    return true;
}

namespace {

// While negative is set, the result holds the shapes to be cut out, not the area that remains.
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
    if (negative == state.negative) {
        return;
    }
    // The frame spans both sets, so the inverted one covers the other: boxes of 0 to 100 and 50 to
    // 200 give 0 to 200 plus the margin. As the polarities differ, exactly one of the two
    // conversions runs. Two negative sets never get here and stay negative.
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

bool AddLayerToBoardOutlines(int layer, BOARD_LAYER_STATE& state,
                             const OUTLINE_SET_OPTIONS& options) {
    GRP_QT set(static_cast<std::uint32_t>(layer), true);
    OUTLINE_SET_OPTIONS layerOptions = options;
    // Keeps the layer in its own polarity; inverting it here as well would make MatchPolarity or
    // the final step invert it a second time.
    layerOptions.negativeMargin = 0;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    // The merge commands take the selected elements alone, consumed as asked.
    const bool collected = SelectedOutlinesOnly()
                               ? GenerateOutlinesByKind(set, kAllOutlineKinds, layerOptions)
                               : GenerateElementOutlines(set, entry, layerOptions);
    if (!collected) {
        return false;
    }
    if (set.IsEmpty()) {
        return true;
    }
    const bool scratch = IsScratchLayer(layer);
    // The first layer with outlines becomes the result as it stands and sets its polarity. A
    // scratch layer met before that has nothing to cut and is dropped.
    if (state.result.IsEmpty()) {
        if (!scratch) {
            state.result.AddGroupList(set.ReleaseGroups());
            state.negative = IsLayerEntryNegative(entry);
        }
        return true;
    }
    MatchPolarity(state, set, IsLayerEntryNegative(entry));
    set.FlattenTree();
    GroupListPtr groups(set.ReleaseGroups());
    // A scratch layer cuts only what earlier layers have put in, so the order of the layers
    // affects the result.
    if (scratch) {
        CutPolygonsFromSet(state.result, groups);
    } else {
        AddGroupsUnited(state.result, groups);
    }
    state.result.FlattenTree();
    return true;
}

} // namespace

bool GenerateBoardLayerOutlines(GRP_QT& result, int boardLayer,
                                const OUTLINE_SET_OPTIONS& options) {
    result.Clear(true);
    std::vector<int> layers;
    // Ascending numbers fix the order in which layers are combined; layer 0 is left out.
    for (int layer = 1; layer < 256; ++layer) {
        const LAYER_CFG& cfg = LayerDesc(layer).cfg;
        const std::uint32_t bank = SelectedOutlinesOnly() ? kSelectedBank : kUnselectedBank;
        if (cfg.bnum == boardLayer && (cfg.state & kLayerVisible) != 0 &&
            Board().banks[bank].entries[static_cast<std::size_t>(layer)].first != nullptr) {
            layers.push_back(layer);
        }
    }
    // No matching layer is a success with an empty result.
    if (layers.empty()) {
        return true;
    }
    if (!CheckFirstBoardLayer(layers.front(), boardLayer)) {
        return false;
    }
    const ShapeCachePassScope pass;
    BOARD_LAYER_STATE state{result};
    for (const int layer : layers) {
        if (!AddLayerToBoardOutlines(layer, state, options)) {
            // Clears what earlier layers added, so a failure leaves no partial result.
            result.Clear(true);
            return false;
        }
    }
    // Reached still negative only when no layer of the other polarity forced a conversion on the
    // way.
    if (state.negative) {
        ConvertNegativeSet(result, kNegativeLayerMargin);
    }
    return true;
}

// The first layer must not be a scratch one, as there would be nothing before it to cut. A
// negative scratch layer reports 112, any other 111.
bool CheckFirstBoardLayer(int layer, int boardLayer) {
    const std::uint8_t state = LayerDesc(layer).cfg.state;
    if ((state & kLayerScratch) == 0) {
        return true;
    }
    ReportError((state & kLayerNegative) != 0 ? 112 : 111, layer, boardLayer);
    return false;
}

} // namespace kv
