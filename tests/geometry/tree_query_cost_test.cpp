#include "geometry/edge_distance.hpp"
#include "geometry/point_location.hpp"
#include "geometry/rotation.hpp"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <vector>

namespace {

std::atomic<long> g_allocations{0};

} // namespace

// Counts every allocation of this test program. Every plain and nothrow form
// is replaced, so that each allocation is freed by its own family.
void* operator new(std::size_t size) {
    ++g_allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// A convex outline of n vertices on a circle of radius 1e6.
lPOLY ConvexOutline(int n) {
    std::vector<std::int32_t> words;
    for (int i = 0; i < n; ++i) {
        const double a = 2.0 * M_PI * i / n;
        words.push_back(static_cast<std::int32_t>(std::lround(1e6 * std::cos(a))));
        words.push_back(static_cast<std::int32_t>(std::lround(1e6 * std::sin(a))));
    }
    lPOLY poly;
    poly.SetVertexWords(words, 0);
    poly.RecomputeBBox();
    return poly;
}

TEST(TreeQueryCost, QueriesOnABuiltTreeAllocateNothing) {
    const lPOLY outline = ConvexOutline(1000);
    const EDGE_TREE tree(outline);
    const ScopedTransformState saved;
    const long before = g_allocations.load();
    std::int64_t sink = 0;
    for (int i = 0; i < 200; ++i) {
        const std::int32_t x = -900000 + i * 9000;
        sink += LocateInTree(tree, x, 1234, 2);
        sink += tree.ContainsPoint(x, -4321) ? 1 : 0;
        sink += tree.WindingNumber(x, 77);
        sink += static_cast<std::int64_t>(tree.DistanceToPoint(x, 1234));
        sink += tree.NearestBoundaryPoint(x, 999).x;
    }
    EXPECT_EQ(g_allocations.load(), before);
    EXPECT_NE(sink, 0);
}

TEST(TreeQueryCost, PointLocationVisitsLogarithmicallyManyNodes) {
    const int n = 10000;
    const lPOLY outline = ConvexOutline(n);
    const EDGE_TREE tree(outline);
    const double log2n = std::log2(n);
    std::uint32_t worst = 0;
    for (int i = 0; i < 100; ++i) {
        const std::int32_t y = -990000 + i * 19800;
        EXPECT_EQ(LocateInTree(tree, (i % 7) * 1000, y, 2), 1);
        worst = std::max(worst, LocateState().nodesVisited);
    }
    EXPECT_LE(worst, static_cast<std::uint32_t>(8 * log2n));
}

} // namespace
