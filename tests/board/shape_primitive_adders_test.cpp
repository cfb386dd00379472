/*
 * Checks the helpers that add line and polygon primitives to a custom shape builder. Each test
 * adds its primitives, finishes the block and reads the records back, then compares bytes, areas
 * and boxes with what was put in. This shows that the polarity passed to a helper replaces any in
 * the source, and that reshaping or shifting a primitive keeps its area.
 */
#include "board/dcodes/shape_primitive_adders.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board_fixture.hpp"
#include "foundation/containers/little_endian.hpp"

#include <vector>

namespace kv {

namespace {

using ShapePrimitiveAddersTest = BoardTest;

// The primitives a builder collected, each as its own record.
std::vector<std::vector<std::uint8_t>> Collected(const CUSTOM_SHAPE_BUILDER& builder) {
    std::vector<std::vector<std::uint8_t>> out;
    const std::unique_ptr<CUSTOM_SHAPE_DATA> data = builder.FinishBlock();
    if (data) {
        // Each record is copied, because the spans point into a block that is destroyed when this
        // function returns.
        EXPECT_TRUE(ForEachPrimitive(ViewOf(*data), [&](std::span<const std::uint8_t> p) {
            out.emplace_back(p.begin(), p.end());
            return true;
        }));
    }
    return out;
}

// Polarity is byte 0 of a record, so this gives the form expected after adding with scratch
// polarity.
std::vector<std::uint8_t> WithScratch(std::vector<std::uint8_t> primitive) {
    primitive[0] = kPrimScratch;
    return primitive;
}

double AreaOf(std::span<const std::uint8_t> primitive) {
    const GroupListPtr group = PrimitiveToPolyGroup(primitive);
    return PolyGroupListArea(group.get());
}

// A flat line wider than long becomes the same rectangle drawn the other way: its length becomes
// the width, and it runs across the old middle by half the old width each way. Round lines stay as
// they are, since their caps would change the area.
TEST_F(ShapePrimitiveAddersTest, FlatLinesWiderThanLongTurnAcross) {
    struct Case {
        PrimitiveType type;
        std::int32_t width;
        lPOINT a, b;
        std::int32_t wantWidth;
        lPOINT wantA, wantB;
    };
    // From (0, 0) to (30, 40) the length is 50 and the middle (15, 20). Half the width of 100
    // across that direction is (40, -30), giving ends (55, -10) and (-25, 50). Equal width and
    // length is left alone, and an odd width of 101 is halved to 50.
    const Case cases[] = {
        {kPrimFlatLine, 4, {0, 0}, {10, 0}, 4, {0, 0}, {10, 0}},
        {kPrimFlatLine, 10, {0, 0}, {10, 0}, 10, {0, 0}, {10, 0}},
        {kPrimFlatLine, 100, {0, 0}, {10, 0}, 10, {5, -50}, {5, 50}},
        {kPrimFlatLine, 100, {0, 0}, {0, 10}, 10, {50, 5}, {-50, 5}},
        {kPrimFlatLine, 100, {0, 0}, {30, 40}, 50, {55, -10}, {-25, 50}},
        {kPrimFlatLine, 101, {-4, 0}, {0, 0}, 4, {-2, -50}, {-2, 50}},
        {kPrimRoundLine, 100, {0, 0}, {10, 0}, 100, {0, 0}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int{c.type} << " w" << c.width << " to " << c.b.x << "," << c.b.y);
        const std::vector<std::uint8_t> line = LinePrimitive(c.type, c.width, c.a, c.b);
        CUSTOM_SHAPE_BUILDER builder;
        AddLinePrimitive(builder, line, kPrimScratch);
        const auto added = Collected(builder);
        ASSERT_EQ(added.size(), 1u);
        EXPECT_EQ(added[0], WithScratch(LinePrimitive(c.type, c.wantWidth, c.wantA, c.wantB)));
        // The fixed margin covers rounded ends: the 101 by 4 line shrinks from 404 to 400.
        EXPECT_NEAR(AreaOf(added[0]), AreaOf(line), 1e-6 * AreaOf(line) + 60);
    }
}

// The caller passes on ownership of the new polygon, here to the group's AddHole.
lPOLY* SquarePolygon(lPOINT corner, std::int32_t size) {
    auto* poly = new lPOLY;
    const std::int32_t x = corner.x;
    const std::int32_t y = corner.y;
    const std::vector<std::int32_t> words{x, y, x + size, y, x + size, y + size, x, y + size};
    poly->SetVertexWords(words, 0);
    poly->RecomputeBBox();
    return poly;
}

TEST_F(ShapePrimitiveAddersTest, PolygonPrimitivesKeepTheirGroupAndPolarity) {
    GroupListPtr group(NewSquareGroup({0, 0}, 100));
    group->AddHole(SquarePolygon({40, 40}, 20));

    CUSTOM_SHAPE_BUILDER builder;
    // Takes the outer polygon by itself, so the record has one polygon and the full area of 10000.
    AddSinglePolygonPrimitive(builder, *group->polys, kPrimScratch);
    AddPolygonPrimitive(builder, *group, kPrimPaint, 0, 0);
    // The offset is subtracted: 30, -20 moves the box from 0, 0 to -30, 20.
    AddPolygonPrimitive(builder, *group, kPrimPaint, 30, -20);
    EXPECT_EQ(builder.Count(), 3u);
    const auto added = Collected(builder);
    ASSERT_EQ(added.size(), 3u);

    struct Want {
        std::uint8_t polarity;
        std::uint32_t polygons;
        double area;
        lRECT box;
    };
    // With the hole of 20 by 20 the area is 10000 - 400 = 9600.
    const Want wants[] = {
        {kPrimScratch, 1, 10000, {0, 0, 100, 100}},
        {kPrimPaint, 2, 9600, {0, 0, 100, 100}},
        {kPrimPaint, 2, 9600, {-30, 20, 70, 120}},
    };
    for (std::size_t i = 0; i < added.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(added[i][0], wants[i].polarity);
        EXPECT_EQ(added[i][1], kPrimPolyList);
        // The polygon count is a 32-bit little-endian number at byte 4 of the record.
        EXPECT_EQ(LoadLe32(added[i].data() + 4), wants[i].polygons);
        EXPECT_DOUBLE_EQ(AreaOf(added[i]), wants[i].area);
        EXPECT_EQ(PrimitiveBox(added[i]), wants[i].box);
    }
    // Shifting applies to the stored record, and the source group must stay where it was.
    EXPECT_EQ(group->polys->box, (lRECT{0, 0, 100, 100}));
}

} // namespace

} // namespace kv
