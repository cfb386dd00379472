/*
 * Builds the rectangle that a straight segment of a given width covers, lets callers map its
 * corners, and turns it into a polygon. SegmentRectangleCorners leaves the box empty; MapCorners
 * replaces the corners in place and fills the box from the results, so a second call maps corners
 * already mapped.
 */
#include "geometry/primitives/segment_outline.hpp"

#include "foundation/numbers/numeric.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_record.hpp"

#include <array>
#include <cmath>
#include <cstdlib>

namespace kv {

void SEGMENT_OUTLINE::MapCorners(const std::function<void(lPOINT&)>& fn) {
    // Reset first, otherwise the box would still include the corners of an earlier call.
    box = kEmptyRect;
    for (lPOINT* corner : {&c3, &c2, &c1, &c0}) {
        fn(*corner);
        box.IncludePoint(corner->x, corner->y);
    }
}

SEGMENT_OUTLINE SegmentRectangleCorners(const END_PTS& segment, std::uint32_t w) {
    const std::int64_t dx = std::llabs(std::int64_t{segment.end.x} - segment.start.x);
    const std::int64_t dy = std::llabs(std::int64_t{segment.end.y} - segment.start.y);
    lPOINT across{0, 0};
    if (dx != dy) {
        lPOINT along{static_cast<std::int32_t>(dx), static_cast<std::int32_t>(dy)};
        along.ScaleToLength(w, true);
        // Swapping the two parts turns the scaled direction by a quarter turn; the signs are put
        // in with the offset below.
        across = {along.y, along.x};
    } else {
        // The diagonal is exact only when both halves are the same.
        const std::int32_t side = RoundToInt(static_cast<double>(w) / std::sqrt(2.0));
        across = {side, side};
    }
    const lPOINT half =
        HalfSize(static_cast<std::uint32_t>(across.x), static_cast<std::uint32_t>(across.y));
    // The signs place c0 and c1 to the left of the direction of travel, c2 and c3 to the right.
    // For (0, 0) to (10, 0) and width 4 the offset is (0, 2), so c0 is (0, 2) and c3 is (0, -2).
    const lPOINT offset{segment.end.y > segment.start.y ? -half.x : half.x,
                        segment.end.x < segment.start.x ? -half.y : half.y};
    SEGMENT_OUTLINE out;
    out.c0 = segment.start + offset;
    out.c1 = segment.end + offset;
    out.c2 = segment.end - offset;
    out.c3 = segment.start - offset;
    return out;
}

namespace {

std::array<lPOINT, 4> CornersOf(const SEGMENT_OUTLINE& outline) {
    return {outline.c0, outline.c1, outline.c2, outline.c3};
}

} // namespace

lPOLY::lPOLY(const SEGMENT_OUTLINE& outline) : lPOLY(CornersOf(outline).data(), 4) {}

} // namespace kv
