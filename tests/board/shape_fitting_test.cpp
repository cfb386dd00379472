/*
 * Checks that outlines and custom shapes are recognised as the standard shapes they draw. Contours
 * are made by drawing a standard shape or listing points, then go through FitStandardShape with a
 * tolerance, a rounding step and flags for custom output and rotation. Custom shapes are built
 * from paint and scratch primitives and changed in place by the thermal and standard conversions,
 * so tests copy a shape when they need it again. Results are compared by kind, size, rotation and
 * data.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_fitting.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/dcodes/shape_transforms.hpp"
#include "board/dcodes/thermal_shapes.hpp"
#include "board_fixture.hpp"
#include "foundation/numbers/units.hpp"

#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

// An inch database, whose mil is a whole number of units.
class ShapeFittingTest : public BoardTest {
protected:
    // googletest builds a new fixture object for each test, so this runs before the body and the
    // mil computed at its top is taken with these units in force.
    ShapeFittingTest() { SetDisplayUnits(kUnitsMil); }
};

// The one contour of a standard shape, as a drawn pad would outline it.
lPOLYGROUP ContourOf(const DC_SHAPE& shape) {
    GroupListPtr groups;
    ShapeToPolyGroups(groups, shape, true);
    EXPECT_TRUE(groups && groups->next == nullptr);
    // Returned by value, because groups owns the list and releases it when the function ends.
    return *groups;
}

lPOLYGROUP PolygonContour(const std::vector<lPOINT>& points) {
    lPOLY poly(points.data(), static_cast<std::int32_t>(points.size()));
    return lPOLYGROUP(std::move(poly));
}

// Adds a copy of the hole, so the caller may pass a temporary and keeps its own polygon unchanged.
void AddHole(lPOLYGROUP& group, const lPOLY& hole) {
    auto* copy = new lPOLY(hole);
    // The copy must not carry a chain link over from its source.
    copy->next = nullptr;
    // A hole runs against the direction of its outer contour, so the copy is turned round before
    // it joins the group.
    copy->Reverse();
    group.AddHole(copy);
}

// Builds a custom shape from primitives in the order given. The order matters: a scratch clears
// paint laid down before it, and later paint can fill the gap again.
DC_SHAPE CustomOf(const std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>>& prims) {
    CUSTOM_SHAPE_BUILDER builder("T");
    for (const auto& [primitive, polarity] : prims) {
        builder.AddShapePrimitive(primitive, polarity);
    }
    DC_SHAPE shape;
    EXPECT_TRUE(FinishCustomShape(builder, shape));
    return shape;
}

// Puts kind, sizes, rotation and data into one string, so a single EXPECT_EQ compares them
// together and a failure prints both shapes in readable form.
std::string Describe(const DC_SHAPE& shape) {
    return std::string(1, ShapeKindLetter(shape.kind)) + " " + std::to_string(shape.x) + " " +
           std::to_string(shape.y) + " @" + std::to_string(shape.rotation) + " r" +
           std::to_string(shape.data);
}

} // namespace

// Every standard kind drawn as its contour, turned or not, comes back as
// itself; a turned square comes back as the diamond it draws.
TEST_F(ShapeFittingTest, StandardContoursComeBackAsTheirShapes) {
    const std::int32_t mil = MilsToDbUnits(1);
    // The contour of drawn is fitted with rotate as the last argument, and the result must match
    // expected.
    struct CASE {
        DC_SHAPE drawn;
        bool rotate;
        DC_SHAPE expected;
    };
    DC_SHAPE roundRect;
    MakeRoundedRectShape(roundRect, 60 * mil, 30 * mil, 8 * mil);
    DC_SHAPE turnedRoundRect = roundRect;
    RotateShape(turnedRoundRect, 30);
    DC_SHAPE ring = MakeShape(kShapeRound, 50 * mil, 20 * mil);
    DC_SHAPE squareRing = MakeShape(kShapeSquare, 50 * mil, 20 * mil);
    // A 40 mil square turned by 45 degrees has its corners on the axes, so it equals a diamond as
    // wide as the square's diagonal, about 56.57 mil.
    const std::int32_t diagonal = RoundToInt(std::sqrt(2.0) * 40 * mil);
    // The last two cases draw the same turned square but expect widths from different sources. The
    // second takes twice maxx of the drawn contour, because corners are whole units and twice a
    // rounded half diagonal can differ by a unit from the rounded whole.
    const CASE cases[] = {
        {MakeShape(kShapeRound, 50 * mil, 0), true, MakeShape(kShapeRound, 50 * mil, 0)},
        {MakeShape(kShapeSquare, 40 * mil, 0), false, MakeShape(kShapeSquare, 40 * mil, 0)},
        {MakeShape(kShapeRect, 60 * mil, 20 * mil), true,
         MakeShape(kShapeRect, 60 * mil, 20 * mil)},
        {MakeShape(kShapeRect, 60 * mil, 20 * mil, 30), true,
         MakeShape(kShapeRect, 60 * mil, 20 * mil, 30)},
        {MakeShape(kShapeObround, 60 * mil, 20 * mil), true,
         MakeShape(kShapeObround, 60 * mil, 20 * mil)},
        {MakeShape(kShapeObround, 60 * mil, 20 * mil, 60), true,
         MakeShape(kShapeObround, 60 * mil, 20 * mil, 60)},
        {MakeShape(kShapeOctagon, 50 * mil, 0), true, MakeShape(kShapeOctagon, 50 * mil, 0)},
        {MakeShape(kShapeBullet, 60 * mil, 30 * mil), true,
         MakeShape(kShapeBullet, 60 * mil, 30 * mil)},
        {MakeShape(kShapeBullet, 60 * mil, 30 * mil, 180), false,
         MakeShape(kShapeBullet, 60 * mil, 30 * mil, 180)},
        {roundRect, true, roundRect},
        {turnedRoundRect, true, turnedRoundRect},
        {ring, true, ring},
        {squareRing, true, squareRing},
        // A square at 45 degrees: turned back and renamed with rotate, tried
        // as C, E and D without.
        {MakeShape(kShapeSquare, 40 * mil, 0, 45), true, MakeShape(kShapeDiamond, diagonal, 0)},
        {MakeShape(kShapeSquare, 40 * mil, 0, 45), false,
         MakeShape(kShapeDiamond,
                   ContourOf(MakeShape(kShapeSquare, 40 * mil, 0, 45)).polys->box.maxx * 2, 0)},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(Describe(c.drawn) + (c.rotate ? " rotate" : ""));
        // With a step of 0 the sizes must come back exactly as drawn, as the string comparison
        // below allows no deviation.
        const DC_SHAPE fitted = FitStandardShape(ContourOf(c.drawn), mil, 0, false, c.rotate);
        EXPECT_EQ(Describe(fitted), Describe(c.expected));
    }
}

// Asking for a custom shape rescues the concave contour alone; two holes or an off-centre position
// leave the result undefined either way.
TEST_F(ShapeFittingTest, ContoursThatFitNoStandardShape) {
    const std::int32_t mil = MilsToDbUnits(1);
    const std::int32_t s = 25 * mil;
    lPOLYGROUP twoHoles = ContourOf(MakeShape(kShapeRound, 100 * mil, 0));
    AddHole(twoHoles, lPOLY(-s, 0, 20 * mil));
    AddHole(twoHoles, lPOLY(s, 0, 20 * mil));
    lPOLYGROUP offCentre = ContourOf(MakeShape(kShapeSquare, 40 * mil, 0));
    // Moves the square's box from -20..20 mil to -15..25 mil in x, so it is no longer centred on
    // the origin.
    TranslatePolyChain(&offCentre, {5 * mil, 0});
    // An L: a 50 by 50 mil square without its upper right quarter, its inner corner at the origin.
    const lPOLYGROUP concave = PolygonContour({{-s, -s}, {s, -s}, {s, 0}, {0, 0}, {0, s}, {-s, s}});
    struct CASE {
        const char* name;
        // A reference, so the contours above must stay alive while the table is in use.
        const lPOLYGROUP& contour;
        bool makeCustom;
        int kind;
    };
    const CASE cases[] = {
        {"two holes", twoHoles, false, kShapeUndefined},
        {"two holes, custom asked", twoHoles, true, kShapeUndefined},
        {"off centre", offCentre, false, kShapeUndefined},
        {"off centre, custom asked", offCentre, true, kShapeUndefined},
        {"concave", concave, false, kShapeUndefined},
        {"concave, custom asked", concave, true, kShapeCustom},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const DC_SHAPE fitted = FitStandardShape(c.contour, mil, 5, c.makeCustom, true);
        EXPECT_EQ(fitted.kind, c.kind);
        if (fitted.kind == kShapeCustom) {
            // The custom result has a fixed name and the size of the contour's box: 2 * s = 50 mil
            // each way.
            EXPECT_EQ(GetCustomShapeData(fitted)->name, "<Drawn>");
            EXPECT_EQ(fitted.x, 50 * mil);
            EXPECT_EQ(fitted.y, 50 * mil);
        }
    }
}

TEST_F(ShapeFittingTest, NearShapesAreRoundedToTheStepAndThinHolesIgnored) {
    const std::int32_t mil = MilsToDbUnits(1);
    // A rectangle with one corner pulled out by less than the tolerance.
    const std::int32_t hx = 30 * mil + 2;
    // With hx this gives a full size of 60 mil + 4 by 20 mil - 2 units, slightly off the nominal
    // size.
    const std::int32_t hy = 10 * mil - 1;
    // The third corner lies a third of a mil too far right, within the tolerance of one mil passed
    // below.
    lPOLYGROUP nearRect = PolygonContour({{-hx, -hy}, {hx, -hy}, {hx + mil / 3, hy}, {-hx, hy}});
    DC_SHAPE fitted = FitStandardShape(nearRect, mil, 5, false, true);
    EXPECT_EQ(fitted.kind, kShapeRect);
    EXPECT_EQ(fitted.x % 5, 0);
    EXPECT_EQ(fitted.y % 5, 0);
    // The step moves the size and the pulled corner blurs it, so anything within a mil of nominal
    // passes.
    EXPECT_NEAR(fitted.x, 60 * mil, mil);
    EXPECT_NEAR(fitted.y, 20 * mil, mil);

    // A hole narrower than the tolerance is dropped: the pad is a plain round.
    lPOLYGROUP slit = ContourOf(MakeShape(kShapeRound, 50 * mil, 0));
    // The slit is 20 mil long but about half a mil high, and the tolerance is one mil.
    AddHole(slit, lPOLY(lRECT{-10 * mil, -mil / 4, 10 * mil, mil / 4}));
    EXPECT_EQ(Describe(FitStandardShape(slit, mil, 0, false, false)),
              Describe(MakeShape(kShapeRound, 50 * mil, 0)));
}

TEST_F(ShapeFittingTest, RingsWithStraightSpokesBecomeThermals) {
    const std::int32_t mil = MilsToDbUnits(1);
    const std::int32_t outer = 80 * mil;
    const std::int32_t inner = 60 * mil;
    // Makes a scratch bar from radius 25 to 45 mil. The ring lies between radii 30 and 40 mil, so
    // the bar overshoots both edges by 5 mil and cuts right through.
    const auto spoke = [&](double degrees, std::int32_t width) {
        const double a = degrees * 0.017453292519943295;
        const lPOINT near{RoundToInt(std::cos(a) * 25 * mil), RoundToInt(std::sin(a) * 25 * mil)};
        const lPOINT far{RoundToInt(std::cos(a) * 45 * mil), RoundToInt(std::sin(a) * 45 * mil)};
        return std::pair{LinePrimitive(kPrimFlatLine, width, near, far), kPrimScratch};
    };
    // The discs go in front of the spokes: paint first, then the scratch that opens the middle,
    // then the cuts. The list is taken by value, so inserting leaves the caller's alone.
    const auto ring = [&](std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>> spokes) {
        spokes.insert(spokes.begin(), {{CirclePrimitive(outer, {0, 0}), kPrimPaint},
                                       {CirclePrimitive(inner, {0, 0}), kPrimScratch}});
        return CustomOf(spokes);
    };
    struct CASE {
        const char* name;
        DC_SHAPE shape;
        bool thermal;
        std::int32_t gaps;
        double angle;
    };
    // A thermal needs equal widths and equal steps. Spokes at 10, 130 and 250 degrees are 120
    // apart all round, while 10, 100 and 250 leave steps of 90, 150 and 120. The expected angle is
    // that of the first spoke.
    const CASE cases[] = {
        {"three at 120", ring({spoke(10, 8 * mil), spoke(130, 8 * mil), spoke(250, 8 * mil)}), true,
         3, 10},
        {"four at 90",
         ring({spoke(45, 8 * mil), spoke(135, 8 * mil), spoke(225, 8 * mil), spoke(315, 8 * mil)}),
         true, 4, 45},
        {"widths apart", ring({spoke(10, 8 * mil), spoke(130, 10 * mil), spoke(250, 8 * mil)}),
         false, 0, 0},
        {"uneven steps", ring({spoke(10, 8 * mil), spoke(100, 8 * mil), spoke(250, 8 * mil)}),
         false, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Recognition rewrites its argument on success, so it works on a copy of the const case.
        DC_SHAPE shape = c.shape;
        EXPECT_EQ(RecognizeThermalShape(shape), c.thermal);
        if (c.thermal) {
            const THERMAL_PARAMS params = ThermalParamsFromShape(shape);
            EXPECT_EQ(shape.kind, kShapeThermal);
            EXPECT_EQ(params.outer, outer);
            EXPECT_EQ(params.inner, inner);
            EXPECT_EQ(params.cutWidth, 8 * mil);
            EXPECT_EQ(params.cutCount, c.gaps);
            // Spoke ends were rounded to whole units, so the angle is compared with a small
            // margin.
            EXPECT_NEAR(params.angle, c.angle, 0.01);
        } else {
            // A rejected shape must keep its custom kind.
            EXPECT_EQ(shape.kind, kShapeCustom);
        }
    }
}

// The seam's default: custom shapes that draw a standard shape become it,
// judged at 1/80 of their size unless the tolerance is exact.
TEST_F(ShapeFittingTest, CustomShapesConvertToTheStandardShapeTheyDraw) {
    const std::int32_t mil = MilsToDbUnits(1);
    DC_SHAPE square = MakeShape(kShapeSquare, 40 * mil, 0);
    ASSERT_TRUE(ConvertShapeToCustom(square));
    ConvertCustomShapeToStandard(square, 5 * mil, false, true);
    EXPECT_EQ(Describe(square), Describe(MakeShape(kShapeSquare, 40 * mil, 0)));

    // An octagon is within 5 mil of a round pad but not within 1/80 of its size.
    DC_SHAPE octagon = MakeShape(kShapeOctagon, 400 * mil, 0);
    ASSERT_TRUE(ConvertShapeToCustom(octagon));
    // Conversion replaces the shape in place, so a copy is kept to try both ways of judging from
    // the same start.
    DC_SHAPE exact = octagon;
    // The octagon's corners lie about 216 mil from the centre, its flats 200 mil. The full 40 mil
    // tolerance lets that pass as round; 400 / 80 = 5 mil in the second call does not.
    ConvertCustomShapeToStandard(exact, 40 * mil, true, true);
    EXPECT_EQ(exact.kind, kShapeRound);
    ConvertCustomShapeToStandard(octagon, 40 * mil, false, true);
    EXPECT_EQ(octagon.kind, kShapeOctagon);

    // A triangle matches no standard kind, so with custom output asked for it becomes a custom
    // shape, and converting that to polygons must keep the kind.
    DC_SHAPE drawn = FitStandardShape(
        PolygonContour({{-20 * mil, -20 * mil}, {20 * mil, -20 * mil}, {0, 20 * mil}}), mil, 5,
        true, false);
    ASSERT_EQ(drawn.kind, kShapeCustom);
    ConvertCustomShapeToPolygons(drawn);
    EXPECT_EQ(drawn.kind, kShapeCustom);
}

} // namespace kv
