/*
 * Checks how shapes become polygon groups and what is derived from them: the shape polygon cache,
 * covered area, identity, turned extents, polygon primitives and the outlines of draws and rout
 * paths. Standard shapes are compared word for word with expected contours, while combined custom
 * shapes are judged by polygon count, box and area. The polygon cache, the recorded progress texts
 * and the geometry services are shared state, so tests fill, clear or restore them around their
 * checks.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_poly_cache.hpp"
#include "board/dcodes/shape_polygons.hpp"
#include "board/elements/draw_outline_groups.hpp"
#include "board/store/board_services.hpp"
#include "board_fixture.hpp"
#include "foundation/reporting/progress.hpp"
#include "geometry/records/poly_lists.hpp"
#include "polygon_checks.hpp"
#include "progress_texts.hpp"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kv {

namespace {

using ShapePolygonsTest = BoardTest;

// In the tables below an arc takes seven words: this mark, the centre, the radius, a direction
// word and the start point. It ends at the point that comes next, or at the first point again. The
// direction word is 3 in the counter-clockwise outer contours and 1 in the clockwise hole.
constexpr std::int32_t A = ARC_MARK;

// Copies the used words of each polygon in chain order, outer contour before holes, so a whole
// group can be compared with a literal table.
std::vector<std::vector<std::int32_t>> ChainWords(const lPOLYGROUP& group) {
    std::vector<std::vector<std::int32_t>> words;
    for (const lPOLY* p = group.polys; p != nullptr; p = p->next) {
        words.emplace_back(p->words, p->words + p->used);
    }
    return words;
}

// Primitives are applied in list order. The name is a parameter because ShapesIdentical compares
// names as well as areas.
DC_SHAPE CustomShape(const std::string& name,
                     const std::vector<std::pair<std::vector<std::uint8_t>, std::uint8_t>>& prims) {
    CUSTOM_SHAPE_BUILDER builder(name);
    for (const auto& [primitive, polarity] : prims) {
        builder.AddShapePrimitive(primitive, polarity);
    }
    DC_SHAPE shape;
    EXPECT_TRUE(FinishCustomShape(builder, shape));
    return shape;
}

TEST_F(ShapePolygonsTest, BuiltInKindsAreDrawnCounterClockwiseAboutTheOrigin) {
    // Each entry of words is one polygon of the group, and inside is the point the cache must
    // offer as lying within the copper.
    struct Case {
        const char* name;
        DC_SHAPE shape;
        std::vector<std::vector<std::int32_t>> words;
        lPOINT inside;
    };
    // Corners are rounded to whole units. For the rectangle at 30 degrees, corner (-50, -20) turns
    // to (-33.3, -42.3) and is stored as (-33, -42). The round with a hole cannot use its centre
    // as the inside point, so it takes 35, halfway between radii 20 and 50.
    const Case cases[] = {
        {"round with hole",
         MakeShape(kShapeRound, 100, 40),
         {{A, 0, 0, 50, 3, 50,  0, A, 0, 0, 50, 3, 0, 50,
           A, 0, 0, 50, 3, -50, 0, A, 0, 0, 50, 3, 0, -50},
          {A, 0, 0, 20, 1, 20,  0, A, 0, 0, 20, 1, 0, -20,
           A, 0, 0, 20, 1, -20, 0, A, 0, 0, 20, 1, 0, 20}},
         {35, 0}},
        {"square", MakeShape(kShapeSquare, 100, 0), {{-50, -50, 50, -50, 50, 50, -50, 50}}, {0, 0}},
        {"rectangle at 30 degrees",
         MakeShape(kShapeRect, 100, 40, 30),
         {{-33, -42, 53, 8, 33, 42, -53, -8}},
         {0, 0}},
        {"horizontal oval",
         MakeShape(kShapeObround, 100, 40),
         {{A, -30, 0, 20, 3, -30, 20,  A, -30, 0, 20, 3, -50, 0, -30, -20,
           A, 30,  0, 20, 3, 30,  -20, A, 30,  0, 20, 3, 50,  0, 30,  20}},
         {0, 0}},
        {"vertical oval",
         MakeShape(kShapeObround, 40, 100),
         {{A, 0, -30, 20, 3, -20, -30, A, 0, -30, 20, 3, 0, -50, 20,  -30,
           A, 0, 30,  20, 3, 20,  30,  A, 0, 30,  20, 3, 0, 50,  -20, 30}},
         {0, 0}},
        {"oval 50 x 50",
         MakeShape(kShapeObround, 50, 50),
         {{A, 0, 0, 25, 3, 25,  0, A, 0, 0, 25, 3, 0, 25,
           A, 0, 0, 25, 3, -25, 0, A, 0, 0, 25, 3, 0, -25}},
         {0, 0}},
        {"diamond", MakeShape(kShapeDiamond, 100, 0), {{0, 50, -50, 0, 0, -50, 50, 0}}, {0, 0}},
        {"octagon",
         MakeShape(kShapeOctagon, 100, 0),
         {{-21, 50, -50, 21, -50, -21, -21, -50, 21, -50, 50, -21, 50, 21, 21, 50}},
         {0, 0}},
    };
    for (const Case& c : cases) {
        // Fatal on failure, because the checks below dereference the polygons this call puts in
        // the cache.
        ASSERT_TRUE(BuildShapePolyCache(c.shape)) << c.name;
        const SHAPE_POLY_CACHE& cache = ShapePolyCache();
        ASSERT_EQ(CountPolyGroups(cache.polys.get()), 1) << c.name;
        EXPECT_EQ(ChainWords(*cache.polys), c.words) << c.name;
        EXPECT_EQ(cache.insidePoint, c.inside) << c.name;
        ExpectWellFormed(cache.polys.get(), c.name);
        // Preparing the shape that was just built must succeed too.
        EXPECT_TRUE(PrepareShapePolyCache(c.shape)) << c.name;
    }
}

TEST_F(ShapePolygonsTest, ShapesWithoutAreaLeaveTheCacheEmpty) {
    // A hole as large as its pad, a rectangle without height and a square of size zero.
    const DC_SHAPE cases[] = {MakeShape(kShapeRound, 100, 100), MakeShape(kShapeRect, 100, 0),
                              MakeShape(kShapeSquare, 0, 0)};
    for (const DC_SHAPE& shape : cases) {
        EXPECT_FALSE(BuildShapePolyCache(shape)) << int{shape.kind};
        // A failed build must leave no polygons behind, so a caller cannot pick up those of an
        // earlier shape.
        EXPECT_EQ(ShapePolyCache().polys, nullptr);
    }
}

TEST_F(ShapePolygonsTest, PaintAndScratchCombineLevelByLevel) {
    const DC_SHAPE ring = CustomShape("RING", {{CirclePrimitive(100, {0, 0}), kPrimPaint},
                                               {CirclePrimitive(40, {0, 0}), kPrimScratch}});
    GroupListPtr groups;
    ShapeToPolyGroups(groups, ring, false);
    ASSERT_EQ(CountPolyGroups(groups.get()), 1);
    // One group of two polygons: the outer contour and its hole.
    EXPECT_EQ(CountPolygonsInList(groups.get()), 2) << Dump(*groups);
    // CirclePrimitive takes diameters, so the radii are 50 and 20 and the area is pi * (2500 -
    // 400), about 6597. The margin allows for curves on whole units.
    EXPECT_NEAR(PolyGroupListArea(groups.get()), std::numbers::pi * (2500 - 400), 40);

    const DC_SHAPE scratchOnly = CustomShape("HOLE", {{CirclePrimitive(40, {0, 0}), kPrimScratch}});
    // The list still holds the ring here, so this also shows that a shape without area resets it
    // to null.
    ShapeToPolyGroups(groups, scratchOnly, false);
    EXPECT_EQ(groups, nullptr);
    EXPECT_FALSE(BuildShapePolyCache(scratchOnly));
}

// ShapeCoversArea must give the same answer as combining the polygons and looking for a result,
// including when paint has no area or is scratched away entirely.
TEST_F(ShapePolygonsTest, CoveredAreaAgreesWithTheCombinedPolygons) {
    struct Case {
        const char* name;
        DC_SHAPE shape;
        bool covers;
    };
    // The flat paint comes first in one covering case, so a search that stopped at the first paint
    // primitive would fail there.
    const Case cases[] = {
        {"two paint halves",
         CustomShape("HALVES", {{RectPrimitive(50, 40, {-25, 0}), kPrimPaint},
                                {RectPrimitive(50, 40, {25, 0}), kPrimPaint}}),
         true},
        {"paint without area",
         CustomShape("FLAT", {{RectPrimitive(0, 40, {0, 0}), kPrimPaint},
                              {RectPrimitive(50, 0, {0, 0}), kPrimPaint}}),
         false},
        {"area after a flat paint",
         CustomShape("LATE", {{RectPrimitive(0, 40, {0, 0}), kPrimPaint},
                              {CirclePrimitive(40, {0, 0}), kPrimPaint}}),
         true},
        {"ring",
         CustomShape("RING", {{CirclePrimitive(100, {0, 0}), kPrimPaint},
                              {CirclePrimitive(40, {0, 0}), kPrimScratch}}),
         true},
        {"paint cleared whole",
         CustomShape("GONE", {{CirclePrimitive(40, {0, 0}), kPrimPaint},
                              {CirclePrimitive(100, {0, 0}), kPrimScratch}}),
         false},
        {"scratch only", CustomShape("HOLE", {{CirclePrimitive(40, {0, 0}), kPrimScratch}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr groups;
        ShapeToPolyGroups(groups, c.shape, false);
        EXPECT_EQ(groups != nullptr, c.covers);
        EXPECT_EQ(ShapeCoversArea(c.shape), c.covers);
    }
}

TEST_F(ShapePolygonsTest, CombiningShowsEachLevelInTheProgressText) {
    // Paint, scratch, paint: the scratch bar cuts the square in two, and the
    // last square fills part of the bar again, joining the halves.
    const DC_SHAPE shape = CustomShape("LEVELS", {{RectPrimitive(100, 100, {0, 0}), kPrimPaint},
                                                  {RectPrimitive(20, 200, {0, 0}), kPrimScratch},
                                                  {RectPrimitive(20, 20, {0, 0}), kPrimPaint}});
    // The record is shared between tests, so texts left by an earlier one must go first.
    RecordedProgressTexts().clear();
    GroupListPtr groups;
    {
        // The reporter lives for this block alone, so it is gone before the recorded texts are
        // compared.
        const PROGRESS_REPORTER reporter(RecordProgressText);
        ShapeToPolyGroups(groups, shape, false);
    }
    const std::vector<std::string> expected{" (2)", " (1)", " scratch polygons (1)", "", ""};
    EXPECT_EQ(RecordedProgressTexts(), expected);
    EXPECT_EQ(CountPolyGroups(groups.get()), 1);
    // 100 * 100 less the 20 * 100 bar gives 8000, and the 20 * 20 square adds 400 back.
    EXPECT_NEAR(PolyGroupListArea(groups.get()), 8400, 1);
}

// The outline stops at the first change of polarity, so the large paint circle must not count.
TEST_F(ShapePolygonsTest, LeadingScratchPrimitivesFormTheirOwnOutline) {
    const DC_SHAPE shape = CustomShape("LEAD", {{RectPrimitive(100, 100, {0, 0}), kPrimScratch},
                                                {RectPrimitive(100, 100, {100, 0}), kPrimScratch},
                                                {CirclePrimitive(1000, {0, 0}), kPrimPaint}});
    GroupListPtr outline;
    ASSERT_TRUE(LeadingPolarityOutline(outline, shape));
    ASSERT_EQ(CountPolyGroups(outline.get()), 1);
    // The squares cover x from -50 to 50 and from 50 to 150 and merge along their common edge.
    // With the circle included the box would reach 500 units each way.
    EXPECT_EQ(PolyGroupListBBox(outline.get()), (lRECT{-50, -50, 150, 50}));
    // A standard round has no leading primitives to outline, so the call reports false.
    EXPECT_FALSE(LeadingPolarityOutline(outline, MakeShape(kShapeRound, 100, 40)));
}

// Two halves equal one whole rectangle, and Pad equals PAD since case is ignored. One unit more
// width or a different name is enough to make shapes differ.
TEST_F(ShapePolygonsTest, CustomShapesAreIdenticalWhenTheyCoverTheSameArea) {
    const DC_SHAPE whole = CustomShape("Pad", {{RectPrimitive(100, 40, {0, 0}), kPrimPaint}});
    const DC_SHAPE halves = CustomShape("PAD", {{RectPrimitive(50, 40, {-25, 0}), kPrimPaint},
                                                {RectPrimitive(50, 40, {25, 0}), kPrimPaint}});
    const DC_SHAPE larger = CustomShape("PAD", {{RectPrimitive(101, 40, {0, 0}), kPrimPaint}});
    const DC_SHAPE renamed = CustomShape("PAD2", {{RectPrimitive(100, 40, {0, 0}), kPrimPaint}});
    EXPECT_EQ(ShapesIdentical(whole, halves), 1);
    EXPECT_EQ(ShapesIdentical(whole, larger), 0);
    EXPECT_EQ(ShapesIdentical(whole, renamed), 0);
}

// At 30 degrees the oval spans 60 * cos 30 + 40 = 92 by 60 * sin 30 + 40 = 70. The rectangle has
// real corners and spans 100 * cos 30 + 40 * sin 30 = 106.6 by 100 * sin 30 + 40 * cos 30 = 84.6.
TEST_F(ShapePolygonsTest, TurnedExtentIsTheBoxOfTheTurnedPolygon) {
    const SHAPE_EXTENT oval = GetShapeExtent(MakeShape(kShapeObround, 100, 40, 30), true);
    EXPECT_NEAR(oval.width, 92, 1);
    EXPECT_NEAR(oval.height, 70, 1);
    const SHAPE_EXTENT rect = GetShapeExtent(MakeShape(kShapeRect, 100, 40, 30), true);
    EXPECT_NEAR(rect.width, 106.6, 1);
    EXPECT_NEAR(rect.height, 84.6, 1);
    // Asked again, the remembered answer.
    EXPECT_EQ(GetShapeExtent(MakeShape(kShapeObround, 100, 40, 30), true).width, oval.width);
    // The lambda is called on the spot to set the rotation on a finished custom shape. A quarter
    // turn swaps 100 by 40 into 40 by 100.
    const SHAPE_EXTENT custom = GetShapeExtent(
        [] {
            DC_SHAPE s = CustomShape("BAR", {{RectPrimitive(100, 40, {0, 0}), kPrimPaint}});
            s.rotation = 90;
            return s;
        }(),
        true);
    EXPECT_EQ(custom.width, 40);
    EXPECT_EQ(custom.height, 100);
}

TEST_F(ShapePolygonsTest, TurnedShapesGivePolygonPrimitives) {
    const SHAPE_PRIMITIVES plain = GetShapePrimitivesRotated(MakeShape(kShapeRect, 100, 40));
    ASSERT_NE(plain.list, nullptr);
    EXPECT_EQ(plain.list->primitiveCount, 1U);
    // Byte 1 of a primitive record holds its type; byte 0 holds the polarity.
    EXPECT_EQ(plain.list->primitives[1], kPrimFlatLine);

    const SHAPE_PRIMITIVES turned = GetShapePrimitivesRotated(MakeShape(kShapeRect, 100, 40, 30));
    ASSERT_NE(turned.list, nullptr);
    ASSERT_EQ(turned.list->primitiveCount, 1U);
    EXPECT_EQ(turned.list->primitives[1], kPrimPolyList);
    // Reading the primitive back must give the same polygon as the cache builds for the turned
    // shape, so neither route may round differently.
    const GroupListPtr back = PrimitiveToPolyGroup(turned.list->primitives);
    ASSERT_TRUE(back);
    ASSERT_TRUE(BuildShapePolyCache(MakeShape(kShapeRect, 100, 40, 30)));
    EXPECT_TRUE(*back == *ShapePolyCache().polys) << Dump(*back);
}

TEST_F(ShapePolygonsTest, DrawOutlines) {
    const END_PTS diagonal{{0, 0}, {1000, 1000}};
    const GroupListPtr swept = MakeDrawOutlineGroup(diagonal, MakeShape(kShapeSquare, 200, 0));
    ASSERT_TRUE(swept);
    // Sweeping a square along a diagonal leaves a hexagon, as one corner at each end falls inside
    // the swept area.
    EXPECT_EQ(swept->polys->count, 6) << Dump(*swept);
    // The square itself plus 200 * 1000 for the travel in x and the same in y: 440000.
    EXPECT_NEAR(PolyGroupArea(swept.get()), 200 * 200 + 2 * 200 * 1000, 1);

    const GroupListPtr trace = MakeDrawOutlineGroup(diagonal, MakeShape(kShapeRound, 200, 0));
    ASSERT_TRUE(trace);
    EXPECT_TRUE(trace->HasArcs()) << Dump(*trace);
    // A band 200 wide and about 1414 long, plus two half circles of radius 100.
    const double stadium = 200 * 1000 * std::numbers::sqrt2 + std::numbers::pi * 100 * 100;
    EXPECT_NEAR(PolyGroupArea(trace.get()), stadium, stadium * 0.005);
    EXPECT_EQ(MakeDrawOutlineGroup(diagonal, MakeShape(kShapeRound, 0, 0)), nullptr);
}

// A rout path whose compensated polygon is an open L of two edges.
class FAKE_ROUT_GEOMETRY : public ElementGeometryServices {
public:
    // Hands out a pointer to this object's own member, so the fake must outlive its use.
    const lPOLY* GetCompensatedPath(const ROUTING_PATH& /*path*/) override { return &path; }
    std::int32_t GetToolDiameter(const ROUTING_PATH& /*path*/) override { return diameter; }

    // The open flag keeps the last point from being joined back to the first, which would turn the
    // L into a triangle.
    lPOLY path = [] {
        const lPOINT points[] = {{0, 0}, {1000, 0}, {1000, 1000}};
        lPOLY poly(points, 3);
        poly.flags |= PF_OPEN;
        return poly;
    }();
    // Tests may change this between calls to try another tool.
    std::int32_t diameter = 100;
};

TEST_F(ShapePolygonsTest, PathOutlinesFollowTheCompensatedPath) {
    FAKE_ROUT_GEOMETRY geometry;
    // The services are held by pointer and geometry is a local, so the test must clear them before
    // it returns.
    SetElementGeometryServices(&geometry);
    const ROUTING_PATH path;
    const GroupListPtr outline = MakePathOutline(path);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->next, nullptr);
    // Half the tool diameter of 100 is added on every side of a path that spans 0 to 1000.
    EXPECT_EQ(outline->polys->box, (lRECT{-50, -50, 1050, 1050}));
    geometry.diameter = 0;
    EXPECT_EQ(MakePathOutline(path), nullptr);
    // Restores the state without services, for which no outline can be made either.
    SetElementGeometryServices(nullptr);
    EXPECT_EQ(MakePathOutline(path), nullptr);
}

} // namespace

} // namespace kv
