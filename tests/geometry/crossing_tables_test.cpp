#include "geometry/polygon/crossing_tables.hpp"
#include "geometry/polygon/edge_tolerance.hpp"
#include "geometry/records/polygon_text.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace kv {
namespace {

using EDGE_PAIR = std::tuple<const lPOLY*, std::int32_t, const lPOLY*, std::int32_t>;

EDGE_PAIR Unordered(const lPOLY* p, std::int32_t i, const lPOLY* q, std::int32_t j) {
    return p < q ? EDGE_PAIR{p, i, q, j} : EDGE_PAIR{q, j, p, i};
}

std::vector<std::int32_t> EdgeIndices(const lPOLY& poly) {
    std::vector<std::int32_t> indices;
    std::int32_t index = 0;
    do {
        indices.push_back(index);
        index = poly.NextVertex(index);
    } while (index != 0);
    return indices;
}

// Circles, each with quadrilaterals whose first side passes its circle
// within a few units either way (tangent from outside or inside, or just
// cutting it), at every slope, and some well clear: the pairs a cheap test
// must not throw out lie right at its margin.
std::vector<lPOLY> NearTangentShapes(std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<lPOLY> shapes;
    for (int c = 0; c < 6; ++c) {
        const lPOINT centre{static_cast<std::int32_t>(100000 * c),
                            static_cast<std::int32_t>(50000 * (c % 2))};
        const double radius = 2000.0 + 20000.0 * unit(random);
        shapes.emplace_back(centre.x, centre.y, static_cast<std::int32_t>(2 * radius));
        for (int q = 0; q < 24; ++q) {
            const double angle = 2.0 * std::numbers::pi * unit(random);
            const double dx = std::cos(angle);
            const double dy = std::sin(angle);
            // From 8 units inside the ring to 8 outside, and a few far off.
            const double gap = q < 20 ? -8.0 + 16.0 * unit(random) : 50.0 + 500.0 * unit(random);
            const double along = (unit(random) - 0.5) * radius;
            const double length = 50.0 + radius * unit(random);
            const double depth = 50.0 + 2000.0 * unit(random);
            // The first side lies on the tangent at distance radius + gap;
            // outside quads grow away from the centre, inside ones towards it.
            const double side = gap >= 0.0 ? 1.0 : -1.0;
            const auto at = [&](double t, double d) {
                const double r = radius + gap + side * d;
                return lPOINT{
                    static_cast<std::int32_t>(std::lround(centre.x + dx * r - dy * (along + t))),
                    static_cast<std::int32_t>(std::lround(centre.y + dy * r + dx * (along + t)))};
            };
            const double inner = gap >= 0.0 ? depth : std::min(depth, 0.5 * radius);
            const lPOINT points[] = {at(0.0, 0.0), at(length, 0.0), at(length, inner),
                                     at(0.0, inner)};
            shapes.emplace_back(points, 4);
        }
    }
    return shapes;
}

// A layer's tracks whose end caps, arcs with ends at slightly different
// radii, share a pad's place.
std::vector<lPOLY> TracksSharingACap() {
    std::vector<lPOLY> shapes;
    for (const char* text :
         {"(4700000 -2931772)M(4701464 -2935308)(4705000 -2936772)M(4708536 -2935308)(4710000 "
          "-2931772)(4710000 -2831772)M(4708536 -2828236)(4705000 -2826772)M(4701464 "
          "-2828236)(4700000 -2831772)(4700000 -2931772)",
          "(4708535 -2928237)M(4706913 -2927153)(4704999 -2926773)M(4701465 -2928238)(4700000 "
          "-2931772)M(4700381 -2933685)(4701464 -2935308)(4750007 -2983851)M(4751629 "
          "-2984935)(4753543 -2985315)M(4757077 -2983850)(4758542 -2980316)M(4758161 "
          "-2978403)(4757078 -2976780)(4708535 -2928237)"}) {
        shapes.push_back(PolygonFromText(text));
    }
    shapes.emplace_back(4705000, -2931772, 10004);
    return shapes;
}

// The sweep over many polygons finds a crossing for every pair of edges of
// two polygons that the tolerant intersection finds one for, whichever edge
// is asked first, and for no pair it finds none for either way.
TEST(CrossingsAmongPolygons, EveryPairTheTolerantIntersectionFindsIsInTheTable) {
    std::mt19937 random(4127);
    for (std::vector<lPOLY> shapes : {NearTangentShapes(random), TracksSharingACap()}) {
        pkPOLY_D all;
        all.group = new lPOLYGROUP();
        for (auto it = shapes.rbegin(); it != shapes.rend(); ++it) {
            auto* copy = new lPOLY(*it);
            copy->next = all.group->polys;
            all.group->polys = copy;
        }
        std::set<EDGE_PAIR> eitherWay;
        std::set<EDGE_PAIR> bothWays;
        for (const lPOLY* p = all.group->polys; p != nullptr; p = p->next) {
            for (const lPOLY* q = p->next; q != nullptr; q = q->next) {
                for (const std::int32_t i : EdgeIndices(*p)) {
                    for (const std::int32_t j : EdgeIndices(*q)) {
                        const lPOLY_EDGE a = p->GetEdgeUnnormalized(i);
                        const lPOLY_EDGE b = q->GetEdgeUnnormalized(j);
                        const bool ab = IntersectEdgesTol(a, b).Count() > 0;
                        const bool ba = IntersectEdgesTol(b, a).Count() > 0;
                        if (ab || ba) {
                            eitherWay.insert(Unordered(p, i, q, j));
                        }
                        if (ab && ba) {
                            bothWays.insert(Unordered(p, i, q, j));
                        }
                    }
                }
            }
        }
        CROSSING_TABLES tables;
        FindCrossingsAmongPolygons(tables, all);
        std::set<EDGE_PAIR> found;
        for (const CROSSING_REC& r : tables.side[0]) {
            if (r.first.poly != r.second.poly) {
                found.insert(Unordered(r.first.poly, r.first.index, r.second.poly, r.second.index));
            }
        }
        ASSERT_FALSE(bothWays.empty());
        for (const EDGE_PAIR& pair : bothWays) {
            EXPECT_TRUE(found.contains(pair))
                << "edge " << std::get<1>(pair) << " and edge " << std::get<3>(pair);
        }
        for (const EDGE_PAIR& pair : found) {
            EXPECT_TRUE(eitherWay.contains(pair))
                << "edge " << std::get<1>(pair) << " and edge " << std::get<3>(pair);
        }
    }
}

} // namespace
} // namespace kv
