#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "view/overlays/poly_path_painting.hpp"
#include "view/render/pixel_surface.hpp"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kv::view {
namespace {

constexpr std::uint32_t kPen = 0xFFFFFF;
constexpr std::int32_t kSize = 100;

bool Set(const PIXEL_SURFACE& surface, std::int32_t x, std::int32_t y) {
    return surface.Pixel(x, y) != 0;
}

int SetCount(const PIXEL_SURFACE& surface) {
    int count = 0;
    for (const std::uint32_t p : surface.Pixels()) {
        count += p != 0 ? 1 : 0;
    }
    return count;
}

// Whether the clear pixels reached from the point include the surface's
// border: an outline around the point with a gap lets the walk out.
bool EscapesFrom(const PIXEL_SURFACE& surface, std::int32_t x0, std::int32_t y0) {
    std::vector<bool> seen(static_cast<std::size_t>(kSize * kSize));
    std::vector<lPOINT> todo{{x0, y0}};
    while (!todo.empty()) {
        const lPOINT p = todo.back();
        todo.pop_back();
        if (p.x < 0 || p.y < 0 || p.x >= kSize || p.y >= kSize) {
            return true;
        }
        const auto at = static_cast<std::size_t>(p.y * kSize + p.x);
        if (seen[at] || Set(surface, p.x, p.y)) {
            continue;
        }
        seen[at] = true;
        todo.insert(todo.end(), {{p.x + 1, p.y}, {p.x - 1, p.y}, {p.x, p.y + 1}, {p.x, p.y - 1}});
    }
    return false;
}

// The half disc above (board) the line through the centre: a
// counter-clockwise arc from the right end to the left, then straight back.
lPOLY UpperHalfDisc(lPOINT centre, std::int32_t r) {
    const std::int32_t words[] = {ARC_MARK,     centre.x, centre.y,     r,       AF_ARC | AF_CCW,
                                  centre.x + r, centre.y, centre.x - r, centre.y};
    lPOLY poly;
    poly.SetVertexWords(words, 2);
    poly.flags |= PF_ARCS;
    poly.RecomputeBBox();
    return poly;
}

class PolyPathPaintingTest : public ::testing::Test {
protected:
    PolyPathPaintingTest() { surface.FillBackground(0); }

    PIXEL_SURFACE surface{kSize, kSize};
};

// A board circle (four quarter arcs) taken to the screen's pixels paints a
// closed round outline: every pixel of it within a pixel of the radius, the
// centre shut in; painted again, it is gone.
TEST_F(PolyPathPaintingTest, AFullCircleArcPaintsAClosedCircleThatASecondPaintErases) {
    VIEW_STATE view;
    view.centre = {50, 50};
    view.centrePixel = {50, 50};
    const lPOLYGROUP board(lPOLY(50, 50, 60));
    const GroupListPtr circle = GroupListToPixels(&board, view);
    const PATH_PAINT paint{surface, kPen, true};
    PaintPolyGroup(*circle, paint, false);
    for (std::int32_t y = 0; y < kSize; ++y) {
        for (std::int32_t x = 0; x < kSize; ++x) {
            if (Set(surface, x, y)) {
                EXPECT_NEAR(std::hypot(x - 50, y - 50), 30.0, 1.0) << x << "," << y;
            }
        }
    }
    EXPECT_TRUE(Set(surface, 80, 50) && Set(surface, 20, 50) && Set(surface, 50, 20) &&
                Set(surface, 50, 80));
    EXPECT_FALSE(EscapesFrom(surface, 50, 50));
    // Far more than 64 chords' worth of corners: the ring is pixel-round.
    EXPECT_GT(SetCount(surface), 150);
    PaintPolyGroup(*circle, paint, false);
    EXPECT_EQ(SetCount(surface), 0);
}

// A counter-clockwise arc on the board bulges upwards on the screen, whose
// y axis runs down (mirrored), outlined or filled; an unmirrored target
// takes the arc as drawn.
TEST_F(PolyPathPaintingTest, AMirroredTargetShowsTheArcsAsTheBoardHasThem) {
    const lPOLYGROUP half(UpperHalfDisc({50, 50}, 30));
    PaintPolyGroup(half, {surface, kPen, true}, false);
    EXPECT_TRUE(Set(surface, 50, 20));
    EXPECT_FALSE(Set(surface, 50, 80));
    EXPECT_FALSE(EscapesFrom(surface, 50, 40));

    surface.FillBackground(0);
    PaintPolyGroup(half, {surface, kPen, true}, true);
    EXPECT_TRUE(Set(surface, 50, 30));
    EXPECT_FALSE(Set(surface, 50, 60));
    EXPECT_NEAR(SetCount(surface), 3.14159 * 30 * 30 / 2, 60);

    surface.FillBackground(0);
    PaintPolyGroup(half, {surface, kPen, false}, false);
    EXPECT_TRUE(Set(surface, 50, 80));
    EXPECT_FALSE(Set(surface, 50, 20));
}

// An open polygon's path has no edge back to its start; as a group's
// figure it is closed all the same. A group with a hole fills the ring only.
TEST_F(PolyPathPaintingTest, OpenPolygonsCloseOnlyAsFiguresAndHolesStayClear) {
    const lPOINT points[] = {{10, 10}, {90, 10}, {90, 90}};
    lPOLY open(points, 3);
    open.flags |= PF_OPEN;
    const std::vector<lPOINT> path = PolygonPathPixels(open, true, false);
    EXPECT_EQ(path.back(), (lPOINT{90, 90}));
    PaintPolyPath(open, {surface, kPen, true});
    EXPECT_FALSE(Set(surface, 50, 50));
    EXPECT_TRUE(Set(surface, 90, 50));

    surface.FillBackground(0);
    PaintPolyGroup(lPOLYGROUP(open), {surface, kPen, true}, false);
    EXPECT_TRUE(Set(surface, 50, 50));

    surface.FillBackground(0);
    lPOLYGROUP ring(lPOLY(lRECT{10, 10, 90, 90}));
    ring.AddHole(new lPOLY(lRECT{30, 30, 70, 70}));
    PaintPolyGroup(ring, {surface, kPen, true}, true);
    EXPECT_TRUE(Set(surface, 20, 50));
    EXPECT_FALSE(Set(surface, 50, 50));
    EXPECT_EQ(SetCount(surface), 80 * 80 - 40 * 40);
}

} // namespace
} // namespace kv::view
