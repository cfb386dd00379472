/*
 * Grows or shrinks polygons, groups and lists by a change of width d, moving each boundary by h =
 * d / 2. Circles, concentric rings and axis-parallel rectangles are computed directly; other
 * shapes go through a raw offset curve, with the Voronoi kit as the fallback. A group is offset as
 * an outline and separate holes, and the offset holes are then subtracted. A clockwise polygon
 * moves the opposite way for the same h, which is how holes close while their outline grows. The
 * list functions at the end chain an outward and an inward pass to close gaps or smooth.
 */
#include "geometry/polygon/offset.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/polygon/cut_outs.hpp"
#include "geometry/polygon/edge_cleanup.hpp"
#include "geometry/polygon/engine_error.hpp"
#include "geometry/polygon/grouping.hpp"
#include "geometry/polygon/offset_receiver.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/polygon/raw_offset.hpp"
#include "geometry/polygon/simplify.hpp"
#include "geometry/polygon/sliver_tests.hpp"
#include "geometry/polygon/voronoi_adapter.hpp"
#include "geometry/records/poly_builder.hpp"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

namespace kv {

namespace {

// Arcs rising at most this above their chord are offset as their chord.
constexpr std::uint32_t kFlatArcHeight = 40;
constexpr std::uint32_t kGroupCleanDistance = 10;
// Holes narrower than this are dropped before they are cut from the outline.
constexpr std::uint32_t kHoleSliverWidth = 15;
constexpr std::int32_t kSliverWords = 8;
// Self-intersection test mode: edges crossing inside both; contacts at ends
// and overlaps the raw curve's repair takes in its stride.
constexpr std::uint8_t kCrossingsOnly = 2;

// The polygon is released after NewPolyGroup has returned, so it is still owned here if that call
// throws.
GroupListPtr OneGroup(std::unique_ptr<lPOLY> poly) {
    GroupListPtr list(NewPolyGroup(poly.get()));
    poly.release();
    return list;
}

// Made without the builder's clean-up, which would flatten small circles.
std::unique_ptr<lPOLY> FullCircleAbout(lPOINT centre, std::int32_t radius) {
    POLY_BUILDER builder(nullptr);
    // Drawn with direction -1 whatever the circle is for; callers that care about the direction
    // orient the group afterwards.
    builder.AddArc(lARC::SetCircle(centre, radius), -1, false);
    return std::make_unique<lPOLY>(builder.ToPoly(0));
}

// A counter-clockwise quarter arc about the corner from a to b.
void AddCornerArc(POLY_BUILDER& builder, lPOINT corner, lPOINT a, lPOINT b) {
    lARC arc{b - corner, a - corner, corner, 0, 0};
    arc.SetRadiusFromEnds();
    builder.AddArc(arc, 1, false);
    builder.AddPoint(b.x, b.y);
}

// Turns h into the signed distance by which this polygon itself grows: h = 50 gives 50 for a
// counter-clockwise polygon and -50 for a clockwise one.
std::int32_t Growth(lPOLY& poly, std::int32_t h) {
    return poly.Orientation() == 0 ? h : -h;
}

// The general case through the Voronoi kit; the loose curves come back grouped.
GroupListPtr OffsetThroughKit(const lPOLY& polygon, std::int32_t h, bool sharpCorners,
                              OFFSET_CONTEXT& context) {
    VORONOI_KIT kit;
    kit.ResetData();
    StoreEdgesInVroni(kit, polygon);
    kit.ComputeVD();
    // The kit takes the distance without a sign and the side as two flags. The polygon keeps its
    // own direction here, so h is passed rather than its Growth.
    kit.ComputeOffsets(std::abs(h), h<0, h> 0);
    OFFSETS_TO_POLYGONS receiver(context, sharpCorners);
    kit.WalkOffsets(receiver);
    kit.FreeData();
    GroupPolygons(context.results, GROUPING_MODE::StrictSplitHoles, true);
    return std::move(context.results);
}

// The area the raw offset curve winds around positively, the polygon turned
// counter-clockwise first so that its growth is h's sign with its own.
GroupListPtr OffsetByRawCurve(lPOLY polygon, std::int32_t h, bool sharpCorners,
                              OFFSET_CONTEXT& context) {
    // Must be read before the polygon is turned; afterwards Growth would return h for a clockwise
    // polygon as well. The polygon is a by-value copy, so the caller's keeps its direction.
    const std::int32_t s = Growth(polygon, h);
    polygon.SetOrientation(0);
    OFFSETS_TO_POLYGONS receiver(context, sharpCorners, OFFSET_CURVES::Raw);
    WalkRawOffset(polygon, s, receiver);
    GroupPolygons(context.results, GROUPING_MODE::StrictSplitHoles, true);
    return std::move(context.results);
}

// A boundary that crosses itself has no offset of its own: the kit reports
// it. The kit also takes what the repair of the raw curve cannot.
GroupListPtr OffsetSimpleOrCrossing(const lPOLY& polygon, std::int32_t h, bool sharpCorners,
                                    OFFSET_CONTEXT& context) {
    if (!PolySelfIntersects(polygon, kCrossingsOnly)) {
        try {
            return OffsetByRawCurve(polygon, h, sharpCorners, context);
        } catch (const POLYGON_ENGINE_ERROR&) {
            // Drops curves the failed attempt may have left, so that they are not grouped with the
            // kit's.
            context.results.reset();
        }
    }
    return OffsetThroughKit(polygon, h, sharpCorners, context);
}

} // namespace

bool IsCircleGroup(const lPOLYGROUP& group) {
    // IsCircle fills these words; the code below reads words 1 and 2 as the centre and word 3 as
    // the radius.
    std::int32_t words[5];
    return group.polys != nullptr && group.polys->next == nullptr && group.polys->IsCircle(words);
}

GroupListPtr OffsetCircle(std::int32_t s, lPOINT centre, std::int32_t radius) {
    std::int64_t r = std::int64_t{radius} + s;
    // A circle of radius 100 shrunk by 100 or more leaves nothing, reported as null.
    if (r < 1) {
        return nullptr;
    }
    return OneGroup(FullCircleAbout(centre, static_cast<std::int32_t>(r)));
}

GroupListPtr OffsetAxisRectangle(std::int32_t s, const lRECT& box, bool sharpCorners) {
    lRECT grown = box;
    grown.Inflate(s);
    // Opposite sides that meet count as gone: a box 100 wide shrunk by 50 on each side has no
    // width left.
    if (grown.minx >= grown.maxx || grown.miny >= grown.maxy) {
        return nullptr;
    }
    // Shrinking a rectangle leaves its corners square, so rounding matters only when it grows.
    if (s <= 0 || sharpCorners) {
        return OneGroup(std::make_unique<lPOLY>(grown));
    }
    POLY_BUILDER builder;
    builder.Start(nullptr);
    const lPOINT c[4] = {
        {box.maxx, box.miny}, {box.maxx, box.maxy}, {box.minx, box.maxy}, {box.minx, box.miny}};
    // Entry k leads from corner k to the start of its arc and entry k + 1 to the end, wrapping at
    // the last corner. For the lower right corner the arc runs from s below it to s right of it,
    // and the straight sides join one arc to the next.
    const lPOINT out[4] = {{0, -s}, {s, 0}, {0, s}, {-s, 0}};
    for (int k = 0; k < 4; ++k) {
        AddCornerArc(builder, c[k], c[k] + out[k], c[k] + out[(k + 1) % 4]);
    }
    return OneGroup(std::make_unique<lPOLY>(builder.ToPoly(0)));
}

// Returns true when the group was a circle or a ring and has been dealt with, even if nothing is
// left and result is null. On false, result is untouched and the general path must run.
bool OffsetConcentricGroup(std::int32_t h, GroupListPtr& result, const lPOLYGROUP& group) {
    std::int32_t outer[5];
    if (IsCircleGroup(group)) {
        group.polys->IsCircle(outer);
        result = OffsetCircle(h, {outer[1], outer[2]}, outer[3]);
        if (result) {
            OrientPolyGroup(result.get(), 1);
        }
        return true;
    }
    const lPOLY* hole = group.polys != nullptr ? group.polys->next : nullptr;
    std::int32_t inner[5];
    if (hole == nullptr || hole->next != nullptr || !group.polys->IsCircle(outer) ||
        !hole->IsCircle(inner) || outer[1] != inner[1] || outer[2] != inner[2]) {
        return false;
    }
    std::int64_t big = std::int64_t{outer[3]} + h;
    std::int64_t small = std::int64_t{inner[3]} - h;
    result.reset();
    // The hole moves against the outline. Radii 100 and 60 with h = -15 give a ring of 85 and 75;
    // h = -20 gives 80 and 80, so nothing remains; h = 70 closes the hole and leaves a disc of
    // 170.
    if (big > 0 && small < big) {
        lPOINT centre{outer[1], outer[2]};
        result = OneGroup(FullCircleAbout(centre, static_cast<std::int32_t>(big)));
        if (small > 0) {
            result->AddHole(FullCircleAbout(centre, static_cast<std::int32_t>(small)).release());
        }
        OrientPolyGroup(result.get(), 1);
    }
    return true;
}

GroupListPtr OffsetPolygon(lPOLY polygon, std::int32_t d, bool sharpCorners) {
    // Division truncates towards zero, so d of 1 or -1 leaves the polygon as it is, while 5 moves
    // the boundary by 2.
    const std::int32_t h = d / 2;
    if (h == 0) {
        return OneGroup(std::make_unique<lPOLY>(polygon));
    }
    ArcsToChordsWithin(polygon, kFlatArcHeight);
    // Tested after the flattening, which can take the area out of a thin polygon bounded by arcs.
    if (lPOLY::IsDegenerate(&polygon)) {
        return nullptr;
    }
    OFFSET_CONTEXT context;
    context.magnitude = std::abs(h);
    const bool ccw = polygon.Orientation() == 0;
    const std::int32_t s = Growth(polygon, h);
    GroupListPtr result;
    std::int32_t circle[5];
    if (polygon.count == 4 && polygon.IsCircle(circle)) {
        result = OffsetCircle(s, {circle[1], circle[2]}, circle[3]);
    } else if (polygon.count == 4 && polygon.IsAxisRectangle()) {
        result = OffsetAxisRectangle(s, polygon.box, sharpCorners);
    } else {
        if (s < 0) {
            lRECT box = polygon.box;
            box.Inflate(s);
            double m = context.magnitude;
            // Early exit before the costly offset: the box closes up, or the area is no more than
            // that of a square 2m wide. With m = 50 a polygon of area 10000 or less is dropped.
            if (box.minx >= box.maxx || box.miny >= box.maxy ||
                4.0 * m * m >= std::abs(polygon.SignedArea())) {
                return nullptr;
            }
        }
        result = OffsetSimpleOrCrossing(polygon, h, sharpCorners, context);
    }
    if (!IsPolyGroupListEmpty(result.get())) {
        // Gives the result the direction the input had, whichever path made it.
        OrientPolyGroupList(result.get(), ccw ? 1 : 0);
    }
    return result;
}

GroupListPtr OffsetPolyGroup(const lPOLYGROUP& group, std::int32_t d, bool sharpCorners,
                             OFFSET_PROGRESS* progress) {
    const std::int32_t h = d / 2;
    if (h == 0) {
        return GroupListPtr(new lPOLYGROUP(group));
    }
    GroupListPtr copy(new lPOLYGROUP(group));
    OrientPolyGroup(copy.get(), 1);
    // Cleaning may leave too little of the group or upset its directions, so both are settled
    // again before the signs of the offsets depend on them.
    if (CleanPolyGroupEdges(*copy, 1, kGroupCleanDistance)) {
        if (lPOLYGROUP::IsDegenerate(copy.get())) {
            return nullptr;
        }
        ReorientPolyGroup(*copy, 1);
    }
    if (progress != nullptr) {
        (*progress)(nullptr);
    }
    GroupListPtr result;
    // Tried on the whole group, because a ring has to be seen with its hole; below, outline and
    // holes go separately.
    if (OffsetConcentricGroup(h, result, *copy)) {
        return result;
    }
    if (lPOLYGROUP::IsDegenerate(copy.get())) {
        return nullptr;
    }
    // Takes d, not h, since OffsetPolygon does its own halving.
    result = OffsetPolygon(*copy->polys, d, sharpCorners);
    if (!result) {
        return nullptr;
    }
    GroupListPtr holes;
    for (const lPOLY* hole = copy->polys->next; hole != nullptr; hole = hole->next) {
        if (progress != nullptr) {
            (*progress)(nullptr);
        }
        // A skipped hole is not subtracted later, so it ends up filled, even where the offset
        // would have widened it.
        if (IsSliverPolygon(*hole, kHoleSliverWidth, kSliverWords)) {
            continue;
        }
        GroupListPtr piece = OffsetPolygon(*hole, d, sharpCorners);
        if (piece) {
            lPOLYGROUP* last = piece.get();
            while (last->next != nullptr) {
                last = last->next;
            }
            // The old list is released onto the tail before the piece takes its place; assigning
            // first would free the holes gathered so far.
            last->next = holes.release();
            holes = std::move(piece);
        }
    }
    if (holes) {
        // Holes that grow can run into each other or across the outline, so they are cut out as
        // areas rather than attached as holes.
        SubtractUnitedLists(result, holes, false);
    }
    return result;
}

void OffsetPolygonList(GroupListPtr& list, std::int32_t d, bool sharpCorners,
                       OFFSET_PROGRESS* progress) {
    if (d / 2 == 0) {
        return;
    }
    // Results are gathered apart and replace the list at the end, so an exception during the
    // offsets leaves it unchanged. Groups are handled one by one, and those that grow into each
    // other are not united here.
    GroupListPtr offset;
    for (const lPOLYGROUP* g = list.get(); g != nullptr; g = g->next) {
        GroupListPtr piece = OffsetPolyGroup(*g, d, sharpCorners, progress);
        if (!piece) {
            continue;
        }
        lPOLYGROUP* last = piece.get();
        while (last->next != nullptr) {
            last = last->next;
        }
        last->next = offset.release();
        offset = std::move(piece);
    }
    RemoveDegenerateGroups(offset);
    list = std::move(offset);
}

namespace {

// d is the change of width, as OffsetPolygonList takes it.
void OutThenIn(GroupListPtr& list, std::int32_t d, bool sharpCorners, std::uint32_t tolerance) {
    // With d = 20 each edge moves out 10 and back 10, so a notch 16 wide closes on the way out and
    // does not reopen. A negative d shrinks first, which removes thin necks instead.
    OffsetPolygonList(list, d, sharpCorners, nullptr);
    OffsetPolygonList(list, -d, sharpCorners, nullptr);
    SimplifyPolyGroupList(list, tolerance);
}

} // namespace

void OffsetOutThenIn(GroupListPtr& list, std::int32_t d) {
    // Sharp corners let a convex corner return to its place without being rounded on the way.
    OutThenIn(list, d, true, static_cast<std::uint32_t>(std::abs(d)));
}

void SmoothPolygonList(GroupListPtr& list, std::int32_t d) {
    // Steps much finer than d each grow a round corner overlapping all the
    // others within d; repairing those crossings costs far more than their
    // count, so the steps go first. Half of d keeps the result within d.
    const auto tolerance = static_cast<std::uint32_t>(std::abs(d));
    SimplifyPolyGroupList(list, tolerance / 2);
    // Doubled because OutThenIn takes a change of width: with d = 10 the edges move 10 each way,
    // after a first simplification at 5 and before a last one at 10.
    OutThenIn(list, 2 * d, false, tolerance);
}

} // namespace kv
