/*
 * Builds solder-stencil openings from small pad patterns and checks the polygons, bounding boxes,
 * areas and exception texts that come back. A test fills a model or an options record with
 * landings and dimension texts, calls a builder, and compares the result with coordinates worked
 * out by hand in millimetres. Pair tests go through one fixture that owns the D-code and tool
 * tables, and a derived fixture does the same for four-sided components. The database units must
 * be set before a length is converted, and a D-code must be in the table before a model that names
 * it is built.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "generate/stencil/component_apertures.hpp"
#include "generate/stencil/pair_shapes.hpp"
#include "generate/stencil/shape_description.hpp"
#include "generate/stencil/stencil_model.hpp"
#include "generate/stencil/windows_apertures.hpp"
#include "geometry/primitives/point_ops.hpp"
#include "geometry/records/poly_record.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kv {
namespace {

// A metric database: mm(1) database units to the millimetre.
class StencilShapesTest : public UnitsTest {
protected:
    void SetUp() override { Use(kUnitsMm, 1000); }

    // Reads the conversion factor of the units currently in force, so it means something only
    // after SetUp has run. Expected values negate the rounded result, as in -mm(0.4), which keeps
    // both sides of a shape exactly symmetrical.
    static std::int32_t mm(double v) { return RoundToInt(v * UnitsToDatabaseFactor(kUnitsMm)); }

    // Two pads of the size, the second `distance` to the right (or above).
    static STENCIL_MODEL Pair(StencilKind kind, double w, double h, double distance,
                              bool vertical = false) {
        // The first pad sits at the origin, so the coordinates of the first opening can be read
        // directly as offsets from the pad's centre. Both landings share one shape, hence equal
        // sizes.
        STENCIL_MODEL model(kind);
        const DC_SHAPE pad = MakeShape(kShapeRect, mm(w), mm(h));
        model.pattern.landings.emplace_back(lPOINT{0, 0}, pad, nullptr);
        const lPOINT second = vertical ? lPOINT{0, mm(distance)} : lPOINT{mm(distance), 0};
        model.pattern.landings.emplace_back(second, pad, nullptr);
        return model;
    }

    // Hands the builder the fixture's own tables, so a test that uses a D-code registers it in
    // dcodes_ first. Refusals come out as exceptions, which ThrownText turns into text.
    GroupListPtr Build(STENCIL_MODEL& model) { return BuildPairShape(model, {dcodes_, tools_}); }

    DCODE_TABLE dcodes_;
    NC_TOOL_TABLE tools_{};
};

// Takes the start point of each edge, which gives every corner of a closed outline once. Sorting
// drops the starting corner and the direction of travel, so two outlines compare equal when they
// have the same corners.
std::vector<lPOINT> Vertices(const lPOLY& poly) {
    std::vector<lPOINT> points;
    poly.ForEachEdge(
        [&](const lPOLY_EDGE& edge, std::int32_t) { points.push_back(edge.StartPoint()); });
    std::sort(points.begin(), points.end(), PointLess);
    return points;
}

std::vector<lPOINT> Sorted(std::vector<lPOINT> points) {
    std::sort(points.begin(), points.end(), PointLess);
    return points;
}

// Returns copies of the edges, so the result may outlive the polygon. One caller passes a polygon
// from a temporary group list that is gone by the next statement.
std::vector<lPOLY_EDGE> Arcs(const lPOLY& poly) {
    std::vector<lPOLY_EDGE> arcs;
    poly.ForEachEdge([&](const lPOLY_EDGE& edge, std::int32_t) {
        if (edge.IsArc()) {
            arcs.push_back(edge);
        }
    });
    return arcs;
}

// Catches QXT_EXCEPTION alone; another exception type goes on to the test framework. The "no
// error" result keeps a run that did not throw apart from one that threw with an empty text, a
// case the component refusals rely on.
std::string ThrownText(const std::function<void()>& run) {
    try {
        run();
    } catch (const QXT_EXCEPTION& e) {
        return e.Text();
    }
    return "no error";
}

TEST_F(StencilShapesTest, PairOpeningsFollowTheirVertexLists) {
    // 1.0 x 0.6 mm pads: hw 0.5, hh 0.3; nose 0.2 (hn 0.1).
    struct Case {
        const char* name;
        StencilKind kind;
        bool split;
        // Corners of the opening at the origin, with the nose pointing towards +x, where the other
        // pad lies. Their order is free because both sides are sorted before comparing.
        std::vector<lPOINT> first;
    };
    const std::int32_t a = mm(0.5);
    const std::int32_t b = mm(0.3);
    const std::int32_t n = mm(0.1);
    // Homebase: the shoulder runs 0.6 from the outer end, so the taper starts at -0.5 + 0.6 = 0.1.
    // Inverted: the notch bottom is at 0.5 - 0.3 = 0.2, and feet of 0.1 reach from y 0.3 down to
    // 0.2 and stay flat from x 0.5 back to 0.4. The V form has the same depth, but its notch ends
    // in the single point (0.2, 0).
    const std::vector<Case> cases{
        {"homebase, shoulder 0.6",
         kStencilHomebase,
         false,
         {{-a, b}, {mm(0.1), b}, {a, n}, {a, -n}, {mm(0.1), -b}, {-a, -b}}},
        {"inverted, depth 0.3, feet 0.1",
         kStencilInvertedHomebase,
         false,
         {{-a, b},
          {a, b},
          {a, mm(0.2)},
          {mm(0.4), mm(0.2)},
          {mm(0.2), n},
          {mm(0.2), -n},
          {mm(0.4), -mm(0.2)},
          {a, -mm(0.2)},
          {a, -b},
          {-a, -b}}},
        {"V, depth 0.3, feet 0.1",
         kStencilHomebaseV,
         false,
         {{-a, b}, {a, b}, {a, mm(0.2)}, {mm(0.2), 0}, {a, -mm(0.2)}, {a, -b}, {-a, -b}}},
    };
    for (const Case& c : cases) {
        STENCIL_MODEL model = Pair(c.kind, 1.0, 0.6, 2.0);
        // One set of texts serves all three kinds: homebase reads the first two (nose, shoulder),
        // while the inverted form reads the last three (nose, depth, feet) and the V form only
        // depth and feet.
        model.dimensions = {"0.2mm", "0.6mm", "0.2mm", "0.3mm", "0.1mm"};
        const GroupListPtr shape = Build(model);
        // Stops the test on a wrong count, since the lines below dereference both the first group
        // and its successor.
        ASSERT_EQ(CountPolyGroups(shape.get()), 2) << c.name;
        EXPECT_EQ(Vertices(*shape->polys), Sorted(c.first)) << c.name;
        // The second opening is the mirror image at the other pad, noses
        // facing in.
        std::vector<lPOINT> mirrored;
        for (const lPOINT p : c.first) {
            // Mirrors about x = 1.0, halfway between the pads: the nose corner at 0.5 lands on 1.5
            // and the outer end at -0.5 on 2.5.
            mirrored.push_back({mm(2.0) - p.x, p.y});
        }
        EXPECT_EQ(Vertices(*shape->next->polys), Sorted(mirrored)) << c.name;
        ASSERT_NE(model.singleShape, nullptr) << c.name;
        // Compares the polygons by value. No shift is needed because the first landing is at the
        // origin.
        EXPECT_EQ(*model.singleShape->polys, *shape->polys) << c.name;
    }
}

TEST_F(StencilShapesTest, PairVariants) {
    // Arcs are stored as the circle through three rounded points.
    const std::int32_t kFitTolerance = mm(0.0001);
    const std::int32_t a = mm(0.5);
    const std::int32_t b = mm(0.3);
    {
        // Split: two polygons per pad, the nose strip of 0.2 mm left out.
        STENCIL_MODEL model = Pair(kStencilHomebase, 1.0, 0.6, 2.0);
        model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
        model.split = true;
        const GroupListPtr shape = Build(model);
        ASSERT_EQ(CountPolyGroups(shape.get()), 4);
        // Relies on the list order: the upper half of a split pad comes directly before its lower
        // half. The upper one ends at y 0.1 and the lower one starts at -0.1, which leaves the 0.2
        // strip.
        EXPECT_EQ(shape->polys->box.miny - shape->next->polys->box.maxy, mm(0.2));
    }
    {
        // A long taper (0.4 long, 0.2 high): the arc touches the top edge at
        // the shoulder's end, radius (0.16 + 0.04) / 0.4.
        STENCIL_MODEL model = Pair(kStencilHomebase, 1.0, 0.6, 2.0);
        model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
        model.rounded = true;
        const GroupListPtr shape = Build(model);
        const std::vector<lPOLY_EDGE> arcs = Arcs(*shape->polys);
        ASSERT_FALSE(arcs.empty());
        // The centre lies one radius below the top edge, at 0.3 - 0.5 = -0.2, directly under the
        // shoulder's end at x 0.1. The lower arc is its mirror image with the centre at +0.2,
        // hence the absolute value.
        for (const lPOLY_EDGE& arc : arcs) {
            EXPECT_NEAR(arc.radius, mm(0.5), kFitTolerance);
            EXPECT_NEAR(arc.centre.x, mm(0.1), kFitTolerance);
            EXPECT_NEAR(std::abs(arc.centre.y), mm(0.2), kFitTolerance);
        }
        // Because the arcs touch the top and bottom edges without crossing them, rounding must
        // leave the bounding box equal to the pad.
        EXPECT_EQ(shape->polys->box, (lRECT{-a, -b, a, b}));
    }
    {
        // A high taper (0.1 long, 0.2 high): tangent to the nose instead,
        // radius (0.01 + 0.04) / 0.2 about (0.5 - 0.25, +-0.1).
        STENCIL_MODEL model = Pair(kStencilHomebase, 1.0, 0.6, 2.0);
        // A shoulder of 0.9 starts the taper at -0.5 + 0.9 = 0.4, leaving 0.1 of length for a drop
        // from 0.3 to 0.1. Being higher than long is what selects the arc tangent to the nose.
        model.dimensions = {"0.2mm", "0.9mm", "", "", ""};
        model.rounded = true;
        const std::vector<lPOLY_EDGE> arcs = Arcs(*Build(model)->polys);
        ASSERT_FALSE(arcs.empty());
        for (const lPOLY_EDGE& arc : arcs) {
            EXPECT_NEAR(arc.radius, mm(0.25), kFitTolerance);
            EXPECT_NEAR(arc.centre.x, mm(0.25), kFitTolerance);
            EXPECT_NEAR(std::abs(arc.centre.y), mm(0.1), kFitTolerance);
        }
    }
    {
        // Rounded inverted: one outline with round feet and a notch that
        // reaches 0.3 in from the inner end.
        STENCIL_MODEL model = Pair(kStencilInvertedHomebase, 1.0, 0.6, 2.0);
        model.dimensions = {"", "", "0.2mm", "0.3mm", "0.2mm"};
        model.rounded = true;
        const GroupListPtr shape = Build(model);
        ASSERT_EQ(CountPolyGroups(shape.get()), 2);
        EXPECT_FALSE(Arcs(*shape->polys).empty());
        // The three probes pin down the outline: x 0.15 is just short of the notch bottom at 0.2,
        // x 0.25 is inside the notch, and (0.45, 0.2) lies on the centre line of a foot spanning y
        // 0.1 to 0.3.
        EXPECT_TRUE(shape->ContainsPoint(mm(0.15), 0));
        EXPECT_FALSE(shape->ContainsPoint(mm(0.25), 0));
        EXPECT_TRUE(shape->ContainsPoint(mm(0.45), mm(0.2)));
        // Rounded and simple: one arc from foot to foot through the notch
        // bottom; the nose is not used.
        model.simple = true;
        // At 5 mm the nose is far larger than the 0.6 mm pad height, so a builder that still read
        // it could not give the expected notch.
        model.dimensions[kInvertedNose] = "5mm";
        const GroupListPtr simple = Build(model);
        EXPECT_FALSE(Arcs(*simple->polys).empty());
        EXPECT_TRUE(simple->ContainsPoint(mm(0.15), 0));
        EXPECT_FALSE(simple->ContainsPoint(mm(0.25), 0));
        // Rounded and split: two feet with round ends, no notch.
        model.simple = false;
        // The flags stay on the model between builds, so simple has to be switched off before
        // split is tried. Two feet on each of two pads make the four groups.
        model.split = true;
        model.dimensions[kInvertedNose] = "0.2mm";
        EXPECT_EQ(CountPolyGroups(Build(model).get()), 4);
    }
    {
        // Facing out: the nose points away from the other pad.
        STENCIL_MODEL model = Pair(kStencilHomebase, 1.0, 0.6, 2.0);
        model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
        model.options.facingOut = true;
        const GroupListPtr shape = Build(model);
        // With the nose facing in, the half height at x 0.45 would be 0.3 - 0.2 * 0.35 / 0.4 =
        // 0.125, and a point at y 0.28 would be outside. Facing out swaps the two ends, so this
        // point is covered and its mirror image is not.
        EXPECT_TRUE(shape->ContainsPoint(mm(0.45), mm(0.28)));
        EXPECT_FALSE(shape->ContainsPoint(-mm(0.45), mm(0.28)));
    }
    {
        // A vertical pair is built along x and turned a quarter.
        STENCIL_MODEL model = Pair(kStencilHomebase, 0.6, 1.0, 2.0, true);
        model.dimensions = {"0.2mm", "0.6mm", "", "", ""};
        const GroupListPtr shape = Build(model);
        // The pad's 1.0 mm side lies along the pair's direction, so after the turn the long half
        // size a belongs to y and the short half size b to x.
        EXPECT_EQ(shape->polys->box, (lRECT{-b, -a, b, a}));
        EXPECT_EQ(shape->next->polys->box, (lRECT{-b, mm(2.0) - a, b, mm(2.0) + a}));
    }
}

TEST_F(StencilShapesTest, ReduceExpandSizesAndMovesTheOpening) {
    // The 0.3 mm size is meant to be overridden: the expected boxes follow the pad, so only the
    // D-code's square form matters here.
    dcodes_.GetOrAddDCode(10)->shape = MakeShape(kShapeSquare, mm(0.3), 0);
    // Returns the box of the first opening by value, as the group list built inside is freed on
    // return. A percentage applies to the size along its own axis: -10% on both ends of 1.0
    // removes 0.2, and on both ends of 0.5 it removes 0.1.
    const auto firstBox = [&](double w, double h, std::array<std::string, 4> reduceExpand) {
        STENCIL_MODEL model = Pair(kStencilCustomPair, w, h, 3.0);
        model.dcode = 10;
        model.options.reduceExpand = reduceExpand;
        return Build(model)->polys->box;
    };
    // A square D-code takes the pad's size.
    EXPECT_EQ(firstBox(1.2, 0.8, {}), (lRECT{-mm(0.6), -mm(0.4), mm(0.6), mm(0.4)}));
    // -10 % on every side of 1.0 x 0.5: 0.8 x 0.4, centred.
    EXPECT_EQ(firstBox(1.0, 0.5, {"-10%", "-10%", "-10%", "-10%"}),
              (lRECT{-mm(0.4), -mm(0.2), mm(0.4), mm(0.2)}));
    // Outward +0.1 mm alone: 1.1 x 0.5, moved 0.05 away from the other pad.
    EXPECT_EQ(firstBox(1.0, 0.5, {"0.1mm", "", "", ""}),
              (lRECT{-mm(0.6), -mm(0.25), mm(0.5), mm(0.25)}));
}

TEST_F(StencilShapesTest, PairRefusals) {
    CUSTOM_SHAPE_BUILDER builder("LAND");
    const std::vector<lPOINT> triangle{{-mm(0.2), -mm(0.1)}, {mm(0.2), -mm(0.1)}, {0, mm(0.2)}};
    builder.AddShapePrimitive(VertexPrimitive(triangle), kPrimPaint);
    // D11 must hold a finished custom shape before the cases run, because the last one refers to
    // it. D7 is left out of the table on purpose of its own case.
    ASSERT_TRUE(FinishCustomShape(builder, dcodes_.GetOrAddDCode(11)->shape));
    struct Case {
        StencilKind kind;
        std::array<std::string, 5> dimensions;
        std::uint32_t dcode;
        bool rounded;
        std::string outward;
        std::string text;
    };
    // Most cases sit on a limit of the 1.0 x 0.6 pad: a nose of 0.6 equals its height, a shoulder
    // of 1.0 its length, and two feet of 0.3 fill its height. In the rounded case, feet 0.2 high
    // have an end radius of 0.1, equal to the notch depth. An outward change of -2 mm exceeds the
    // whole length.
    const std::vector<Case> cases{
        {kStencilHomebase, {"0.6mm", "0.2mm", "", "", ""}, 0, false, "", "Invalid nose dimension"},
        {kStencilHomebase,
         {"0.2mm", "1mm", "", "", ""},
         0,
         false,
         "",
         "Invalid shoulder dimension"},
        {kStencilInvertedHomebase,
         {"", "", "0.2mm", "0.3mm", "0.3mm"},
         0,
         false,
         "",
         "Invalid stencil dimensions"},
        {kStencilInvertedHomebase,
         {"", "", "0.2mm", "0.1mm", "0.2mm"},
         0,
         true,
         "",
         "Invalid stencil dimensions"},
        {kStencilHomebase,
         {"0.2mm", "0.6mm", "", "", ""},
         0,
         false,
         "-2mm",
         "Invalid stencil dimensions"},
        {kStencilCustomPair, {}, 7, false, "", "D7 is undefined"},
        {kStencilCustomPair,
         {},
         11,
         false,
         "-0.1mm",
         "Asymmetrical reduce/expand not supported for custom shapes (M)"},
    };
    for (const Case& c : cases) {
        STENCIL_MODEL model = Pair(c.kind, 1.0, 0.6, 2.0);
        model.dimensions = c.dimensions;
        model.dcode = c.dcode;
        model.rounded = c.rounded;
        // Sets one side and leaves the other three empty, which is what makes the change
        // asymmetrical for the custom shape.
        model.options.reduceExpand[kExpandLeft] = c.outward;
        EXPECT_EQ(ThrownText([&] { Build(model); }), c.text) << c.text;
    }
    // A V homebase does not use the nose.
    STENCIL_MODEL v = Pair(kStencilHomebaseV, 1.0, 0.6, 2.0);
    // A 9 mm nose would not fit this pad, so the build succeeds only if that entry is ignored.
    v.dimensions = {"", "", "9mm", "0.3mm", "0.1mm"};
    EXPECT_EQ(ThrownText([&] { Build(v); }), "no error");
}

TEST_F(StencilShapesTest, DimensionTexts) {
    // Accepted forms include a sign, a comma as decimal separator, a number starting with the
    // separator, a missing unit and one space before the unit.
    for (const char* good :
         {"10mil", "-0.2mm", "5%", "12.5 mil", "+3", "-10.0 mil", ",5mm", ".5", "2 inch", "1cm"}) {
        EXPECT_TRUE(IsValidDimensionText(good)) << good;
    }
    // Rejected forms cover a missing number, a trailing separator, outer spaces, a second
    // separator or sign, text after the unit, a capitalised unit and unknown units.
    for (const char* bad : {"", "mil", "5.", " 5mil", "5mil ", "1.2.3mm", "5 mil x", "5 Mil",
                            "5 micron", "--3", "5 furlong"}) {
        EXPECT_FALSE(IsValidDimensionText(bad)) << bad;
    }
    // The second argument is the base for percentages, so 10% of 2 mm is 0.2 mm; an absolute
    // length ignores it. Blank text counts as zero.
    EXPECT_EQ(DimensionValue("10%", mm(2)), mm(0.2));
    EXPECT_EQ(DimensionValue("0.1mm", mm(2)), mm(0.1));
    EXPECT_EQ(DimensionValue("  ", mm(2)), 0);
}

TEST_F(StencilShapesTest, WindowsCutAPadIntoEqualOpenings) {
    STENCIL_OPTIONS options;
    options.numX = 2;
    options.numY = 2;
    options.gap = mm(0.2);
    const DC_SHAPE pad = MakeShape(kShapeSquare, mm(2), 0);
    const std::optional<WINDOWS_APERTURE> grid = BuildWindowsAperture(options, pad);
    ASSERT_TRUE(grid.has_value());
    ASSERT_EQ(CountPolyGroups(grid->openings.get()), 4);
    for (const lPOLYGROUP* g = grid->openings.get(); g != nullptr; g = g->next) {
        const lRECT& box = g->polys->box;
        // Two windows and one 0.2 gap share the 2 mm side, so each window is (2 - 0.2) / 2 = 0.9
        // wide. The same holds vertically.
        EXPECT_EQ(box.maxx - box.minx, mm(0.9));
        EXPECT_EQ(box.maxy - box.miny, mm(0.9));
        EXPECT_TRUE(g->polys->IsAxisRectangle());
    }
    // One window each way copies the outline; a reduction trims it and moves
    // it by the offset.
    options.numX = 1;
    options.numY = 1;
    options.reduceExpand = {"-0.2mm", "", "", ""};
    const std::optional<WINDOWS_APERTURE> whole = BuildWindowsAperture(options, pad);
    ASSERT_TRUE(whole.has_value());
    ASSERT_EQ(CountPolyGroups(whole->openings.get()), 1);
    // Taking 0.2 off the left leaves a width of 1.8 whose centre has moved 0.1 to the right. The
    // opening itself stays centred on the origin, from -0.9 to 0.9, and only the offset puts it in
    // place.
    EXPECT_EQ(whole->offset, (lPOINT{mm(0.1), 0}));
    const lRECT placed = whole->openings->polys->box.Translated(whole->offset);
    EXPECT_EQ(placed, (lRECT{-mm(0.8), -mm(1), mm(1), mm(1)}));
    // A reduction that leaves nothing skips the pad.
    options.reduceExpand = {"-1.5mm", "-1.5mm", "", ""};
    // Taking 1.5 from both ends of a 2 mm side gives -1 mm, reported as an empty optional instead
    // of an exception.
    EXPECT_FALSE(BuildWindowsAperture(options, pad).has_value());
}

TEST_F(StencilShapesTest, DiagonalWindows) {
    STENCIL_OPTIONS options;
    options.numX = 3;
    options.numY = 3;
    options.gap = mm(0.1);
    options.diagonal = true;
    const DC_SHAPE pad = MakeShape(kShapeSquare, mm(3), 0);
    // Changes the shared options before each build, so the calls differ in the mode alone. The
    // check inside is an EXPECT because gtest's ASSERT macros cannot be used in a function that
    // returns a value; a failed build yields 0.0.
    const auto area = [&](StencilDiagonalMode mode) {
        options.diagonalMode = mode;
        const std::optional<WINDOWS_APERTURE> cut = BuildWindowsAperture(options, pad);
        EXPECT_TRUE(cut.has_value());
        return cut ? PolyGroupListArea(cut->openings.get()) : 0.0;
    };
    // Area of the uncut 3 x 3 mm pad. Starting with 9.0 keeps the whole product in floating point,
    // away from integer overflow.
    const double full = 9.0 * mm(1) * mm(1);
    const double ascending = area(kDiagonalAscending);
    const double descending = area(kDiagonalDescending);
    const double both = area(kDiagonalCrossHatch);
    EXPECT_LT(ascending, full);
    // On a square pad the two directions are mirror images, so their areas may differ by rounding
    // only. Cross hatching cuts both ways and must leave less than either.
    EXPECT_NEAR(ascending, descending, full * 1e-4);
    EXPECT_LT(both, ascending);
}

TEST_F(StencilShapesTest, ShapeDescriptions) {
    // Replaces the metric units from SetUp, since the description is expected in mils.
    Use(kUnitsMil, 1000);
    const std::int32_t mil = MilsToDbUnits(1);
    EXPECT_EQ(FormatShapeDescription(MakeShape(kShapeRect, 60 * mil, 40 * mil)), "R 60 40 mil");
    struct Case {
        const char* other;
        bool match;
    };
    // The letter has to agree, while sizes may differ slightly: 0.05 mil passes and 0.2 mil does
    // not. Units are converted first, as 1.524 mm / 0.0254 = 60 mil and 1.016 mm / 0.0254 = 40
    // mil.
    const std::vector<Case> cases{
        {"R 60.05 40 mil", true},
        {"R 60.2 40 mil", false},
        {"S 60 40 mil", false},
        {"R 1.524 1.016 mm", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShapeDescriptionsMatch("R 60 40 mil", c.other), c.match) << c.other;
    }
    // A size that is not a number raises an error; it is not treated as a mere mismatch.
    EXPECT_EQ(ThrownText([] { ShapeDescriptionsMatch("R 60 40 mil", "R sixty 40 mil"); }),
              "Invalid dimensions");
}

// Adds a four-sided pattern and a way to read its openings. The component builder leaves its
// result in model.shape, unlike the pair builder, which returns the list.
class StencilComponentTest : public StencilShapesTest {
protected:
    // Four pads 0.4 x 1.0 on the sides of a 4 mm square, long sides outward,
    // optionally with one in the middle.
    STENCIL_MODEL Quad(bool inner = false) {
        STENCIL_MODEL model(kStencilComponent);
        const DC_SHAPE across = MakeShape(kShapeRect, mm(1), mm(0.4));
        const DC_SHAPE upright = MakeShape(kShapeRect, mm(0.4), mm(1));
        // The order left, right, bottom, top is fixed: the tests index the resulting boxes by it.
        model.pattern.landings.emplace_back(lPOINT{-mm(2), 0}, across, nullptr);
        model.pattern.landings.emplace_back(lPOINT{mm(2), 0}, across, nullptr);
        model.pattern.landings.emplace_back(lPOINT{0, -mm(2)}, upright, nullptr);
        model.pattern.landings.emplace_back(lPOINT{0, mm(2)}, upright, nullptr);
        if (inner) {
            // This pad lines up with none of the four sides, so it counts as a further row.
            model.pattern.landings.emplace_back(lPOINT{mm(0.5), mm(0.5)}, across, nullptr);
        }
        return model;
    }
    std::vector<lRECT> Boxes(STENCIL_MODEL& model) {
        BuildStencilShape(model, {dcodes_, tools_});
        std::vector<lRECT> boxes;
        for (const lPOLYGROUP* g = model.shape.get(); g != nullptr; g = g->next) {
            boxes.push_back(g->polys->box);
        }
        return boxes;
    }
};

TEST_F(StencilComponentTest, OutwardMeansAwayFromTheMiddle) {
    STENCIL_MODEL model = Quad();
    const std::vector<lRECT> exact = Boxes(model);
    ASSERT_EQ(exact.size(), 4U);
    EXPECT_EQ(exact[0], (lRECT{-mm(2.5), -mm(0.2), -mm(1.5), mm(0.2)}));
    EXPECT_EQ(exact[3], (lRECT{-mm(0.2), mm(1.5), mm(0.2), mm(2.5)}));
    model.options.reduceExpand = {"0.1mm", "", "", ""};
    const std::vector<lRECT> grown = Boxes(model);
    ASSERT_EQ(grown.size(), 4U);
    // Only the outer edge moves, by the full 0.1: the left pad's from -2.5 to -2.6, while its
    // inner edge stays at -1.5. The other three sides do the same in their own directions.
    EXPECT_EQ(grown[0], (lRECT{-mm(2.6), -mm(0.2), -mm(1.5), mm(0.2)}));
    EXPECT_EQ(grown[1], (lRECT{mm(1.5), -mm(0.2), mm(2.6), mm(0.2)}));
    EXPECT_EQ(grown[2], (lRECT{-mm(0.2), -mm(2.6), mm(0.2), -mm(1.5)}));
    EXPECT_EQ(grown[3], (lRECT{-mm(0.2), mm(1.5), mm(0.2), mm(2.6)}));
}

TEST_F(StencilComponentTest, Refusals) {
    STENCIL_MODEL inner = Quad(true);
    EXPECT_EQ(ThrownText([&] { Boxes(inner); }), "Component has too many rows (max 4 allowed)");
    STENCIL_MODEL vanishing = Quad();
    // The last two entries act on the sides along the row. Taking 0.2 from each side of a 0.4 wide
    // pad leaves no width.
    vanishing.options.reduceExpand = {"", "", "-0.2mm", "-0.2mm"};
    // An empty text still means that an exception was thrown, because ThrownText would otherwise
    // return "no error". The model must be left without a shape.
    EXPECT_EQ(ThrownText([&] { Boxes(vanishing); }), "");
    EXPECT_EQ(vanishing.shape, nullptr);
}

} // namespace
} // namespace kv
