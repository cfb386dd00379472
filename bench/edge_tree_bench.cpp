// Edge trees of a 100,000-edge outline: the build, a million point locations
// and a million nearest-boundary queries; the crossing test of two
// 100,000-edge polygons that meet at one place and the self-intersection test
// of a simple 100,000-vertex polygon. Beside them, for comparison only, the
// same nearest-edge queries and box queries over 100,000 boxes through
// Boost.Geometry's R-tree.
#include "geometry/polygon/pair_classification.hpp"
#include "geometry/polygon/polygon_probes.hpp"
#include "geometry/primitives/rotation.hpp"
#include "geometry/search/point_location.hpp"
#include "lcg.hpp"

#include <benchmark/benchmark.h>
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/geometries/segment.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

// The R-tree comparison uses these same two sizes, so both sides search the same edges with the
// same number of points.
constexpr int kEdges = 100000;
constexpr int kQueries = 1000000;

// A star-shaped outline of n vertices about (cx, cy): radius 1e6 with a wave.
lPOLY WavyOutline(int n, std::int32_t cx, std::int32_t cy) {
    std::vector<std::int32_t> words;
    words.reserve(2 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        // At 100,000 vertices, neighbours lie at least about 56 units apart (2 pi times 900,000
        // over 100,000), so rounding to whole units cannot merge them.
        const double a = 2.0 * M_PI * i / n;
        // The radius swings between 900,000 and 1,100,000 in 37 waves. Each angle has one radius,
        // which keeps the outline from crossing itself.
        const double r = 1e6 * (1.0 + 0.1 * std::sin(37.0 * a));
        words.push_back(cx + static_cast<std::int32_t>(std::lround(r * std::cos(a))));
        words.push_back(cy + static_cast<std::int32_t>(std::lround(r * std::sin(a))));
    }
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    // The vertices have to be in place before their box is computed.
    poly.RecomputeBBox();
    return poly;
}

std::vector<lPOINT> QueryPoints() {
    std::vector<lPOINT> points;
    Lcg random;
    for (int i = 0; i < kQueries; ++i) {
        // The points cover a square reaching 1,200,000 units each way, a little beyond the
        // outline's 1,100,000. About 55 percent fall inside (an area of 3.16e12 out of 5.76e12),
        // so both inside and outside answers are exercised.
        points.push_back(random.Point(1200000));
    }
    return points;
}

void BM_BuildEdgeTree(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    for (auto _ : state) {
        // The tree is built and destroyed within the iteration, so the time covers both; the
        // outline itself is made before the loop.
        EDGE_TREE tree(outline);
        benchmark::DoNotOptimize(tree.Root());
    }
}
BENCHMARK(BM_BuildEdgeTree)->Unit(benchmark::kMillisecond);

void BM_PointLocation(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    const EDGE_TREE tree(outline);
    const std::vector<lPOINT> points = QueryPoints();
    for (auto _ : state) {
        std::int64_t inside = 0;
        for (const lPOINT p : points) {
            // The results are only added up to keep the calls alive; the sum is not checked.
            inside += LocateInTree(tree, p.x, p.y, 2);
        }
        benchmark::DoNotOptimize(inside);
    }
    // Counting queries as items makes the reported rate queries per second rather than passes over
    // the whole point list.
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_PointLocation)->Unit(benchmark::kMillisecond);

void BM_NearestBoundary(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    const EDGE_TREE tree(outline);
    const std::vector<lPOINT> points = QueryPoints();
    for (auto _ : state) {
        // The sum needs 64 bits: a point near the centre is about 900,000 units from the boundary,
        // and a million such distances come to 9e11.
        std::int64_t sum = 0;
        for (const lPOINT p : points) {
            sum += tree.DistanceToPoint(p.x, p.y);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NearestBoundary)->Unit(benchmark::kMillisecond);

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;
using BPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using BSegment = bg::model::segment<BPoint>;
using BBox = bg::model::box<BPoint>;

void BM_NearestBoundaryRTree(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    std::vector<BSegment> segments;
    // The segments are taken from the same outline's edges, in double coordinates, which hold the
    // 32-bit integers exactly.
    outline.ForEachEdge([&segments](const lPOLY_EDGE& e, std::int32_t) {
        segments.emplace_back(BPoint(e.start.x, e.start.y), BPoint(e.end.x, e.end.y));
    });
    // Building from the whole range lets Boost pack the tree at once instead of inserting segment
    // by segment; a node holds at most 16 entries.
    const bgi::rtree<BSegment, bgi::quadratic<16>> tree(segments);
    const std::vector<lPOINT> points = QueryPoints();
    for (auto _ : state) {
        double sum = 0;
        for (const lPOINT p : points) {
            const BPoint q(p.x, p.y);
            // Asking for one neighbour makes this loop run once per point. The iterator yields the
            // segment and not its distance, so the distance is computed again below.
            for (auto it = tree.qbegin(bgi::nearest(q, 1)); it != tree.qend(); ++it) {
                sum += bg::distance(q, *it);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kQueries);
}
BENCHMARK(BM_NearestBoundaryRTree)->Unit(benchmark::kMillisecond);

constexpr int kBoxes = 100000;
constexpr int kBoxQueries = 20000;

// Small boxes spread over a square of side 2e6, and query boxes a little
// larger than them.
std::vector<lRECT> RandomBoxes(int n, std::int32_t size, std::uint32_t skip) {
    Lcg random;
    // Each skipped draw moves the generator on by one coordinate. Queries use a skip of 7, so that
    // their corners do not simply repeat those of the stored boxes.
    for (std::uint32_t i = 0; i < skip; ++i) {
        random.Coordinate(1);
    }
    std::vector<lRECT> boxes;
    for (int i = 0; i < n; ++i) {
        const lPOINT p = random.Point(1000000);
        // The draw lies between -size and size, so the width runs from 1 to size + 1: with size
        // 2000, a draw of -2000 gives 1 and a draw of 2000 gives 2001. No box is ever empty. Width
        // and height are drawn in separate statements, which fixes the order of the draws.
        const std::int32_t w = 1 + (random.Coordinate(size) + size) / 2;
        const std::int32_t h = 1 + (random.Coordinate(size) + size) / 2;
        boxes.push_back({p.x, p.y, p.x + w, p.y + h});
    }
    return boxes;
}

void BM_BoxQuery(benchmark::State& state) {
    const std::vector<lRECT> boxes = RandomBoxes(kBoxes, 2000, 0);
    QT1P<int> tree;
    lRECT all = kEmptyRect;
    for (const lRECT& b : boxes) {
        all.Include(b);
    }
    // The tree is given the extent of all the boxes before the first insertion, hence the separate
    // pass over them above.
    tree.Reset(all, kBoxes);
    for (int i = 0; i < kBoxes; ++i) {
        tree.InsertBoxed(i, boxes[static_cast<std::size_t>(i)]);
    }
    const std::vector<lRECT> queries = RandomBoxes(kBoxQueries, 6000, 7);
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const lRECT& q : queries) {
            VisitItemsInBox(tree.root.get(), q, [&found](BBNODE<int>& item) {
                // The item's index is added rather than a count, so every hit has to be read.
                found += item.item;
                return false;
            });
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kBoxQueries);
}
BENCHMARK(BM_BoxQuery)->Unit(benchmark::kMillisecond);

void BM_BoxQueryRTree(benchmark::State& state) {
    const std::vector<lRECT> boxes = RandomBoxes(kBoxes, 2000, 0);
    using Value = std::pair<BBox, int>;
    // Each box carries its index, so that the loop below can add the same values as BM_BoxQuery.
    std::vector<Value> values;
    for (int i = 0; i < kBoxes; ++i) {
        const lRECT& b = boxes[static_cast<std::size_t>(i)];
        values.emplace_back(BBox(BPoint(b.minx, b.miny), BPoint(b.maxx, b.maxy)), i);
    }
    const bgi::rtree<Value, bgi::quadratic<16>> tree(values);
    const std::vector<lRECT> queries = RandomBoxes(kBoxQueries, 6000, 7);
    for (auto _ : state) {
        std::int64_t found = 0;
        for (const lRECT& q : queries) {
            const BBox box(BPoint(q.minx, q.miny), BPoint(q.maxx, q.maxy));
            // Query sides average about 3,000 units and box sides about 1,000, so a query meets
            // roughly 0.4 boxes on average (4,000 squared times 100,000 over 4e12). The time is
            // mostly descent through the tree, not the handling of hits.
            for (auto it = tree.qbegin(bgi::intersects(box)); it != tree.qend(); ++it) {
                found += it->second;
            }
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kBoxQueries);
}
BENCHMARK(BM_BoxQueryRTree)->Unit(benchmark::kMillisecond);

void BM_GroupsEdgesCross(benchmark::State& state) {
    // The second outline's leftmost bulge just reaches into the first one.
    GROUP_EDGE_TREES a(lPOLYGROUP(WavyOutline(kEdges, 0, 0)));
    // Both outlines have a bulge at the same height, about y = 46,700. The first reaches x =
    // 1,099,000 and the second comes back to 2,190,000 - 1,099,000 = 1,091,000, so they overlap by
    // only some 8,000 units. Moving the centre beyond about 2,198,000 would separate them.
    GROUP_EDGE_TREES b(lPOLYGROUP(WavyOutline(kEdges, 2190000, 0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(GroupsEdgesCross(&a, &b));
    }
}
BENCHMARK(BM_GroupsEdgesCross)->Unit(benchmark::kMillisecond);

void BM_PolySelfIntersects(benchmark::State& state) {
    const lPOLY outline = WavyOutline(kEdges, 0, 0);
    for (auto _ : state) {
        // A simple outline has no crossing at which the test could stop early. The polygon is
        // passed as it is, so any search structure the test needs is part of the time.
        benchmark::DoNotOptimize(PolySelfIntersects(outline, 0));
    }
}
BENCHMARK(BM_PolySelfIntersects)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace kv
