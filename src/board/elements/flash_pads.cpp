/*
 * Turns flashes into simple pads, each a kind, a centre and a size. CollectFlashPads walks one
 * layer in both banks and hands its regions to CollectRegionPads, which filters them with
 * IsSizedPaintFlashGroup and asks PadFromFlash about the records. The shape comes from the
 * region's D-code, not from the record, so the flashes of one region share kind and size and
 * differ in place.
 */
#include "board/elements/flash_pads.hpp"

#include "board/dcodes/shape_polygons.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/guarded_visits.hpp"
#include "geometry/primitives/step_repeat.hpp"

#include <cmath>
#include <utility>

namespace kv {

const DC_SHAPE& RegionShape(const REGION& region) {
    // An index at or past kMaxDCodes is swapped for kNoDCode, so the lookup stays within the
    // limit.
    return BoardDCodes().Record(region.dcode < kMaxDCodes ? region.dcode : kNoDCode).shape;
}

namespace {

// The number of quarter turns of the rotation, or -1 for another angle.
int QuarterTurns(double rotation) {
    const double turns = rotation / 90.0;
    const double whole = std::round(turns);
    if (std::abs(turns - whole) > 1e-9) {
        return -1;
    }
    // The sign is dropped, so -90 degrees gives 1 where 270 gives 3; the caller needs just odd or
    // even, which is the same for both.
    return static_cast<int>(std::fmod(std::abs(whole), 4.0));
}

// The box of the piece under the shape origin, centred on the origin's side.
bool CustomShapeBox(const DC_SHAPE& shape, lRECT& box) {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    for (const lPOLYGROUP* group = groups.get(); group != nullptr; group = group->next) {
        // The first group that holds the origin wins, with the box of its first polygon; box stays
        // untouched when the result is false.
        if (!lPOLYGROUP::IsDegenerate(group) && group->ContainsPoint(0, 0)) {
            box = group->polys->box;
            return true;
        }
    }
    return false;
}

} // namespace

SIMPLE_PAD PadFromFlash(const DBP& flash) {
    const auto& record = static_cast<const FLASH_RECORD&>(*flash.element);
    SIMPLE_PAD pad{kNoSimplePad, record.point.x, record.point.y, 0, 0, flash, 0};
    const DC_SHAPE& shape = RegionShape(*flash.region);
    switch (shape.VisibleKind()) {
    case kShapeRound:
    case kShapeTool:
        pad.kind = kRoundPad;
        pad.width = pad.height = GetShapeExtent(shape, false).width;
        break;
    case kShapeSquare:
    case kShapeRect: {
        const int turns = QuarterTurns(shape.rotation);
        if (turns < 0) {
            break;
        }
        const SHAPE_EXTENT extent = GetShapeExtent(shape, false);
        pad.kind = kRectanglePad;
        pad.width = extent.width;
        pad.height = extent.height;
        // An odd number of quarter turns lays the rectangle on its side: 40 by 10 at 90 degrees
        // becomes 10 by 40.
        if (turns % 2 != 0) {
            std::swap(pad.width, pad.height);
        }
        break;
    }
    case kShapeCustom: {
        lRECT box{};
        if (CustomShapeBox(shape, box)) {
            pad.kind = kRectanglePad;
            pad.width = box.maxx - box.minx;
            pad.height = box.maxy - box.miny;
            // The shape need not be centred on its origin: a box from -10 to 30 has width 40 and
            // moves the pad by -10 + 20 = 10.
            pad.x += box.minx + pad.width / 2;
            pad.y += box.miny + pad.height / 2;
        }
        break;
    }
    default:
        break;
    }
    return pad;
}

bool IsSizedPaintFlashGroup(REGION* region) {
    if (region->kind != kFlash || IsRegionInScratchSublayer(region)) {
        return false;
    }
    const SHAPE_EXTENT extent = GetShapeExtent(RegionShape(*region), true);
    return extent.width != 0 && extent.height != 0;
}

bool CollectRegionPads(REGION* region, CListE<SIMPLE_PAD>& target) {
    if (!IsSizedPaintFlashGroup(region)) {
        return true;
    }
    for (ELEMENT_RECORD* element = region->records; element != nullptr; element = element->next) {
        SIMPLE_PAD pad = PadFromFlash({region, element});
        // The kind depends on the region's shape alone, so if the first flash is no simple pad,
        // the rest are none either.
        if (pad.kind == kNoSimplePad) {
            break;
        }
        pad.x += StepCopyOffset.x;
        pad.y += StepCopyOffset.y;
        target.AddTail(pad);
    }
    return true;
}

void CollectFlashPads(int layer, CListE<SIMPLE_PAD>& target) {
    if (layer < 1 || layer > 255) {
        return;
    }
    const auto collect = [&target](REGION* region) { return CollectRegionPads(region, target); };
    const auto at = static_cast<std::size_t>(layer);
    // The selected bank is visited only if the first walk returned true.
    if (VisitRegionGuarded(Board().banks[kUnselectedBank].entries[at], false, true, collect)) {
        VisitRegionGuarded(Board().banks[kSelectedBank].entries[at], false, true, collect);
    }
}

} // namespace kv
