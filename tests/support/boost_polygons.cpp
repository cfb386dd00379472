/*
 * Turns the engine's polygons into Boost.Geometry shapes and runs Boost's overlay, buffer and hull
 * algorithms on them. Arcs become chords first, so results agree with the exact shape only within
 * the chord deviation.
 */
#include "boost_polygons.hpp"

#include "chord_points.hpp"

#include <algorithm>
#include <boost/geometry.hpp>
#include <utility>

namespace kv {

double Sagitta(double radius) {
    // The two limits meet at radius 100000: below it the result is 1, and at 1000000 it is 10.
    return std::max(kChordDeviation, radius * kChordRelativeDeviation);
}

BPoly ToBoost(const lPOLY& poly) {
    BPoly out;
    auto& ring = out.outer();
    for (const DPOINT p : ChordPoints(poly, kChordDeviation, kChordRelativeDeviation)) {
        ring.emplace_back(p.x, p.y);
    }
    // ChordPoints leaves the ring open, while this polygon type expects the first point repeated
    // at the end.
    ring.push_back(ring.front());
    return out;
}

BMulti ToBoost(const lPOLYGROUP& g) {
    BPoly outer = ToBoost(*g.polys);
    BMulti m{outer};
    bg::correct(m);
    for (const lPOLY* h = g.polys->next; h != nullptr; h = h->next) {
        BMulti hole{ToBoost(*h)};
        // Each hole is subtracted as a solid polygon of its own, so it is first turned the way
        // Boost expects an outer ring to run.
        bg::correct(hole);
        m = BoostDifference(m, hole);
    }
    return m;
}

BMulti BalancedUnion(std::vector<BMulti> parts) {
    // Each pass halves the list, rounding up: 5 parts become 3, then 2, then 1.
    while (parts.size() > 1) {
        std::vector<BMulti> merged;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            merged.push_back(BoostUnion(parts[i], parts[i + 1]));
        }
        if (parts.size() % 2 == 1) {
            // With an odd count the last part has no partner and moves on unmerged.
            merged.push_back(std::move(parts.back()));
        }
        parts = std::move(merged);
    }
    return parts.empty() ? BMulti{} : std::move(parts.front());
}

BMulti BoostUnion(const BMulti& a, const BMulti& b) {
    BMulti out;
    bg::union_(a, b, out);
    return out;
}

BMulti BoostDifference(const BMulti& a, const BMulti& b) {
    BMulti out;
    bg::difference(a, b, out);
    return out;
}

BMulti BoostIntersection(const BMulti& a, const BMulti& b) {
    BMulti out;
    bg::intersection(a, b, out);
    return out;
}

BMulti BoostSymDifference(const BMulti& a, const BMulti& b) {
    BMulti out;
    bg::sym_difference(a, b, out);
    return out;
}

double BoostBufferArea(const lPOLY& poly, double distance) {
    namespace bs = bg::strategy::buffer;
    constexpr int kPointsPerCircle = 90;
    BMulti input{ToBoost(poly)};
    // Ring direction tells Boost which side is inside, so it has to be right before the buffer.
    bg::correct(input);
    BMulti out;
    bg::buffer(input, out, bs::distance_symmetric<double>(distance), bs::side_straight(),
               bs::join_round(kPointsPerCircle), bs::end_round(kPointsPerCircle),
               bs::point_circle(kPointsPerCircle));
    return bg::area(out);
}

BMulti BoostLineBuffer(const BLine& line, double radius, std::size_t pointsPerCircle,
                       bool roundEnds) {
    namespace bs = bg::strategy::buffer;
    const bs::distance_symmetric<double> distance(radius);
    BMulti out;
    // Round and flat ends are different strategy types, so the choice needs two calls.
    if (roundEnds) {
        bg::buffer(line, out, distance, bs::side_straight(), bs::join_round(pointsPerCircle),
                   bs::end_round(pointsPerCircle), bs::point_circle(pointsPerCircle));
    } else {
        bg::buffer(line, out, distance, bs::side_straight(), bs::join_round(pointsPerCircle),
                   bs::end_flat(), bs::point_circle(pointsPerCircle));
    }
    return out;
}

BMulti BoostMitreBuffer(const BMulti& shape, double d) {
    namespace bs = bg::strategy::buffer;
    BMulti out;
    // buffer demands end and point strategies too, although a polygon has no line ends.
    bg::buffer(shape, out, bs::distance_symmetric<double>(d), bs::side_straight(),
               bs::join_miter(100.0), bs::end_flat(), bs::point_square());
    return out;
}

BPoly BoostConvexHull(const std::vector<lPOINT>& points) {
    bg::model::multi_point<BPoint> cloud;
    for (const lPOINT& p : points) {
        cloud.emplace_back(p.x, p.y);
    }
    BPoly hull;
    bg::convex_hull(cloud, hull);
    return hull;
}

} // namespace kv
