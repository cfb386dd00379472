/*
 * Finds drill holes whose rims come too close, with a limit that depends on the larger hole of the
 * pair. The centres go into a quadtree, and a window around each hole picks its candidates. The
 * first pass records the nearest offending neighbour by index; the second turns those records into
 * segments and drops repeats. The passes stay separate because a later pair can still replace a
 * recorded neighbour.
 */
#include "checks/engine/hole_spacing.hpp"

#include "checks/engine/violation_collector.hpp"
#include "geometry/search/edge_distance.hpp"
#include "geometry/search/quadtree.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <set>
#include <tuple>

namespace kv {

namespace {

using PAIR_KEY = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t>;

// Ordering the points first gives (p, q) and (q, p) the same key, which both sets below rely on.
PAIR_KEY KeyOf(lPOINT p, lPOINT q) {
    const END_PTS ordered = InPointOrder(p, q);
    return {ordered.start.x, ordered.start.y, ordered.end.x, ordered.end.y};
}

// Rim to rim: the rounded centre distance less both radii (each half the
// diameter, truncated); negative when the holes overlap.
std::int64_t SignedGap(const DRILL_HOLE& a, const DRILL_HOLE& b) {
    // Widening to 64 bits before subtracting keeps an overlap negative instead of letting it wrap.
    // Centres 50 apart with diameters 41 and 60 give 50 - 20 - 30 = 0.
    return std::int64_t{SegmentLengthRounded({a.centre, b.centre})} - a.diameter / 2 -
           b.diameter / 2;
}

std::int64_t Gap(const DRILL_HOLE& a, const DRILL_HOLE& b) {
    return std::max<std::int64_t>(0, SignedGap(a, b));
}

// Where the line from the hole's centre towards the point leaves its rim.
lPOINT RimTowards(const DRILL_HOLE& hole, lPOINT towards) {
    const double dx = static_cast<double>(towards.x) - hole.centre.x;
    const double dy = static_cast<double>(towards.y) - hole.centre.y;
    // The centres must differ, or this divides by zero. For centre (0, 0), diameter 100 and a
    // target at (300, 400), the scale is 50 / 500 = 0.1 and the rim point (30, 40).
    const double scale = (hole.diameter / 2.0) / std::hypot(dx, dy);
    return {static_cast<std::int32_t>(std::lround(hole.centre.x + dx * scale)),
            static_cast<std::int32_t>(std::lround(hole.centre.y + dy * scale))};
}

} // namespace

std::vector<END_PTS> FindHoleSpacingViolations(std::span<const DRILL_HOLE> holes,
                                               const HOLE_SPACING_LIMITS& limits) {
    if (holes.empty()) {
        return {};
    }
    lRECT box = kEmptyRect;
    std::uint32_t largest = 0;
    for (const DRILL_HOLE& hole : holes) {
        box.IncludePoint(hole.centre.x, hole.centre.y);
        largest = std::max(largest, hole.diameter);
    }
    QT1P<std::size_t> tree;
    tree.Reset(box, static_cast<std::int64_t>(holes.size()));
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const lPOINT c = holes[i].centre;
        tree.InsertBoxed(i, {c.x, c.y, c.x, c.y});
    }
    const std::int64_t widest = std::max(limits.spacing, limits.largeSpacing);
    std::vector<std::optional<std::size_t>> nearest(holes.size());
    // An offending gap is below its 32-bit limit, so it always replaces the maximum given for a
    // hole without a neighbour.
    const auto nearestGap = [&](std::size_t i) {
        return nearest[i] ? Gap(holes[i], holes[*nearest[i]])
                          : std::int64_t{std::numeric_limits<std::uint32_t>::max()};
    };
    std::set<PAIR_KEY> judged;
    for (std::size_t h = 0; h < holes.size(); ++h) {
        const DRILL_HOLE& hole = holes[h];
        // Every centre that can lie within the widest limit of this rim
        // (2 x (L + T) alone would miss holes much larger than T).
        const std::int64_t reach =
            std::max<std::int64_t>(2 * (std::int64_t{limits.largeSpacing} + limits.largeDiameter),
                                   widest + (std::int64_t{hole.diameter} + largest) / 2 + 1);
        const auto clampToInt = [](std::int64_t v) {
            return static_cast<std::int32_t>(
                std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max()));
        };
        const lRECT window{clampToInt(hole.centre.x - reach), clampToInt(hole.centre.y - reach),
                           clampToInt(hole.centre.x + reach), clampToInt(hole.centre.y + reach)};
        VisitItemsInBox(tree.root.get(), window, [&](BBNODE<std::size_t>& item) {
            const std::size_t n = item.item;
            if (n == h || !judged.insert(KeyOf(hole.centre, holes[n].centre)).second) {
                return false;
            }
            // With largeDiameter 100, holes of 60 and 99 take the ordinary spacing, while 60 and
            // 100 take largeSpacing. A gap equal to the limit passes.
            const std::uint32_t larger = std::max(hole.diameter, holes[n].diameter);
            const std::int64_t limit =
                larger < limits.largeDiameter ? limits.spacing : limits.largeSpacing;
            const std::int64_t gap = Gap(hole, holes[n]);
            if (gap >= limit) {
                return false;
            }
            // The pair is not judged again from the other side, so both holes are updated here.
            if (gap < nearestGap(h)) {
                nearest[h] = n;
            }
            if (gap < nearestGap(n)) {
                nearest[n] = h;
            }
            return false;
        });
    }
    std::set<PAIR_KEY> reported;
    std::vector<END_PTS> segments;
    for (std::size_t h = 0; h < holes.size(); ++h) {
        if (!nearest[h]) {
            continue;
        }
        const DRILL_HOLE& a = holes[h];
        const DRILL_HOLE& b = holes[*nearest[h]];
        lPOINT p = a.centre;
        lPOINT q = b.centre;
        // A positive gap also guarantees distinct centres, which RimTowards needs.
        if (SignedGap(a, b) > 0) {
            p = RimTowards(a, b.centre);
            q = RimTowards(b, a.centre);
        }
        const END_PTS segment = InPointOrder(p, q);
        // Two holes that are each other's nearest produce the same segment twice. For A, B, C in a
        // row with offending gaps 5 and 3, B and C both give BC, and A gives AB: two segments.
        if (reported.insert(KeyOf(p, q)).second) {
            segments.push_back(segment);
        }
    }
    return segments;
}

} // namespace kv
