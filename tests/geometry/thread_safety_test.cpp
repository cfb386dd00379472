#include "geometry/polygon/poly_boolean.hpp"
#include "geometry/search/group_trees.hpp"
#include "geometry/search/point_location.hpp"
#include "poly_test_shapes.hpp"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <latch>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace kv {

namespace {

constexpr int kBoundary = 2;
constexpr int kPasses = 12;

// Pairs that overlap in different ways: frames with holes, circles (arcs)
// and rectangles, each thread with its own seed and place.
struct WORKLOAD {
    std::vector<std::pair<lPOLYGROUP, lPOLYGROUP>> pairs;
    double angle = 0.0;
};

lPOLYGROUP RandomShape(std::mt19937& rng, lPOINT at) {
    const auto pick = [&](std::int32_t lo, std::int32_t hi) {
        return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng);
    };
    const std::int32_t x = at.x + pick(0, 3000);
    const std::int32_t y = at.y + pick(0, 3000);
    switch (pick(0, 2)) {
    case 0:
        return lPOLYGROUP(lPOLY(x + 2000, y + 2000, pick(1500, 4000)));
    case 1: {
        lPOLYGROUP frame(BoxPoly(x, y, x + 5000, y + 5000));
        frame.AddHole(new lPOLY(BoxPoly(x + 1000, y + 1000, x + pick(2000, 4000), y + 4000)));
        return frame;
    }
    default:
        return lPOLYGROUP(BoxPoly(x, y, x + pick(1000, 6000), y + pick(1000, 6000)));
    }
}

WORKLOAD MakeWorkload(unsigned seed, lPOINT at, double angle) {
    std::mt19937 rng(seed);
    WORKLOAD work;
    work.angle = angle;
    for (int i = 0; i < 12; ++i) {
        lPOLYGROUP a = RandomShape(rng, at);
        lPOLYGROUP b = RandomShape(rng, at);
        work.pairs.emplace_back(std::move(a), std::move(b));
    }
    return work;
}

void AppendWords(const lPOLYGROUP& g, std::vector<std::int64_t>& trace) {
    for (const lPOLY* p = g.polys; p != nullptr; p = p->next) {
        trace.push_back(p->used);
        trace.insert(trace.end(), p->words, p->words + p->used);
    }
}

// Everything the unions and the location walks answer, in order: a rotated
// copy of A united with B, then the winding number, the boundary it lies on
// and the nearest boundary point for a grid of points over the union.
std::vector<std::int64_t> RunWorkload(const WORKLOAD& work) {
    std::vector<std::int64_t> trace;
    for (const auto& [a, b] : work.pairs) {
        lPOLYGROUP united(a);
        united.Rotate(work.angle);
        trace.push_back(static_cast<std::int64_t>(UnionTwoGroups(united, b)));
        AppendWords(united, trace);
        GROUP_EDGE_TREES trees(united);
        const lRECT box = united.polys->box;
        for (std::int32_t i = 0; i <= 8; ++i) {
            for (std::int32_t j = 0; j <= 8; ++j) {
                const double x = box.minx + (box.maxx - box.minx) * i / 8.0 + 0.25;
                const double y = box.miny + (box.maxy - box.miny) * j / 8.0;
                trace.push_back(LocateInGroup(trees, x, y, kBoundary));
                trace.push_back(LocateInOutline());
                const lPOINT nearest = NearestPointOnGroupBoundary(
                    trees, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
                trace.push_back(nearest.x);
                trace.push_back(nearest.y);
            }
        }
    }
    return trace;
}

// The index of the first difference; the shorter length when one is a prefix.
std::size_t FirstDifference(const std::vector<std::int64_t>& a,
                            const std::vector<std::int64_t>& b) {
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// The engine's per-thread state lets two threads unite and locate at once
// and get what each gets alone.
TEST(GeometryThreads, TwoThreadsUniteAndLocateAsEachDoesAlone) {
    const WORKLOAD works[2] = {MakeWorkload(11, {0, 0}, 30.0),
                               MakeWorkload(29, {-20000, 7000}, 135.0)};
    const std::vector<std::int64_t> expected[2] = {RunWorkload(works[0]), RunWorkload(works[1])};
    ASSERT_NE(expected[0], expected[1]);

    std::vector<std::int64_t> seen[2][kPasses];
    std::latch start(2);
    const auto worker = [&](int k) {
        start.arrive_and_wait();
        for (auto& pass : seen[k]) {
            pass = RunWorkload(works[k]);
        }
    };
    std::thread first(worker, 0);
    std::thread second(worker, 1);
    first.join();
    second.join();

    for (int k = 0; k < 2; ++k) {
        for (int pass = 0; pass < kPasses; ++pass) {
            const std::vector<std::int64_t>& got = seen[k][pass];
            EXPECT_TRUE(got == expected[k])
                << "thread " << k << ", pass " << pass << ": first difference at word "
                << FirstDifference(got, expected[k]) << " of " << expected[k].size();
        }
    }
}

} // namespace

} // namespace kv
