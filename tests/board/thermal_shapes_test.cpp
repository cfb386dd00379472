/*
 * Checks thermal shapes, which are a ring broken by cuts, from their parameters to their stored
 * image. Raw values are validated and normalised first, then cut records are derived from them,
 * and finally the block is written out as a list of primitives. The shape holds the outer size and
 * cut width, while the owned thermal block holds the inner size, angle, cut count and cut records.
 * Several tests therefore have to look at both.
 */
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board_fixture.hpp"
#include "foundation/containers/little_endian.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/error_codes.hpp"

namespace kv {

namespace {

using ThermalShapesTest = BoardTest;

constexpr std::int32_t kMil = 1000; // the default job: inch at resolution 100

DC_SHAPE RawThermal(std::int32_t outer, std::int32_t cutWidth) {
    DC_SHAPE shape = MakeShape(kShapeRawThermal, outer, cutWidth);
    return shape;
}

TEST_F(ThermalShapesTest, DefaultsCapTheCutWidth) {
    const THERMAL_PARAMS params = ThermalParamsDefault(100 * kMil, 0);
    EXPECT_EQ(params.cutWidth, 15 * kMil);
    EXPECT_EQ(params.inner, 60 * kMil);
    EXPECT_EQ(params.cutCount, 4);
    EXPECT_DOUBLE_EQ(params.angle, 45);
}

TEST_F(ThermalShapesTest, SetThermalDataValidatesWhatItIsGiven) {
    struct Case {
        std::int32_t outer, inner, cut, cuts;
        double angle;
        bool valid;
        std::int32_t wantInner, wantCut;
        double wantAngle;
    };
    // The angle is reduced by the symmetry of the cuts: 100 becomes 10 with four cuts (less 90),
    // -80 with two (less 180), and stays 100 with three. With eight, -30 rises by 90 to 60. Cut
    // counts 0 and 9 and an outer size of 0 are refused.
    const Case cases[] = {
        {1000, 500, 100, 4, 100, true, 500, 100, 10},
        {1000, 500, 100, 2, 100, true, 500, 100, -80},
        {1000, 500, 100, 3, 100, true, 500, 100, 100},
        {1000, 500, 100, 8, -30, true, 500, 100, 60},
        {1000, 500, 100, 9, 0, false, 0, 0, 0},
        {1000, 500, 100, 0, 0, false, 0, 0, 0},
        {0, 500, 100, 4, 0, false, 0, 0, 0},
        // Cut width 0 takes the default, capped at outer - 10.
        {1000, 500, 0, 4, 45, true, 500, 990, 45},
        // Inner equal to outer: outer - 2 cut, else 0.8 outer.
        {1000, 1000, 100, 4, 45, true, 800, 100, 45},
        {1000, 1000, 600, 4, 45, true, 800, 600, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outer << " " << c.inner << " " << c.cut << " x"
                                        << c.cuts << " @" << c.angle);
        DC_SHAPE shape = MakeShape(kShapeRound, c.outer, 0);
        auto block = NewThermalBlock();
        // The angle travels inside the block, because SetThermalData takes no argument for it.
        block->angle = c.angle;
        ASSERT_EQ(SetThermalData(shape, std::move(block), c.inner, c.cut, c.cuts), c.valid);
        // The kind changes even when the data is refused, so a caller has to look at the return
        // value and not at the kind.
        EXPECT_EQ(shape.kind, kShapeThermal);
        if (c.valid) {
            EXPECT_EQ(shape.thermal->inner, c.wantInner);
            EXPECT_EQ(shape.y, c.wantCut);
            EXPECT_DOUBLE_EQ(shape.thermal->angle, c.wantAngle);
        }
    }
}

TEST_F(ThermalShapesTest, CutRecordsRunThroughOrFromTheCentre) {
    DC_SHAPE four;
    MakeThermalShape(four, {1000, 600, 100, 0, 4});
    // With four cuts, opposite ones share a record that runs through the centre, so two records
    // do. Their ends at 530 lie beyond half the outer size, 500, so they cross the whole ring.
    ASSERT_EQ(four.thermal->cutRecords.size(), 2u);
    EXPECT_EQ(four.thermal->cutRecords[0], (THERMAL_CUT{100, {-530, 0}, {530, 0}}));
    EXPECT_EQ(four.thermal->cutRecords[1].start, (lPOINT{0, -530}));

    DC_SHAPE three;
    MakeThermalShape(three, {1000, 600, 100, 90, 3});
    // Three cuts have no opposite partners, so each gets its own record starting at the centre.
    ASSERT_EQ(three.thermal->cutRecords.size(), 3u);
    for (const THERMAL_CUT& cut : three.thermal->cutRecords) {
        EXPECT_EQ(cut.start, (lPOINT{0, 0}));
    }
    EXPECT_EQ(three.thermal->cutRecords[0].end, (lPOINT{0, 530}));
}

TEST_F(ThermalShapesTest, AssignThermalCopiesOrMakesAndReportsInvalidShapes) {
    DC_SHAPE source;
    MakeThermalShape(source, {1000, 600, 100, 30, 3});
    DC_SHAPE copy = MakeShape(kShapeRound, 1000, 100);
    ASSERT_TRUE(AssignThermal(copy, &source, 12));
    EXPECT_EQ(copy.kind, kShapeThermal);
    EXPECT_EQ(*copy.thermal, *source.thermal);
    // The copy needs a block of its own, since each shape owns and frees the one it holds.
    EXPECT_NE(copy.thermal.get(), source.thermal.get());

    DC_SHAPE fresh = RawThermal(1000, 55);
    ASSERT_TRUE(AssignThermal(fresh, nullptr, 0));
    EXPECT_EQ(fresh.kind, kShapeThermal);
    EXPECT_EQ(fresh.thermal->cutCount, 4);
    EXPECT_DOUBLE_EQ(fresh.thermal->angle, 45);
    EXPECT_EQ(fresh.y, 990); // cut width 0: the default, capped
    EXPECT_EQ(TakeErrorCount(), 0);

    struct Case {
        std::int32_t number;
        int error;
    };
    // With a D-code number the error can name the D-code; number 0 means there is none, so the
    // general error is used.
    for (const Case c : {Case{12, kErrInvalidShapeOfDCode}, Case{0, kErrInvalidShape}}) {
        SetLastErrorNumber(kErrNone);
        DC_SHAPE broken = MakeShape(kShapeThermal, 0, 100);
        EXPECT_FALSE(AssignThermal(broken, nullptr, c.number));
        EXPECT_EQ(LastErrorNumber(), c.error);
        // Taking the count also clears it, which is why both rows see 1.
        EXPECT_EQ(TakeErrorCount(), 1);
    }
}

TEST_F(ThermalShapesTest, DescriptionInInches) {
    SetDisplayUnits(kUnitsInch);
    // At 1000 units to the mil, 80 * 1000 units print as 0.08 inch.
    EXPECT_EQ(DescribeThermal({80 * kMil, 60 * kMil, 15 * kMil, 45, 4}),
              "Outer=0.08 Inner=0.06 Cut=0.015 X 4 Angle=45");
}

TEST_F(ThermalShapesTest, ImageHoldsRingAndCutsAsAPrimitiveList) {
    const std::array<std::uint8_t, kThermalImageSize> fresh = ThermalBlockImage(THERMAL_BLOCK{});
    // A fresh block has list length 0, yet its ring and cut slots already carry their tags.
    EXPECT_EQ(LoadLe32(fresh.data() + 16), 0u);
    EXPECT_EQ(LoadLe16(fresh.data() + 28), 0x0501);
    for (std::size_t at = 48; at < kThermalImageSize; at += kParamRecordSize) {
        EXPECT_EQ(LoadLe16(fresh.data() + at), 0x0301) << at;
        EXPECT_EQ(LoadLeI32(fresh.data() + at + 4), 0) << at;
    }

    DC_SHAPE shape;
    MakeThermalShape(shape, {1000, 600, 100, 0, 3});
    const std::array<std::uint8_t, kThermalImageSize> image = ThermalBlockImage(*shape.thermal);
    EXPECT_EQ(LoadLeI32(image.data()), 600);
    EXPECT_EQ(LoadLeI32(image.data() + 4), 3);
    // The length covers a 20-byte ring and three cuts of 24 bytes, 92 in all; the count after it
    // is 1 + 3 = 4.
    EXPECT_EQ(LoadLe32(image.data() + 16), 20u + 24 * 3);
    EXPECT_EQ(LoadLe32(image.data() + 20), 4u);
    EXPECT_EQ(LoadLeI32(image.data() + 32), 1000);
    EXPECT_EQ(LoadLeI32(image.data() + 36), 600);
    // The first cut (along +x) sits highest, the last at offset 48.
    EXPECT_EQ(LoadLe16(image.data() + 96), 0x0300);
    EXPECT_EQ(LoadLeI32(image.data() + 96 + 16), 530);
    EXPECT_EQ(LoadLeI32(image.data() + 48 + 16), shape.thermal->cutRecords[2].end.x);

    // The list proper starts at offset 28, after the header, and the view must span exactly the
    // stored 92 bytes and 4 primitives.
    const PRIMITIVE_VIEW list{std::span<const std::uint8_t>(image).subspan(28, 20 + 24 * 3), 4,
                              kSummaryMixed};
    EXPECT_TRUE(IsPrimitiveListSound(list));
}

} // namespace

} // namespace kv
