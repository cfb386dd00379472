/*
 * Tests elements against the clip outline at their ends and middle, and builds the filled pieces
 * left by clipping. The two boundary tests share one sampling helper and differ just in what they
 * ask of a point. Pieces go to a new bank chosen by side.
 */
#include "board/walks/clip_primitives.hpp"

#include "board/elements/element_adding.hpp"
#include "board/elements/element_queries.hpp"
#include "foundation/element_banks.hpp"
#include "geometry/polygon/poly_boolean.hpp"

namespace kv {

namespace {

// Start and end, and only when both pass the middle; a point equal to the
// one before it is not measured again (a flash is one point three times).
template <typename Test>
bool ThreePointsPass(const DBP& element, Test test) {
    const END_PTS ends = ElementEndPoints(element);
    if (!test(ends.start) || (ends.end != ends.start && !test(ends.end))) {
        return false;
    }
    const lPOINT middle = ElementMidPoint(element);
    return middle == ends.end || test(middle);
}

} // namespace

bool CLIP_PRIMITIVES::LiesOnClipBoundary(const DBP& element) {
    return ThreePointsPass(element, [this](lPOINT p) {
        return LocateInGroup(clipTrees, static_cast<double>(p.x), static_cast<double>(p.y),
                             kOnBoundary) == kOnBoundary;
    });
}

bool CLIP_PRIMITIVES::LiesNearClipBoundary(const DBP& element, std::uint32_t distance) {
    return ThreePointsPass(element, [this, distance](lPOINT p) {
        // The limit is inclusive: a point exactly at distance passes.
        return DistanceToGroupBoundary(clipTrees, p.x, p.y) <= distance;
    });
}

void CLIP_PRIMITIVES::AddClippedPieces(std::int32_t sublayer, std::uint8_t side,
                                       const lPOLYGROUP* groups) {
    const lPOLYGROUP& region = sideRegions[side];
    // The side picks both the area to intersect with and the bank that receives the result.
    const std::uint32_t bank = side == selectOutside ? kNewUnselectedBank : kNewSelectedBank;
    for (const lPOLYGROUP* g = groups; g != nullptr; g = g->next) {
        GroupListPtr pieces = IntersectGroups(*g, region);
        // Skipping here avoids opening a region that would hold no polygons; each remaining source
        // group gets its own OpenRegion call.
        if (IsPolyGroupListEmpty(pieces.get())) {
            continue;
        }
        OpenRegion({bank, outputLayer, sublayer}, kRegionKind, 0);
        AddPolygonListElements(LENT_HEAD(pieces));
    }
}

} // namespace kv
