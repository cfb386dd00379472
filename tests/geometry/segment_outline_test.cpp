/*
 * Checks the rectangle drawn around a straight segment of a given width: the order and rounding of
 * its corners, the mapping of those corners, and a polygon built from the outline. The box starts
 * inverted and is set by MapCorners from the corners as the callback leaves them.
 */
#include "geometry/primitives/segment_outline.hpp"
#include "geometry/records/poly_record.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

TEST(SegmentOutline, CornersOfFlatEndedDraws) {
    struct Case {
        const char* name;
        END_PTS segment;
        std::uint32_t width;
        std::vector<lPOINT> corners;
    };
    // Corners run from the left of the start to the left of the end, then back along the right
    // side. Half of width 11 is 5.5 and rounds outwards to 6, so that rectangle is 12 wide.
    const Case cases[] = {
        {"horizontal", {{0, 0}, {100, 0}}, 10, {{0, 5}, {100, 5}, {100, -5}, {0, -5}}},
        {"45 degrees", {{0, 0}, {10, 10}}, 10, {{-4, 4}, {6, 14}, {14, 6}, {4, -4}}},
        {"leftward", {{100, 0}, {0, 0}}, 10, {{100, -5}, {0, -5}, {0, 5}, {100, 5}}},
        {"upward", {{0, 0}, {0, 100}}, 11, {{-6, 0}, {-6, 100}, {6, 100}, {6, 0}}},
    };
    for (const Case& c : cases) {
        const SEGMENT_OUTLINE o = SegmentRectangleCorners(c.segment, c.width);
        EXPECT_EQ((std::vector<lPOINT>{o.c0, o.c1, o.c2, o.c3}), c.corners) << c.name;
        EXPECT_TRUE(o.box.IsInverted()) << c.name;
    }
}

TEST(SegmentOutline, MappedCornersFromLastToFirst) {
    SEGMENT_OUTLINE o = SegmentRectangleCorners({{0, 0}, {100, 0}}, 10);
    std::vector<lPOINT> order;
    o.MapCorners([&order](lPOINT& p) {
        order.push_back(p);
        p = p + lPOINT{1000, 0};
    });
    EXPECT_EQ(order, (std::vector<lPOINT>{{0, -5}, {100, -5}, {100, 5}, {0, 5}}));
    EXPECT_EQ(o.box, (lRECT{1000, -5, 1100, 5}));

    const lPOLY poly(SegmentRectangleCorners({{0, 0}, {100, 0}}, 10));
    EXPECT_EQ(poly.count, 4);
    EXPECT_EQ(poly.box, (lRECT{0, -5, 100, 5}));
}

} // namespace
} // namespace kv
