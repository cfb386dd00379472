/*
 * Clips polygons, held as rings of doubly linked nodes, to a small raster frame, cleans up clipped
 * rings and fills convex ones. Points are linked into a ring in storage the test owns, the clipper
 * writes its result into a second buffer sized for the worst case, and the resulting ring is
 * either walked back into a list of points or passed on to the filler. A null ring stands for
 * nothing left to draw, so the helpers and tests treat it as an ordinary result.
 */
#include "geometry/raster/bit_raster.hpp"
#include "geometry/raster/convex_ring_fill.hpp"
#include "geometry/raster/raster_clip.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// The points linked into a ring in the given storage.
RASTER_NODE* RingOf(std::vector<RASTER_NODE>& nodes, const std::vector<lPOINT>& points) {
    // Sized before any address is taken, because growing the vector later could move the nodes and
    // leave the links dangling. Calling this again on the same vector therefore ends the life of
    // the ring made before.
    nodes.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // The size is added before 1 is subtracted so that index 0 does not wrap below zero: with
        // 4 points its prev is (0 + 4 - 1) % 4 = 3.
        nodes[i] = {points[i].x, points[i].y, &nodes[(i + 1) % points.size()],
                    &nodes[(i + points.size() - 1) % points.size()]};
    }
    return nodes.data();
}

std::vector<lPOINT> RingPoints(const RASTER_NODE* ring) {
    std::vector<lPOINT> points;
    if (ring == nullptr) {
        return points;
    }
    const RASTER_NODE* node = ring;
    // The body runs before the test because the walk begins and ends on the same node. It finishes
    // only if the next links lead back to the start; the prev links are checked on the way.
    do {
        points.push_back({node->x, node->y});
        EXPECT_EQ(node->next->prev, node);
        node = node->next;
    } while (node != ring);
    return points;
}

struct CLIP_CASE {
    const char* name;
    std::vector<lPOINT> ring;
    std::vector<lPOINT> clipped;
};

TEST(ClipPolygonToRaster, ClipsToTheFrameRoundingCrossingsHalfAwayFromZero) {
    const std::vector<CLIP_CASE> cases{
        {"inside", {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}},
        // The edge (-3, 0)-(2, 5) meets x = 0 at y = 3; (2, 6)-(-3, 1) at 4.
        {"left", {{-3, 0}, {2, 5}, {2, 6}, {-3, 1}}, {{0, 3}, {2, 5}, {2, 6}, {0, 4}}},
        // (-1, 0)-(1, 3) meets x = 0 at y = 1.5: 1.5 below its end (1, 3),
        // rounded away from zero to 2 below, y = 1.
        {"half", {{-1, 0}, {1, 3}, {-1, 3}}, {{0, 1}, {1, 3}, {0, 3}}},
        {"over the frame",
         {{-5, -5}, {20, -5}, {20, 20}, {-5, 20}},
         {{0, 0}, {9, 0}, {9, 9}, {0, 9}}},
        {"wholly outside", {{20, 20}, {30, 20}, {30, 30}}, {}},
        {"left of the frame", {{-9, 1}, {-2, 1}, {-2, 8}}, {}},
    };
    for (const CLIP_CASE& c : cases) {
        BIT_RASTER raster(10, 10);
        RASTER_CONTEXT context(raster, 9, 9);
        std::vector<RASTER_NODE> nodes;
        // The ring returned by the clipper is read after the call, so this buffer has to outlive
        // every use of it.
        std::vector<RASTER_NODE> output(ClippedRingCapacity(c.ring.size()));
        const RASTER_NODE* clipped = ClipPolygonToRaster(context, RingOf(nodes, c.ring), output);
        EXPECT_EQ(RingPoints(clipped), c.clipped) << c.name;
    }
}

TEST(ClipPolygonToRaster, TooSmallAnOutputGivesNoRing) {
    BIT_RASTER raster(10, 10);
    RASTER_CONTEXT context(raster, 9, 9);
    std::vector<RASTER_NODE> nodes;
    // Four points lie inside the frame but only three nodes are on offer. The answer is the same
    // null as for a polygon wholly outside, so a caller cannot tell the two apart by the result.
    std::vector<RASTER_NODE> output(3);
    EXPECT_EQ(ClipPolygonToRaster(context, RingOf(nodes, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}), output),
              nullptr);
}

TEST(CleanClippedRing, DropsRepeatsAndHorizontalRunsCollapsingOnlyWhenAsked) {
    const std::vector<lPOINT> points{{0, 0}, {0, 0}, {5, 0}, {9, 0}, {9, 4},
                                     {9, 4}, {4, 4}, {4, 8}, {0, 8}, {0, 0}};
    std::vector<RASTER_NODE> nodes(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        nodes[i] = {points[i].x, points[i].y, nullptr, nullptr};
    }
    // Copied before the first call, so that the second run starts from unlinked nodes whatever the
    // first one writes into its input.
    std::vector<RASTER_NODE> copy = nodes;
    // (5, 0) is the middle of a horizontal run; (9, 4)-(4, 4) is an edge that
    // the ring passes through on its way up.
    EXPECT_EQ(RingPoints(CleanClippedRing(nodes.data(), nodes.data() + nodes.size(), false)),
              (std::vector<lPOINT>{{0, 0}, {9, 0}, {9, 4}, {4, 4}, {4, 8}, {0, 8}}));
    // Collapsing drops (9, 4), the first end of the horizontal edge at y = 4, and keeps (4, 4).
    // The edges at y = 0 and y = 8 keep both ends, as they are the lowest and highest of the ring.
    EXPECT_EQ(RingPoints(CleanClippedRing(copy.data(), copy.data() + copy.size(), true)),
              (std::vector<lPOINT>{{0, 0}, {9, 0}, {4, 4}, {4, 8}, {0, 8}}));
    std::vector<RASTER_NODE> single{{3, 3, nullptr, nullptr}, {3, 3, nullptr, nullptr}};
    // Repeats of one single point leave no ring at all.
    EXPECT_EQ(CleanClippedRing(single.data(), single.data() + single.size(), true), nullptr);
}

TEST(FillConvexRing, TouchingSpansForASliverAndEdgeExactSpansForABox) {
    BIT_RASTER raster(64, 64);
    RASTER_CONTEXT context(raster, 63, 63);
    std::vector<RASTER_NODE> nodes;
    FillConvexRing(context, RingOf(nodes, {{2, 1}, {60, 12}, {3, 3}}));
    // Spans on neighbouring rows must overlap or at least meet end to end, so the sliver has no
    // break. Row 1 holds 2-5 and row 2 holds 3-10: 3 <= 5 + 1 and 10 >= 2 - 1.
    for (std::int32_t y = 1; y < 12; ++y) {
        const auto below = raster.RowRuns(y);
        const auto above = raster.RowRuns(y + 1);
        // A fatal check, since the lines below index the first run of both rows.
        ASSERT_EQ(below.size(), 1U);
        ASSERT_EQ(above.size(), 1U);
        EXPECT_LE(above[0].first, below[0].second + 1) << y;
        EXPECT_GE(above[0].second, below[0].first - 1) << y;
    }
    EXPECT_EQ(raster.RunText(), "1: 2-5\n2: 3-10\n3: 3-15\n4: 6-20\n5: 13-26\n6: 19-31\n7: 25-36\n"
                                "8: 32-42\n9: 38-47\n10: 44-52\n11: 51-57\n12: 57-60\n");
    // Fills add to what is already set, so the sliver would otherwise mix with the box, which
    // covers rows 2 to 5 with both end rows included.
    raster.Clear();
    FillConvexRing(context, RingOf(nodes, {{4, 2}, {9, 2}, {9, 5}, {4, 5}}));
    EXPECT_EQ(raster.RunText(), "2: 4-9\n3: 4-9\n4: 4-9\n5: 4-9\n");
}

TEST(FillConvexRing, ClippedDiamondOverTheFrameCorner) {
    BIT_RASTER raster(16, 16);
    RASTER_CONTEXT context(raster, 15, 15);
    std::vector<RASTER_NODE> nodes;
    std::vector<RASTER_NODE> output(ClippedRingCapacity(4));
    const RASTER_NODE* ring =
        ClipPolygonToRaster(context, RingOf(nodes, {{0, -10}, {10, 0}, {0, 10}, {-10, 0}}), output);
    ASSERT_NE(ring, nullptr);
    FillConvexRing(context, ring);
    EXPECT_EQ(raster.StraySpans(), 0);
    // The diamond's edge is x + y = 10 in this corner, so row y reaches column 10 - y and the last
    // row is the single pixel at its tip.
    EXPECT_EQ(raster.RunText(), "0: 0-10\n1: 0-9\n2: 0-8\n3: 0-7\n4: 0-6\n5: 0-5\n6: 0-4\n7: 0-3\n"
                                "8: 0-2\n9: 0-1\n10: 0\n");
}

} // namespace

} // namespace kv
