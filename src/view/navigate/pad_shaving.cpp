/*
 * Shaves a pad without changing it, by laying a clear region over the part to go. ShavePad finds
 * the group under p2, grows a copy of it, intersects that with a rectangle turned along the line
 * from p1 to p2, and adds the result to the layer's new elements.
 */
#include "view/navigate/pad_shaving.hpp"

#include "board/elements/element_adding.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/polygon/offset.hpp"
#include "geometry/polygon/poly_boolean.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::view {

namespace {

std::int32_t ShaveBoxWidth(const lRECT& box) {
    return box.maxx - box.minx;
}
std::int32_t ShaveBoxHeight(const lRECT& box) {
    return box.maxy - box.miny;
}

constexpr double kShaveAngleStepDegrees = 7.5;
// The clear level right above the layer's top, once the new elements are
// committed with renumbering.
constexpr std::int32_t kClearLevelAbove = -2;

// The first match in list order wins; degenerate groups are skipped before the containment test.
const lPOLYGROUP* ShavenGroupHolding(const lPOLYGROUP* groups, lPOINT p) {
    for (const lPOLYGROUP* group = groups; group != nullptr; group = group->next) {
        if (!lPOLYGROUP::IsDegenerate(group) && group->ContainsPoint(p.x, p.y)) {
            return group;
        }
    }
    return nullptr;
}

// From p2 back beyond p1 by growth + half their distance, 4 M wide, turned
// to the snapped direction from p1 to p2.
lPOLYGROUP ShaveCuttingRectangle(lPOINT p1, lPOINT p2, std::int32_t growth,
                                 std::int32_t largerSide) {
    const double dx = static_cast<double>(p2.x) - p1.x;
    const double dy = static_cast<double>(p2.y) - p1.y;
    const std::int32_t length = RoundToInt(std::hypot(dx, dy));
    // Built around the origin, which stands for the midpoint of p1 and p2, so it must be rotated
    // before it is moved. With p1 (0,0), p2 (100,0) and growth 10, x runs from -110 to 50 and
    // after the move from -60 to 100: it ends at p2 and reaches 60 beyond p1.
    lPOLY rectangle(lRECT{-(growth + length), -2 * largerSide, length / 2, 2 * largerSide});
    rectangle.Rotate(SnapShaveAngle(std::atan2(dy, dx)) * 180.0 / std::numbers::pi);
    lPOLYGROUP group(rectangle);
    TranslatePolyChain(&group,
                       {static_cast<std::int32_t>((static_cast<std::int64_t>(p1.x) + p2.x) / 2),
                        static_cast<std::int32_t>((static_cast<std::int64_t>(p1.y) + p2.y) / 2)});
    return group;
}

} // namespace

// The division drops the remainder, so a smaller side under 5 units gives no growth.
std::int32_t ShaveGrowth(const lRECT& padBox) {
    const std::int32_t smaller = std::min(ShaveBoxWidth(padBox), ShaveBoxHeight(padBox));
    return std::min(smaller / 5, RoundToInt(UnitsToDatabaseFactor(kUnitsMil)));
}

// Rounds the absolute angle to the nearest step and then restores the sign, so both turning
// directions snap alike: 10 degrees becomes 7.5, and -12 becomes -15.
double SnapShaveAngle(double radians) {
    const double step = kShaveAngleStepDegrees * std::numbers::pi / 180.0;
    const double steps = std::floor((std::abs(radians) + step / 2) / step);
    return std::copysign(steps * step, radians);
}

bool ShavePad(const lPOLYGROUP* groups, std::int32_t layer, lPOINT p1, lPOINT p2) {
    const lPOLYGROUP* pad = ShavenGroupHolding(groups, p2);
    if (pad == nullptr) {
        return false;
    }
    const lRECT box = pad->polys->box;
    const std::int32_t growth = ShaveGrowth(box);
    // The offset works in place, so it gets a copy. Growing it lets the clear region reach past
    // the pad's own outline.
    GroupListPtr grown(new lPOLYGROUP(*pad));
    OffsetPolygonList(grown, growth, false, nullptr);
    // Just one group is intersected below, so the list is reduced to its largest first.
    KeepLargestPolyGroup(grown);
    if (grown == nullptr) {
        return false;
    }
    const lPOLYGROUP cut =
        ShaveCuttingRectangle(p1, p2, growth, std::max(ShaveBoxWidth(box), ShaveBoxHeight(box)));
    // The result gives up its automatic owner here, so from this point the list has to reach
    // AddPolygonListElements.
    lPOLYGROUP* cleared = IntersectGroups(*grown, cut).release();
    if (cleared == nullptr) {
        return false;
    }
    // The region is opened before the polygons are added, as they go into it.
    OpenRegion({kNewUnselectedBank, layer, kClearLevelAbove}, kRegionKind, kNoDCode);
    return AddPolygonListElements(cleared) > 0;
}

} // namespace kv::view
