#include "board/layer_outline_sets.hpp"

#include "board/element_bbox.hpp"
#include "board/element_outlines.hpp"
#include "board/extents_moves.hpp"
#include "board/layer_descriptors.hpp"
#include "board/layer_outlines.hpp"
#include "foundation/reporting/errors.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_lists.hpp"

namespace kv {

namespace {

constexpr std::uint32_t kOutlineFlagCleared = 0x40;

lRECT Moved(lRECT box, lPOINT d) {
    box.minx += d.x;
    box.maxx += d.x;
    box.miny += d.y;
    box.maxy += d.y;
    return box;
}

void AddOutlineGroups(GRP_QT& set, GroupListPtr groups) {
    RemoveDegenerateGroups(groups);
    for (lPOLYGROUP* g = groups.get(); g != nullptr; g = g->next) {
        g->polys->flags &= ~kOutlineFlagCleared;
    }
    if (groups) {
        set.AddGroupList(groups.release());
    }
}

// The set's group that encloses all the others by its box: a border drawn in
// the negative layer. Null when there is none.
lPOLYGROUP* FindDrawnBorder(GRP_QT& set) {
    const lRECT box = PolyGroupListBBox(set.Groups());
    for (lPOLYGROUP* g = set.Groups(); g != nullptr; g = g->next) {
        if (g->polys->box == box && set.GroupCount() > 1) {
            return g;
        }
    }
    return nullptr;
}

void ClipSetToFrame(GRP_QT& set, const lRECT& frame) {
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
    while (GroupListPtr group = PopFrontGroup(groups)) {
        LinkChainInFront(clipped, IntersectGroups(*group, *window));
    }
    set.Clear(true);
    if (clipped) {
        set.AddGroupList(clipped.release());
    }
}

} // namespace

bool AddRegionOutlinesToSet(GRP_QT& set, REGION& region, const lRECT* clipFrame) {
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
        GroupListPtr outline = ElementToPolyGroups(pair);
        TranslatePolyGroupList(outline.get(), offset);
        AddOutlineGroups(set, std::move(outline));
    }
    return true;
}

void ConvertNegativeSet(GRP_QT& set, std::int32_t margin) {
    set.FlattenTree();
    if (set.IsEmpty()) {
        return;
    }
    GroupListPtr frame;
    if (lPOLYGROUP* border = FindDrawnBorder(set)) {
        frame.reset(new lPOLYGROUP(*border->polys));
        GroupListPtr rest;
        GroupListPtr all(set.ReleaseGroups());
        while (GroupListPtr group = PopFrontGroup(all)) {
            if (group.get() != border) {
                LinkChainInFront(rest, std::move(group));
            }
        }
        set.Clear(true);
        SubtractPolygonList(frame, rest.get());
    } else {
        frame = OffsetAxisRectangle(margin, PolyGroupListBBox(set.Groups()), true);
        GroupListPtr all(set.ReleaseGroups());
        set.Clear(true);
        SubtractPolygonList(frame, all.get());
    }
    if (frame) {
        set.AddGroupList(frame.release());
    }
}

bool GenerateElementOutlines(GRP_QT& set, const LAYER_ENTRY& entry,
                             const OUTLINE_SET_OPTIONS& options) {
    set.Clear(true);
    const LYDESC& desc = LayerDesc(static_cast<int>(entry.layer));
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
    if (options.negativeMargin != 0 && (desc.cfg.state & kLayerNegative) != 0) {
        ConvertNegativeSet(set, options.negativeMargin);
    }
    set.FlattenTree();
    if (options.clipToFrame) {
        ClipSetToFrame(set, options.frame);
    }
    return true;
}

bool CheckFirstBoardLayer(int layer, int boardLayer) {
    const std::uint8_t state = LayerDesc(layer).cfg.state;
    if ((state & kLayerScratch) == 0) {
        return true;
    }
    ReportError((state & kLayerNegative) != 0 ? 112 : 111, layer, boardLayer);
    return false;
}

} // namespace kv
