/*
 * Builds new soldermask layers from the flashed copper pads of the two board sides. For each side
 * the pads are read from the unselected bank, sorted by whether a mask opening holds their centre,
 * and grown. Adjust does this for both sides and counts the layers and D-codes needed before it
 * changes anything, then makes one layer for each list that has pads. All of it runs inside one
 * edit step, and the new flashes wait in a separate bank until the commit at its end.
 */
#include "checks/pads/soldermask_adjustment.hpp"

#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/edit/edit_command_scope.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/flash_pads.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/outlines/layer_outline_lists.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/guarded_visits.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "geometry/polygon/pad_geometry.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "layers/table/layer_visibility_ops.hpp"

#include <algorithm>
#include <array>
#include <set>
#include <string>
#include <vector>

namespace kv {

namespace {

// Growth applies to the area, not the width: a round pad 100 wide becomes about 109.5 wide, since
// its diameter grows by the square root of 1.2.
constexpr double kAreaGrowth = 0.2;
constexpr std::int32_t kFirstDCode = 1100;
constexpr std::int32_t kLastDCode = 1400;
constexpr double kShapeTolerance = 0.08;
constexpr int kHighestLayer = 255;

struct SIDE {
    int side = 0;
    int copperLayer = 0;
    int maskLayer = 0;
    std::vector<SIMPLE_PAD> adjusted;
    std::vector<SIMPLE_PAD> missing;
};

// The D-codes of one new layer, from the first number up; equal shapes
// (after rounding to the grid) share one. Numbers an earlier layer of the
// command took stay taken: their flashes wait in the new bank.
class DCODE_ALLOCATOR {
public:
    DCODE_ALLOCATOR(std::int32_t grid, std::set<std::int32_t>& taken)
        : grid_(grid), taken_(taken) {}

    // Kinds up to 2 become round by their width. Other pads become a square of the larger side
    // when the sides are equal or one is 0, and a rectangle otherwise: 50 by 0 gives a square of
    // 50, and 50 by 30 stays a rectangle. A grid of 1 or less turns rounding off.
    static DC_SHAPE ShapeOf(const SIMPLE_PAD& pad, std::int32_t grid) {
        DC_SHAPE shape = pad.kind <= 2
                             ? MakeShape(kShapeRound, pad.width, 0)
                             : (pad.width == pad.height || pad.width == 0 || pad.height == 0
                                    ? MakeShape(kShapeSquare, std::max(pad.width, pad.height), 0)
                                    : MakeShape(kShapeRect, pad.width, pad.height));
        if (grid > 1) {
            RoundShapeToGrid(shape, grid);
        }
        return shape;
    }

    // How many numbers the pads need.
    static std::size_t DistinctShapes(const std::vector<SIMPLE_PAD>& pads, std::int32_t grid) {
        std::vector<DC_SHAPE> shapes;
        for (const SIMPLE_PAD& pad : pads) {
            const DC_SHAPE shape = ShapeOf(pad, grid);
            if (std::none_of(shapes.begin(), shapes.end(), [&](const DC_SHAPE& s) {
                    return ShapesEqual(s, shape, kShapeTolerance);
                })) {
                shapes.push_back(shape);
            }
        }
        return shapes.size();
    }

    // Returns the table index that a region stores, not the D-code number. A shape equal to one
    // given earlier gets the same index; otherwise the next free number is defined with the new
    // shape.
    std::uint32_t Allocate(const SIMPLE_PAD& pad) {
        const DC_SHAPE shape = ShapeOf(pad, grid_);
        for (const auto& [index, given] : given_) {
            if (ShapesEqual(given, shape, kShapeTolerance)) {
                return index;
            }
        }
        DCODE_TABLE& table = BoardDCodes();
        // The search only moves forward, so a number passed over as used is not tried again by
        // this allocator.
        while (next_ <= kLastDCode && (taken_.contains(next_) || !Free(table, next_))) {
            ++next_;
        }
        // Adjust compares the need with the free numbers beforehand; this guard also keeps a
        // number past the range from being defined.
        if (next_ > kLastDCode) {
            ThrowError("Cannot generate any more new D-codes in the range:%d-%d", kFirstDCode,
                       kLastDCode);
        }
        // Has to come before the entry is added or reshaped, so that undo can bring back the old
        // definition.
        RecordUndoDCodeDefinition(next_);
        const std::uint32_t index = table.GetOrAddDCodeIndex(next_);
        table.SetDCodeShape(next_, shape);
        taken_.insert(next_);
        ++next_;
        given_.emplace_back(index, shape);
        return index;
    }

    // A number that is defined but not used counts as free, and Allocate then replaces its shape.
    static bool Free(DCODE_TABLE& table, std::int32_t number) {
        return table.FindDCode(number) == nullptr || table.IsDCodeUnused(number);
    }

private:
    std::int32_t grid_;
    std::set<std::int32_t>& taken_;
    std::int32_t next_ = kFirstDCode;
    std::vector<std::pair<std::uint32_t, DC_SHAPE>> given_;
};

std::int32_t Grid() {
    return 10 * ResolutionFactor();
}

// Tests the 301 numbers from 1100 to 1400, both ends included.
int FreeDCodeNumbers() {
    DCODE_TABLE& table = BoardDCodes();
    int free = 0;
    for (std::int32_t number = kFirstDCode; number <= kLastDCode; ++number) {
        free += DCODE_ALLOCATOR::Free(table, number) ? 1 : 0;
    }
    return free;
}

std::vector<SIMPLE_PAD> UsablePads(int layer) {
    std::vector<SIMPLE_PAD> pads;
    const auto collect = [&](REGION* region) {
        if (!IsSizedPaintFlashGroup(region)) {
            return true;
        }
        // Collected apart from the result, so that one flash without a usable shape drops its
        // whole group instead of leaving part of it in the list.
        std::vector<SIMPLE_PAD> group;
        for (ELEMENT_RECORD* element = region->records; element != nullptr;
             element = element->next) {
            SIMPLE_PAD pad = MaskPadFromFlash({region, element});
            if (pad.kind == kNoSimplePad) {
                // Returning true goes on with the next region; only this group is given up.
                return true;
            }
            pad.x += StepCopyOffset.x;
            pad.y += StepCopyOffset.y;
            group.push_back(pad);
        }
        pads.insert(pads.end(), group.begin(), group.end());
        return true;
    };
    VisitRegionGuarded(Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)],
                       false, true, collect);
    return pads;
}

// The pads of the side's copper, grown, split by whether an opening of the
// mask holds their centre (the smallest such opening is the match).
void SortSidePads(SIDE& side) {
    const LYDESC& copper = LayerDesc(side.copperLayer);
    // Throwing here ends the command for both sides, at a point where no layer has been made yet.
    if ((copper.cfg.state & (kLayerNegative | kLayerScratch)) != 0) {
        ThrowError("Component layer %d must be positive", side.copperLayer);
    }
    const std::vector<SIMPLE_PAD> pads = UsablePads(side.copperLayer);
    // Both lists stay empty, and the openings need not be loaded.
    if (pads.empty()) {
        return;
    }
    GRP_QT openings(static_cast<std::uint32_t>(side.maskLayer), true);
    AddLayerOutlinesToSet(openings, OUTLINE_SET_OPTIONS{});
    openings.BuildTree();
    // Taken by value, because the pad is grown before it is stored.
    for (SIMPLE_PAD pad : pads) {
        const lRECT box = PadBox(pad);
        // The search uses the box and centre of the pad before growth. Any opening that holds the
        // centre settles it, since only its existence matters here.
        const bool covered =
            FindInGroupTree(
                openings.Root(),
                [&](GRP_QT_ENTRY& entry) { return entry.Group()->ContainsPoint(pad.x, pad.y); },
                &box) != nullptr;
        ScalePadArea(pad, kAreaGrowth);
        (covered ? side.adjusted : side.missing).push_back(pad);
    }
}

void MakeMaskLayer(const SIDE& side, const std::vector<SIMPLE_PAD>& pads, bool adjusted, int layer,
                   std::set<std::int32_t>& taken) {
    // A new allocator for each layer means that shapes are shared within a layer but not between
    // layers. The taken set is what carries the used numbers from one layer to the next.
    DCODE_ALLOCATOR dcodes(Grid(), taken);
    for (const SIMPLE_PAD& pad : pads) {
        // The region is opened anew for each pad because the D-code can change from one pad to the
        // next.
        OpenRegion({kNewUnselectedBank, layer, 1}, kFlash, dcodes.Allocate(pad));
        AddFlashElement({pad.x, pad.y});
    }
    LYDESC& desc = WritableLayerDesc(layer);
    SetLayerName(desc, FormatString("%s %s soldermask", adjusted ? "Adjusted" : "Missing",
                                    side.side == 0 ? "upper" : "lower")
                           .c_str());
    // Gives type 9 for side 0 and 10 for side 1, the types by which AdjustExistingSoldermask finds
    // mask layers.
    desc.cfg.type = static_cast<std::uint8_t>(9 + side.side);
    desc.cfg.bnum = LayerDesc(side.maskLayer).cfg.bnum;
    SetLayerColor(desc, side.side == 0 ? 12 : 10);
}

// Checks every side, then makes their layers.
std::string Adjust(std::array<SIDE, 2>& sides, SET_OF_SMALL_INTS& shown) {
    int needed = 0;
    std::size_t shapes = 0;
    // This pass reads and counts but makes nothing, so a failure on the second side comes before
    // the first side has any new layer.
    for (SIDE& side : sides) {
        if (side.copperLayer == 0 || side.maskLayer == 0) {
            continue;
        }
        SortSidePads(side);
        for (const auto* list : {&side.adjusted, &side.missing}) {
            if (!list->empty()) {
                ++needed;
                // Counted for each list apart: a shape found in both lists counts twice, as the
                // two layers take separate numbers for it.
                shapes += DCODE_ALLOCATOR::DistinctShapes(*list, Grid());
            }
        }
    }
    // The empty text tells the caller that nothing was needed; no undo record has been made by
    // then.
    if (needed == 0) {
        return {};
    }
    // Each layer's D-codes stay in use while the next layer takes its own.
    if (static_cast<int>(shapes) > FreeDCodeNumbers()) {
        ThrowError("Cannot generate any more new D-codes in the range:%d-%d", kFirstDCode,
                   kLastDCode);
    }
    int last = HighestUsedLayer();
    // With 251 as the highest layer, 4 new ones end at 255 and fit; with 252 they would end at 256
    // and are refused.
    if (last + needed > kHighestLayer) {
        ThrowError("There are not enough available layers to store soldermask cleanup");
    }
    // Must precede MakeMaskLayer, which writes to the layer descriptors.
    RecordUndoLayerTable();
    std::set<std::int32_t> taken;
    std::string lines;
    for (const SIDE& side : sides) {
        if (side.adjusted.empty() && side.missing.empty()) {
            continue;
        }
        shown.Set(side.maskLayer, true);
        std::vector<int> made;
        for (const bool adjusted : {true, false}) {
            const std::vector<SIMPLE_PAD>& pads = adjusted ? side.adjusted : side.missing;
            if (!pads.empty()) {
                MakeMaskLayer(side, pads, adjusted, ++last, taken);
                shown.Set(last, true);
                made.push_back(last);
            }
        }
        // Sides with two empty lists were skipped above, so there are one or two new layers and
        // made[0] exists. With two, the adjusted layer comes first.
        lines += made.size() == 2
                     ? FormatString("\nL#%d -> L#%d + L#%d", side.maskLayer, made[0], made[1])
                     : FormatString("\nL#%d -> L#%d", side.maskLayer, made[0]);
    }
    return lines;
}

} // namespace

// PadFromFlash has the first say, and its answer stands when it finds a simple pad. Otherwise the
// listed shapes become rectangles of their extent, with the position left as PadFromFlash returned
// it.
SIMPLE_PAD MaskPadFromFlash(const DBP& flash) {
    SIMPLE_PAD pad = PadFromFlash(flash);
    if (pad.kind != kNoSimplePad) {
        return pad;
    }
    const DC_SHAPE& shape = RegionShape(*flash.region);
    switch (shape.VisibleKind()) {
    case kShapeObround:
    case kShapeObroundX:
    case kShapeDiamond:
    case kShapeOctagon:
    case kShapeRoundRect:
    case kShapeBullet:
    case kShapeSquare:
    case kShapeRect: {
        const SHAPE_EXTENT extent = GetShapeExtent(shape, true);
        pad.kind = kRectanglePad;
        pad.width = extent.width;
        pad.height = extent.height;
        break;
    }
    // The kind stays kNoSimplePad, which makes UsablePads drop the group.
    default:
        break;
    }
    return pad;
}

bool AdjustExistingSoldermask() {
    std::array<SIDE, 2> sides;
    bool anyPair = false;
    for (int side = 0; side < 2; ++side) {
        // Side 0 looks for types 5 and 9, side 1 for 6 and 10. A layer number of 0 means that none
        // was found.
        sides[static_cast<std::size_t>(side)] = {side,
                                                 FindLayerOfTypeRange(5 + side, 5 + side),
                                                 FindLayerOfTypeRange(9 + side, 9 + side),
                                                 {},
                                                 {}};
        anyPair = anyPair || (sides[static_cast<std::size_t>(side)].copperLayer != 0 &&
                              sides[static_cast<std::size_t>(side)].maskLayer != 0);
    }
    // One complete side is enough to go on; Adjust passes over the other.
    if (!anyPair) {
        ErrorBox("There is no visible pair of component and soldermask layers");
        return false;
    }
    EditCommandScope step;
    std::string lines;
    SET_OF_SMALL_INTS shown;
    const bool done = step.Run([&] {
        lines = Adjust(sides, shown);
        // The commit belongs inside the step, so that the new flashes and the layer changes form
        // one edit.
        if (!lines.empty()) {
            CommitNewElementsRedraw(false, true, false);
        }
        return true;
    });
    if (!done) {
        return false;
    }
    if (lines.empty()) {
        InfoBox("Existing soldermask is acceptable.\nNo adjustment needed");
        return true;
    }
    // Leaves the old mask layers of the changed sides and the new layers on view, so that they can
    // be compared.
    ShowOnlyLayers(shown, false, true);
    InfoBox("Soldermask adjusted:%s", lines);
    return true;
}

} // namespace kv
