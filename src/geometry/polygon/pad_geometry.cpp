/*
 * Answers size, containment and distance questions about single pads. Simple ones are settled by
 * arithmetic on the centre and size, the others by turning the pad into a polygon or a one-polygon
 * group with edge trees. Those trees are built afresh in each call that needs them, so repeated
 * queries on one pad pay for them each time. Every kind up to 2 is treated as round, with the
 * width as its diameter, and higher kinds are treated as rectangles in the arithmetic.
 */
#include "geometry/polygon/pad_geometry.hpp"

#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/quadratic.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "geometry/search/edge_distance.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace kv {

namespace {

// Kind 1 is the round kind whose cover test goes by size alone.
constexpr std::int32_t kSizedRoundPad = 1;

bool IsRoundPad(const SIMPLE_PAD& pad) {
    return pad.kind <= 2;
}

// The root of t^2 + (w + h) t - w h f = 0 with the sign of f and, for a
// shrink, the smaller magnitude; nothing when there is no real root.
bool RectangleGrowth(const SIMPLE_PAD& pad, double f, double& growth) {
    // The equation is (w + t)(h + t) = (1 + f) w h. For a 100 by 100 pad and f = 0.21 the roots
    // are 10 and -210, and 10 gives 110 x 110 = 12100. For f = -0.19 they are -10 and -190; the
    // second would make the sides negative. Doubles keep the product w h from overflowing.
    const double w = pad.width;
    const double h = pad.height;
    std::array<double, 2> roots{};
    if (!SolveQuadratic(1.0, w + h, -w * h * f, roots)) {
        return false;
    }
    growth = f > 0 ? std::max(roots[0], roots[1])
                   : (std::abs(roots[0]) < std::abs(roots[1]) ? roots[0] : roots[1]);
    return true;
}

} // namespace

lRECT PadBox(const SIMPLE_PAD& pad) {
    // A width of 5 centred on x = 10 spans 8 to 13: the odd unit falls on the upper side.
    const std::int32_t minx = pad.x - pad.width / 2;
    const std::int32_t miny = pad.y - pad.height / 2;
    return {minx, miny, minx + pad.width, miny + pad.height};
}

bool PadContainsPoint(const SIMPLE_PAD& pad, std::int32_t x, std::int32_t y) {
    if (!PadBox(pad).ContainsPoint({x, y})) {
        return false;
    }
    if (!IsRoundPad(pad)) {
        return true;
    }
    // The halving truncates, so a diameter of 5 reaches 2 units from the centre.
    const std::uint32_t radius = static_cast<std::uint32_t>(pad.width) / 2;
    return lPOINT{pad.x, pad.y}.DistanceTo(x, y) <= radius;
}

std::int32_t ScalePadArea(SIMPLE_PAD& pad, double f) {
    if (f == 0 || std::isnan(f) || 1 + f <= 0) {
        return 0;
    }
    if (IsRoundPad(pad)) {
        // Area grows with the square of the diameter: 100 with f = 0.21 becomes 110. Rounding
        // makes the new area approximate.
        const std::int32_t d = RoundToInt(std::sqrt(1 + f) * pad.width);
        pad.width = d;
        pad.height = d;
        return d;
    }
    double growth = 0;
    if (!RectangleGrowth(pad, f, growth)) {
        return 0;
    }
    const std::int32_t t = RoundToInt(growth);
    pad.width += t;
    pad.height += t;
    return t;
}

bool PadCoveredBy(const SIMPLE_PAD& pad, const SIMPLE_PAD& other) {
    if (!PadBox(pad).IsInside(PadBox(other))) {
        return false;
    }
    // With the box already known to be inside, the sizes decide. Identical pads need the
    // tie-break, since otherwise neither would count as covered by the other.
    if (pad.kind == kSizedRoundPad) {
        if (other.kind == kSizedRoundPad && pad.width == other.width &&
            pad.height == other.height) {
            // Any fixed order of the two records will do; std::less is total.
            return std::less<const SIMPLE_PAD*>{}(&pad, &other);
        }
        return PointLess({pad.width, pad.height}, {other.width, other.height});
    }
    const lPOLY inner(pad);
    const lPOLY outer(other);
    if (lPOLY::IsDegenerate(&inner) || lPOLY::IsDegenerate(&outer)) {
        return false;
    }
    return PolygonInsidePolygon(outer, inner);
}

bool PadsOverlap(const SIMPLE_PAD& pad, const SIMPLE_PAD& other) {
    return PolygonsOverlap(lPOLY(pad), lPOLY(other));
}

std::unique_ptr<pkPOLY_D> PadToEdgeTrees(const SIMPLE_PAD& pad) {
    auto trees = std::make_unique<pkPOLY_D>();
    trees->Reset(new lPOLYGROUP(lPOLY(pad)));
    return trees;
}

bool PadSegmentCrossesBoundary(const SIMPLE_PAD& pad, const END_PTS& segment) {
    const std::unique_ptr<pkPOLY_D> trees = PadToEdgeTrees(pad);
    const lPOINT a = segment.start;
    const lPOINT b = segment.end;
    if (trees->ContainsPointStrictly(a.x, a.y)) {
        return !trees->ContainsPoint(b.x, b.y);
    }
    if (trees->ContainsPointStrictly(b.x, b.y)) {
        return !trees->ContainsPoint(a.x, a.y);
    }
    return false;
}

bool PadHasOneEndInside(const SIMPLE_PAD& pad, const END_PTS& segment) {
    const std::unique_ptr<pkPOLY_D> trees = PadToEdgeTrees(pad);
    return trees->ContainsPointStrictly(segment.start.x, segment.start.y) !=
           trees->ContainsPointStrictly(segment.end.x, segment.end.y);
}

END_PTS PadClosestPoints(const SIMPLE_PAD& pad, const SIMPLE_PAD& other) {
    const std::unique_ptr<pkPOLY_D> a = PadToEdgeTrees(pad);
    const std::unique_ptr<pkPOLY_D> b = PadToEdgeTrees(other);
    // The distance itself is not used; the search leaves its best pair behind, so it must be read
    // before another search runs.
    GroupToGroupDistance(*a, *b);
    return SearchBestPair();
}

std::uint32_t MaxDeviationFromBox(const lPOLY& poly) {
    const lRECT& box = poly.box;
    std::int64_t deviation = 0;
    poly.ForEachVertex([&](lPOINT v) {
        // A vertex counts by its nearest side: in a box from 0 to 100, (30, 10) lies 10 inward.
        const std::int64_t inward =
            std::min({std::int64_t{v.x} - box.minx, std::int64_t{box.maxx} - v.x,
                      std::int64_t{v.y} - box.miny, std::int64_t{box.maxy} - v.y});
        deviation = std::max(deviation, inward);
    });
    // A square with cut corners has all its vertices on the box's sides, so only the corner
    // distances show that it strays.
    for (const lPOINT corner : {lPOINT{box.minx, box.miny}, lPOINT{box.maxx, box.miny},
                                lPOINT{box.maxx, box.maxy}, lPOINT{box.minx, box.maxy}}) {
        deviation = std::max<std::int64_t>(deviation, poly.DistanceToBoundary(corner.x, corner.y));
    }
    return static_cast<std::uint32_t>(std::min<std::int64_t>(deviation, 0xFFFFFFFF));
}

} // namespace kv
