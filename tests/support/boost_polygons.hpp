#pragma once

#include "chord_points.hpp"
#include "geometry/records/poly_group.hpp"

#include <algorithm>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <utility>
#include <vector>

namespace kv {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPoly = bg::model::polygon<BPoint, false>;
using BMulti = bg::model::multi_polygon<BPoly>;

// Chords stay within 1 unit of a small arc and within 1e-5 of the radius of
// a large one, which keeps the oracle's rings short.
constexpr double kChordDeviation = 1.0;
constexpr double kChordRelativeDeviation = 1e-5;

inline double Sagitta(double radius) {
    return std::max(kChordDeviation, radius * kChordRelativeDeviation);
}

inline BPoly ToBoost(const lPOLY& poly) {
    BPoly out;
    auto& ring = out.outer();
    for (const DPOINT p : ChordPoints(poly, kChordDeviation, kChordRelativeDeviation)) {
        ring.emplace_back(p.x, p.y);
    }
    ring.push_back(ring.front());
    return out;
}

inline BMulti ToBoost(const lPOLYGROUP& g) {
    BPoly outer = ToBoost(*g.polys);
    BMulti m{outer};
    bg::correct(m);
    for (const lPOLY* h = g.polys->next; h != nullptr; h = h->next) {
        BMulti hole{ToBoost(*h)};
        bg::correct(hole);
        BMulti diff;
        bg::difference(m, hole, diff);
        m = diff;
    }
    return m;
}

// The union of all parts, pairwise in a balanced tree, so that no single
// merge grows one ring with every step.
inline BMulti BalancedUnion(std::vector<BMulti> parts) {
    while (parts.size() > 1) {
        std::vector<BMulti> merged;
        for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
            BMulti u;
            bg::union_(parts[i], parts[i + 1], u);
            merged.push_back(std::move(u));
        }
        if (parts.size() % 2 == 1) {
            merged.push_back(std::move(parts.back()));
        }
        parts = std::move(merged);
    }
    return parts.empty() ? BMulti{} : std::move(parts.front());
}

// The area of the polygon's region moved out by distance (in when negative),
// joins and ends rounded with 90 points per circle.
inline double BoostBufferArea(const lPOLY& poly, double distance) {
    constexpr int kPointsPerCircle = 90;
    BMulti input{ToBoost(poly)};
    bg::correct(input);
    BMulti out;
    bg::buffer(input, out, bg::strategy::buffer::distance_symmetric<double>(distance),
               bg::strategy::buffer::side_straight(),
               bg::strategy::buffer::join_round(kPointsPerCircle),
               bg::strategy::buffer::end_round(kPointsPerCircle),
               bg::strategy::buffer::point_circle(kPointsPerCircle));
    return bg::area(out);
}

} // namespace kv
