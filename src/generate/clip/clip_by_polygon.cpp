/*
 * Sorts the elements of one layer into the parts inside and outside a polygon and copies them to
 * an output layer. ClipByPolygon checks the polygon, shrinks a copy by the margin, fills in the
 * pass and runs it; Inspect then decides for each element whether it is copied whole or cut. Two
 * outlines are in play: the polygon as drawn decides which elements are affected, the shrunken one
 * does the cutting. Results collect in the work banks, one bank per side, until the final commit,
 * and an exception during the pass discards them.
 */
#include "generate/clip/clip_by_polygon.hpp"

#include "board/edit/region_copies.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_outlines.hpp"
#include "board/elements/element_queries.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_extents.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/clip_primitives.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/pair_classification.hpp"

#include <memory>

namespace kv {

namespace {

// How far the outside region reaches beyond everything it must hold.
constexpr std::int32_t kOutsideReach = 50;

// Odd numbers are paint and even ones clear: 1 and 3 pass, 2 does not.
bool IsPaintSublayer(std::int32_t number) {
    return (number & 1) != 0;
}

class CLIP_BY_POLYGON_PASS : public CLIP_PRIMITIVES {
public:
    CLIP_BY_POLYGON_PASS() : CLIP_PRIMITIVES(false, false) {}

    // Accepts every region; the call serves to empty the shape cache before more elements are
    // looked at.
    bool Filter(REGION* /*region*/) override {
        FreeShapePolyCache();
        return true;
    }

    // The cases run from cheapest to most costly and their order matters: whatever falls through
    // the three whole-copy cases is cut.
    void Inspect(REGION* region, ELEMENT_RECORD* element) override {
        const DBP pair{region, element};
        const std::int32_t sublayer = static_cast<const SUBLAYER*>(region->owner)->number;
        // Stays null for an element that has no polygon form. Such an element never meets the
        // outline and leaves at the first return, so the code below may dereference groups.
        GroupListPtr groups;
        if (CanElementBePolygon(*region)) {
            groups = ElementToPolyGroups(pair);
        }
        if (!MeetsClipOutline(groups.get())) {
            const lPOINT p = ElementReferencePoint(pair);
            CopyWhole(pair, clipTrees.ContainsPoint(p.x, p.y) ? kInsideSide : kOutsideSide);
            return;
        }
        const bool draw = region->kind == kStraight || region->kind == kArc;
        if (draw && IsPaintSublayer(sublayer) &&
            LiesNearClipBoundary(pair, static_cast<std::uint32_t>(boundaryTolerance))) {
            const bool negative =
                (LayerDesc(static_cast<int>(inputLayer)).cfg.state & kLayerNegative) != 0;
            CopyWhole(pair, negative ? kInsideSide : kOutsideSide);
            return;
        }
        // A filled polygon within the clip polygon is kept whole even if it touches the outline;
        // cutting it would trim it by the margin.
        if (region->kind == kRegionKind && HeldByClipPolygon(*groups)) {
            CopyWhole(pair, kInsideSide);
            return;
        }
        // Both sides are cut from the same outline, so an element that crosses leaves pieces on
        // each.
        AddClippedPieces(sublayer, kInsideSide, groups.get());
        AddClippedPieces(sublayer, kOutsideSide, groups.get());
    }

    std::uint32_t inputLayer = 0;

private:
    // The box test spares building edge trees for groups that cannot meet the outline. A group
    // whose trees cannot be built counts as not meeting it.
    bool MeetsClipOutline(const lPOLYGROUP* groups) {
        for (const lPOLYGROUP* g = groups; g != nullptr; g = g->next) {
            if (g->polys->box.IsDisjoint(clipTrees.OutlinePoly()->box)) {
                continue;
            }
            GROUP_EDGE_TREES trees(*g);
            if (trees.IsBuilt() && GroupsEdgesMeet(&trees, &clipTrees)) {
                return true;
            }
        }
        return false;
    }

    bool HeldByClipPolygon(const lPOLYGROUP& first) {
        GROUP_EDGE_TREES trees(first);
        return trees.IsBuilt() && ClassifyPolyGroupPairDetailed(&clipTrees, &trees, 0) != 0;
    }

    void CopyWhole(const DBP& pair, std::uint8_t side) {
        // The side numbers are 1 for inside and 0 for outside. With selectOutside 1 the inside
        // matches and goes unselected while the outside is selected; with 0 it is the other way
        // round.
        CopyElementToLayer(pair, side == selectOutside ? kNewUnselectedBank : kNewSelectedBank,
                           outputLayer);
    }
};

// Looks at unselected polygons only, in sub-layer and then chain order, and skips regions without
// records. The result still belongs to the board, so callers copy what they change.
const REGION_RECORD* FirstPolygonOf(std::uint32_t layer) {
    const REGION_RECORD* found = nullptr;
    for (const SUBLAYER* s =
             BankLayerEntry(kUnselectedBank, static_cast<std::int32_t>(layer)).first;
         s != nullptr && found == nullptr; s = s->next) {
        for (const REGION* r = s->chain; r != nullptr && found == nullptr; r = r->next) {
            if (r->kind == kRegionKind && r->records != nullptr) {
                found = static_cast<const REGION_RECORD*>(r->records);
            }
        }
    }
    return found;
}

// Side 1 the reduced polygon, side 0 a box around it and the input layer's
// elements with the reduced polygon as its hole.
void MakeSides(CLIP_BY_POLYGON_PASS& pass, const lPOLYGROUP& reduced, std::uint32_t inputLayer) {
    pass.sideRegions[CLIP_PRIMITIVES::kInsideSide] = lPOLYGROUP(*reduced.polys);
    lRECT box = GetBoardExtent(true, false, true, static_cast<int>(inputLayer));
    // The hole must lie within the box even where the polygon reaches past the elements. An extent
    // of 0 to 1000 and a polygon from 200 to 1200 give -50 to 1250 after inflating.
    box.Include(reduced.polys->box);
    box.Inflate(kOutsideReach);
    lPOLYGROUP outside{lPOLY(box)};
    outside.AddHole(new lPOLY(*reduced.polys));
    OrientPolyGroup(&outside, 1);
    pass.sideRegions[CLIP_PRIMITIVES::kOutsideSide] = std::move(outside);
}

// Counts what waits in the selected work bank, so it has to be called before the commit. The limit
// is the largest possible, so the count is not cut short.
std::int32_t CountOutputElements(std::uint32_t layer) {
    return static_cast<std::int32_t>(CountElementsInEntryUpTo(
        BankLayerEntry(kNewSelectedBank, static_cast<std::int32_t>(layer)), UINT32_MAX));
}

} // namespace

int ClipByPolygon(const CLIP_BY_POLYGON& clip) {
    const REGION_RECORD* polygon = FirstPolygonOf(clip.polygonLayer);
    if (polygon == nullptr) {
        ThrowError("No polygons in layer %d", clip.polygonLayer);
    }
    // The polygons after the first in a group are its holes.
    if (polygon->group.polys->next != nullptr) {
        ThrowError("No holes allowed in polygon");
    }
    GroupListPtr reduced(new lPOLYGROUP(*polygon->group.polys));
    // The offset is given as twice the distance: a margin of 10 passes -20 and moves the outline
    // in by 10.
    OffsetPolygonList(reduced, -2 * clip.margin, false, nullptr);
    // A narrow neck can split the polygon into several groups and a large margin can make it
    // vanish; both are refused, as the sides need exactly one outline.
    if (CountPolyGroups(reduced.get()) != 1) {
        ThrowError("Margin too large - breaks polygon");
    }
    const ShapeCachePassScope shapes;
    CLIP_BY_POLYGON_PASS pass;
    pass.selectOutside = clip.selectOutside ? 1 : 0;
    pass.outputLayer = static_cast<std::int32_t>(clip.outputLayer);
    pass.inputLayer = clip.inputLayer;
    pass.boundaryTolerance = static_cast<std::uint32_t>(clip.tolerance);
    // Built from the unshrunken polygon, so the margin does not change which elements count as
    // meeting the outline.
    pass.clipTrees.Reset(new lPOLYGROUP(*polygon->group.polys));
    MakeSides(pass, *reduced, clip.inputLayer);
    try {
        const auto input = static_cast<int>(clip.inputLayer);
        pass.Run(SET_OF_SMALL_INTS([input](int layer) { return layer == input; }, 0));
    } catch (...) {
        // Elements handled before the exception have already left copies, which must not reach a
        // later commit.
        INSPECT_DATABASE::DiscardWorkBanks();
        throw;
    }
    const std::int32_t selected = CountOutputElements(clip.outputLayer);
    CommitNewElementsSwap(false, true, false);
    ShowCountMessage(selected, "element", "selected", false);
    return selected;
}

} // namespace kv
