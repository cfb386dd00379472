/*
 * Exercises landing patterns, the shapes of single landings and the tree that finds landings by
 * place. A pattern is filled with centres and shapes, or from a region's flashes, then classified,
 * split into sides or normalised. The tree is built from a list of landings and answers nearest
 * and box queries, with an optional filter, until landings are removed. Most expectations are
 * tables of cases worked out by hand, and turned geometry is compared with a small tolerance.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/custom_shapes.hpp"
#include "board/dcodes/shape_builder.hpp"
#include "board/dcodes/shape_primitives.hpp"
#include "board/landings/landing_pattern.hpp"
#include "board/landings/landing_tree.hpp"
#include "command_board.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "geometry/primitives/point_ops.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

// Pads of 100 units round unless a shape is given.
void Fill(LANDING_PATTERN& pattern, const std::vector<lPOINT>& centres,
          const DC_SHAPE& shape = MakeShape(kShapeRound, 100, 0)) {
    // The null source marks a landing made by hand; AddRegion below fills in a real one.
    for (const lPOINT c : centres) {
        pattern.landings.emplace_back(c, shape, nullptr);
    }
}

// Points come column by column, bottom up. With inner false only the border is kept: a 4 by 4 grid
// then has 12 points instead of 16.
std::vector<lPOINT> Grid(int columns, int rows, std::int32_t pitch, bool inner = true) {
    std::vector<lPOINT> points;
    for (int i = 0; i < columns; ++i) {
        for (int j = 0; j < rows; ++j) {
            const bool edge = i == 0 || j == 0 || i == columns - 1 || j == rows - 1;
            if (edge || inner) {
                points.push_back({i * pitch, j * pitch});
            }
        }
    }
    return points;
}

std::vector<std::size_t> RowSizes(const std::vector<LANDING_ROW>& rows) {
    std::vector<std::size_t> sizes;
    for (const LANDING_ROW& row : rows) {
        sizes.push_back(row.size());
    }
    return sizes;
}

// A custom shape of one polygon.
DC_SHAPE CustomPolygonShape(const std::vector<lPOINT>& corners) {
    DC_SHAPE shape;
    CUSTOM_SHAPE_BUILDER builder("LAND");
    builder.AddShapePrimitive(VertexPrimitive(corners), kPrimPaint);
    // An ASSERT macro returns without a value and so can't be used in a function that returns a
    // shape; a failure is recorded and the shape is returned anyway.
    EXPECT_TRUE(FinishCustomShape(builder, shape));
    return shape;
}

// RotateDegrees changes the point in place, so the parameter is taken by value and the caller's
// point stays as it was.
lPOINT Turned(lPOINT p, double degrees) {
    p.RotateDegrees(degrees);
    return p;
}

} // namespace

// Metric units of 10 nm: the landing tolerance is 254 units.
class LandingsTest : public CommandBoardTest {
protected:
    LandingsTest() { SetDisplayUnits(kUnitsMm); }
    // The display unit is global, so inches are put back for the tests that follow.
    ~LandingsTest() override { SetDisplayUnits(kUnitsInch); }
};

TEST_F(LandingsTest, LayoutsClassifyAndSplit) {
    // SOIC-8: two columns of four; a QFP without corner pads; a ball grid
    // whose inner ball lies off the box edges.
    std::vector<lPOINT> soic;
    std::vector<lPOINT> qfp;
    for (const std::int32_t y : {-19050, -6350, 6350, 19050}) {
        soic.push_back({-27000, y});
        soic.push_back({27000, y});
    }
    // Each step adds one pad to each of the four sides at offset t, giving 12 pads with none at
    // (±50000, ±50000).
    for (const std::int32_t t : {-10000, 0, 10000}) {
        qfp.insert(qfp.end(), {{t, -50000}, {t, 50000}, {-50000, t}, {50000, t}});
    }
    struct Case {
        const char* name;
        std::vector<lPOINT> centres;
        LANDING_LAYOUT layout;
        std::vector<std::size_t> sides;
    };
    // The size lists have fixed places: the bottom and top rows first, then the two columns. A
    // vertical row therefore gives {0, 0, 5}, with empty rows before it. In the 4 by 4 ring the
    // rows take the corners, so 4 + 4 + 2 + 2 accounts for all 12 pads.
    const Case cases[] = {
        {"pair side by side", {{0, 0}, {1000, 0}}, {2, 1, false}, {2}},
        {"pair stacked", {{0, 0}, {0, 1000}}, {2, 1, true}, {0, 0, 2}},
        {"horizontal row", Grid(5, 1, 1000), {1, 1, true}, {5}},
        {"vertical row", Grid(1, 5, 1000), {1, 1, false}, {0, 0, 5}},
        {"SOIC-8", soic, {2, 2, false}, {0, 0, 4, 4}},
        {"two rows of unequal counts",
         {{0, 0}, {1000, 0}, {2000, 0}, {0, 3000}, {2000, 3000}},
         {4, 2, true},
         {3, 2, 0, 0}},
        {"QFP with corners", Grid(4, 4, 1000, false), {4, 4, false}, {4, 4, 2, 2}},
        {"QFP without corners", qfp, {4, 4, false}, {3, 3, 3, 3}},
        {"grid with an inner ball", Grid(3, 3, 1000), {0, 5, false}, {}},
    };
    for (const Case& c : cases) {
        LANDING_PATTERN pattern(kPatternGeneral);
        Fill(pattern, c.centres);
        EXPECT_EQ(pattern.Classify(), c.layout) << c.name;
        EXPECT_EQ(RowSizes(pattern.SplitIntoSides()), c.sides) << c.name;
        EXPECT_EQ(pattern.SideCount(), c.layout.sides) << c.name;
    }

    // Corners go to the bottom and top rows, in the pattern's order after
    // the side's own pads.
    LANDING_PATTERN quad(kPatternGeneral);
    // The box runs from 0 to 2000 both ways. Its bottom row holds three pads, and the left, right
    // and top sides hold one each.
    Fill(quad, {{0, 0}, {1000, 0}, {2000, 0}, {0, 1000}, {2000, 1000}, {1000, 2000}});
    const std::vector<LANDING_ROW> rows = quad.SplitIntoSides();
    ASSERT_EQ(RowSizes(rows), (std::vector<std::size_t>{3, 1, 1, 1}));
    // The middle pad was added second but comes first, because the corners are appended after the
    // side's own pads.
    EXPECT_EQ(rows[0][0]->centre, (lPOINT{1000, 0}));
    EXPECT_EQ(rows[0][1]->centre, (lPOINT{0, 0}));

    // A pair is two sides whatever its layout.
    LANDING_PATTERN pair(kPatternPair);
    // Three pads in a line would count as one side in a general pattern; here the pattern's kind
    // decides.
    Fill(pair, Grid(3, 1, 1000));
    EXPECT_EQ(pair.SideCount(), 2);
}

TEST_F(LandingsTest, PreferredOrientationFollowsTheRows) {
    struct Case {
        std::vector<lPOINT> centres;
        bool alongX;
    };
    // The direction with more pads per row wins: two rows of three run along X, two columns of
    // three don't. A single pad and the even 3 by 3 grid answer true, the four corners false.
    const Case cases[] = {
        {{{0, 0}}, true},
        {Grid(3, 1, 1000), true},
        {Grid(1, 3, 1000), false},
        {{{0, 0}, {1000, 0}, {2000, 0}, {0, 3000}, {1000, 3000}, {2000, 3000}}, true},
        // Four corners tell no direction.
        {{{0, 0}, {1000, 0}, {0, 3000}, {1000, 3000}}, false},
        {{{0, 0}, {3000, 0}, {0, 1000}, {3000, 1000}, {0, 2000}, {3000, 2000}}, false},
        {Grid(3, 3, 1000), true},
    };
    for (const Case& c : cases) {
        LANDING_PATTERN pattern(kPatternGeneral);
        Fill(pattern, c.centres);
        EXPECT_EQ(pattern.RowsAlongX(), c.alongX) << c.centres.size();
    }
}

TEST_F(LandingsTest, NormalisingUndoesTheTurnAndOrdersByCentre) {
    const DC_SHAPE pad = MakeShape(kShapeRect, 6000, 15000);
    const std::vector<lPOINT> centres = {{27000, 19050},  {-27000, -6350}, {27000, -19050},
                                         {-27000, 19050}, {27000, 6350},   {-27000, -19050}};
    LANDING_PATTERN flat(kPatternGeneral);
    Fill(flat, centres, pad);
    // The pad with the lowest centre in the leftmost column is the reference. Its old place is
    // returned, and the pads are moved so that it lies at (0, 0).
    EXPECT_EQ(flat.Normalise(0), (lPOINT{-27000, -19050}));

    LANDING_PATTERN turned(kPatternGeneral);
    DC_SHAPE turnedPad = pad;
    // The pad's shape has to turn along with its centre; otherwise undoing the 30 degrees would
    // leave the shapes tilted against the flat pattern.
    turnedPad.rotation = 30;
    const lPOINT offset{500000, -200000};
    for (const lPOINT c : centres) {
        turned.landings.emplace_back(Turned(c, 30) + offset, turnedPad, nullptr);
    }
    // The origin is the reference pad's place on the board.
    const lPOINT origin = turned.Normalise(30);
    const lPOINT expected = Turned(lPOINT{-27000, -19050}, 30) + offset;
    // Turned centres are stored in whole units, so turning there and back can be off by a unit or
    // two.
    EXPECT_LE(std::abs(origin.x - expected.x), 2);
    EXPECT_LE(std::abs(origin.y - expected.y), 2);
    // The loop below steps through both lists but tests only one for its end, so unequal counts
    // must stop the test first.
    ASSERT_EQ(turned.Count(), flat.Count());
    auto a = flat.landings.begin();
    for (const LANDING& b : turned.landings) {
        EXPECT_LE(std::abs(a->centre.x - b.centre.x), 2) << a->centre.x;
        EXPECT_LE(std::abs(a->centre.y - b.centre.y), 2) << a->centre.y;
        EXPECT_TRUE(a->SameShape(b, LandingTolerance()));
        ++a;
    }
    EXPECT_EQ(flat.landings.front().centre, (lPOINT{0, 0}));
    // The centres spanned -27000 to 27000 and -19050 to 19050, which gives 54000 by 38100 from the
    // new origin.
    EXPECT_EQ(flat.CentreBox(), (lRECT{0, 0, 54000, 38100}));

    // Centres in one column within the sorting tolerance come bottom up,
    // though the x order says otherwise.
    const std::int32_t sorting = MilsToDbUnits(0.005);
    // With a tolerance below 2 the offset sorting - 1 would be 0 or less, and the first pad would
    // no longer be the one further left.
    ASSERT_GE(sorting, 2);
    LANDING_PATTERN column(kPatternGeneral);
    Fill(column, {{0, 5000}, {sorting - 1, 0}, {5000, 0}});
    column.Normalise(0);
    std::vector<lPOINT> order;
    for (const LANDING& l : column.landings) {
        order.push_back(l.centre);
    }
    // The pad at (sorting - 1, 0) becomes the origin although (0, 5000) lies further left. Taking
    // sorting - 1 from each x gives 1 - sorting for the upper pad and 5001 - sorting for the right
    // one.
    EXPECT_EQ(order, (std::vector<lPOINT>{{0, 0}, {1 - sorting, 5000}, {5001 - sorting, 0}}));
}

TEST_F(LandingsTest, LandingShapes) {
    // A rectangle 4000 by 1000 turned by 30 degrees, as a custom polygon.
    std::vector<lPOINT> corners;
    for (const lPOINT c : {lPOINT{-2000, -500}, {2000, -500}, {2000, 500}, {-2000, 500}}) {
        corners.push_back(Turned(c, 30));
    }
    const DC_SHAPE custom = CustomPolygonShape(corners);
    const DC_SHAPE simplified = LandingShapeFromDCode(custom, true);
    EXPECT_EQ(simplified.kind, kShapeRect);
    // The angle is recovered from the polygon's corners. These were turned to whole units, hence
    // the tolerances here and on both sizes.
    EXPECT_NEAR(simplified.rotation, 30, 0.01);
    EXPECT_NEAR(simplified.x, 4000, 2);
    EXPECT_NEAR(simplified.y, 1000, 2);
    // Unsimplified it stays custom, carrying the angle, with the same outline.
    const DC_SHAPE kept = LandingShapeFromDCode(custom, false);
    EXPECT_EQ(kept.kind, kShapeCustom);
    EXPECT_NEAR(kept.rotation, 30, 0.01);
    const LANDING a({0, 0}, simplified, nullptr);
    const LANDING b({0, 0}, kept, nullptr);
    // One shape is a rectangle and the other custom, so the comparison can't rest on the kind; the
    // outlines have to agree within the tolerance.
    EXPECT_TRUE(a.SameShape(b, LandingTolerance()));
    // An L of two arms stays custom when simplified.
    const DC_SHAPE ell = CustomPolygonShape(
        {{0, 0}, {4000, 0}, {4000, 1000}, {1000, 1000}, {1000, 4000}, {0, 4000}});
    EXPECT_EQ(LandingShapeFromDCode(ell, true).kind, kShapeCustom);
    // Standard shapes stay as they are.
    EXPECT_EQ(LandingShapeFromDCode(MakeShape(kShapeObround, 300, 100), true).kind, kShapeObround);

    // Turning a landing turns its centre and its outline.
    LANDING turned({1000, 0}, MakeShape(kShapeRect, 400, 100), nullptr);
    turned.Rotate(90);
    EXPECT_EQ(turned.centre, (lPOINT{0, 1000}));
    // The turned pad is 100 wide and 400 high around (0, 1000), so y runs from 1000 - 200 to 1000
    // + 200.
    EXPECT_EQ(turned.PlacedBox(), (lRECT{-50, 800, 50, 1200}));
    EXPECT_TRUE(turned.IsSquareOrRectangle());
    // Rounded corners still count as rectangular, a round pad doesn't.
    EXPECT_TRUE(LANDING({0, 0}, MakeShape(kShapeRoundRect, 400, 100), nullptr).IsRectangular());
    EXPECT_FALSE(LANDING({0, 0}, MakeShape(kShapeRound, 400, 0), nullptr).IsRectangular());

    // A shape of two pieces or with a hole makes no landing.
    DC_SHAPE twoPieces;
    {
        // The circles are 100 across and 1000 apart, so they don't touch and the outline falls
        // into two pieces.
        CUSTOM_SHAPE_BUILDER builder("TWO");
        builder.AddShapePrimitive(CirclePrimitive(100, {0, 0}), kPrimPaint);
        builder.AddShapePrimitive(CirclePrimitive(100, {1000, 0}), kPrimPaint);
        ASSERT_TRUE(FinishCustomShape(builder, twoPieces));
    }
    // The second shape is a round pad of 400 with a hole of 100.
    for (const DC_SHAPE& bad : {twoPieces, MakeShape(kShapeRound, 400, 100)}) {
        try {
            LANDING landing({0, 0}, bad, nullptr);
            // Reached only when the constructor accepts the shape, so a missing exception counts
            // as a failure.
            ADD_FAILURE() << "landing made of kind " << int(bad.kind);
        } catch (const QXT_EXCEPTION& e) {
            EXPECT_EQ(e.GetText(), "Invalid landing shape");
        }
    }
}

// Diameters must match exactly: 300 and 301 give 0, although the difference is far below the
// landing tolerance. A square of the same size or an empty pattern also gives 0.
TEST_F(LandingsTest, CommonRoundDiameter) {
    struct Case {
        std::vector<DC_SHAPE> shapes;
        std::int32_t diameter;
    };
    const Case cases[] = {
        {{MakeShape(kShapeRound, 300, 0), MakeShape(kShapeRound, 300, 0)}, 300},
        {{MakeShape(kShapeRound, 300, 0), MakeShape(kShapeRound, 301, 0)}, 0},
        {{MakeShape(kShapeRound, 300, 0), MakeShape(kShapeSquare, 300, 0)}, 0},
        {{}, 0},
    };
    for (const Case& c : cases) {
        LANDING_PATTERN pattern(kPatternGeneral);
        std::int32_t x = 0;
        for (const DC_SHAPE& shape : c.shapes) {
            // The sum is evaluated before the pad is made, so the pads stand at 1000, 2000 and so
            // on, never on one spot.
            pattern.landings.emplace_back(lPOINT{x += 1000, 0}, shape, nullptr);
        }
        EXPECT_EQ(pattern.CommonRoundDiameter(), c.diameter);
    }
}

TEST_F(LandingsTest, AddRegionMakesALandingPerFlash) {
    dcodes().SetDCodeShape(11, MakeShape(kShapeRect, 400, 100));
    const std::uint32_t d11 = dcodes().GetDCodeIndex(11);
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, d11);
    AddFlashElement({0, 0});
    AddFlashElement({1000, 0});
    // The region is taken from the board's own bank, since AddRegion works on a stored region with
    // its flashes.
    REGION* region = Board().banks[kUnselectedBank].entries[1].first->chain;
    ASSERT_NE(region, nullptr);
    LANDING_PATTERN pattern(kPatternGeneral);
    pattern.AddRegion(region);
    ASSERT_EQ(pattern.Count(), 2U);
    std::vector<lPOINT> centres;
    for (const LANDING& landing : pattern.landings) {
        EXPECT_NE(landing.source, nullptr);
        // The outline is kept relative to the landing's centre, so both flashes show the same box
        // of ±200 by ±50.
        EXPECT_EQ(landing.outline->box, (lRECT{-200, -50, 200, 50}));
        centres.push_back(landing.centre);
    }
    // Sorting keeps the test independent of the order in which the region hands out its flashes.
    std::sort(centres.begin(), centres.end(), PointLess);
    EXPECT_EQ(centres, (std::vector<lPOINT>{{0, 0}, {1000, 0}}));
}

TEST_F(LandingsTest, LandingTreeNearest) {
    // Accepted landings at one distance from the query point (0, 0).
    struct Case {
        const char* name;
        std::vector<lPOINT> centres;
        lPOINT winner;
    };
    // In the first four cases the distances are equal, 100 each, so only the direction decides:
    // above, then right, then left, then below. In the last one (60, 80) and (0, 100) are also 100
    // away, but the landing at distance 0 wins.
    const Case cases[] = {
        {"above beats right", {{100, 0}, {0, 100}}, {0, 100}},
        {"above beats right, other order", {{0, 100}, {100, 0}}, {0, 100}},
        {"right beats left", {{-100, 0}, {100, 0}}, {100, 0}},
        {"level beats below", {{0, -100}, {-100, 0}}, {-100, 0}},
        {"exact hit", {{60, 80}, {0, 0}, {0, 100}}, {0, 0}},
    };
    for (const Case& c : cases) {
        std::list<LANDING> landings;
        for (const lPOINT p : c.centres) {
            landings.emplace_back(p, MakeShape(kShapeRound, 100, 0), nullptr);
        }
        LANDING_TREE tree;
        BuildLandingTree(tree, landings);
        // The empty last argument means no filter, so a landing is judged by distance alone, up to
        // the limit of 1000.
        const LANDING* found = LandingTreeNearest(tree, {0, 0}, 1000, {});
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->centre, c.winner) << c.name;
    }

    // Two above at one distance: the first met stays, whichever it is.
    std::list<LANDING> above;
    for (const lPOINT p : {lPOINT{60, 80}, lPOINT{-60, 80}}) {
        above.emplace_back(p, MakeShape(kShapeRound, 100, 0), nullptr);
    }
    LANDING_TREE aboveTree;
    BuildLandingTree(aboveTree, above);
    const LANDING* first = LandingTreeNearest(aboveTree, {0, 0}, 1000, {});
    ASSERT_NE(first, nullptr);
    // Both candidates have y = 80, so the check passes for either one and doesn't fix which of
    // them is met first.
    EXPECT_EQ(first->centre.y, 80);

    // The limit is inclusive, also for a landing on the edge of the tree's
    // box; the acceptance skips even the nearest.
    std::list<LANDING> two;
    // The distances from (0, 0) are 50 and 500. A limit of 50 therefore still finds the first
    // landing and 49 finds none.
    for (const lPOINT p : {lPOINT{30, 40}, lPOINT{300, 400}}) {
        two.emplace_back(p, MakeShape(kShapeRound, 100, 0), nullptr);
    }
    LANDING_TREE tree;
    BuildLandingTree(tree, two);
    EXPECT_NE(LandingTreeNearest(tree, {0, 0}, 50, {}), nullptr);
    EXPECT_EQ(LandingTreeNearest(tree, {0, 0}, 49, {}), nullptr);
    // Accepts only x above 100, which turns down the nearer landing at (30, 40) and makes the
    // search go on to (300, 400).
    const auto far = [](const LANDING& l, std::uint32_t) { return l.centre.x > 100; };
    const LANDING* skipped = LandingTreeNearest(tree, {0, 0}, 1000, far);
    ASSERT_NE(skipped, nullptr);
    EXPECT_EQ(skipped->centre, (lPOINT{300, 400}));

    // An empty tree answers none and visits nothing.
    LANDING_TREE empty;
    BuildLandingTree(empty, {});
    EXPECT_TRUE(LandingTreeIsEmpty(empty));
    EXPECT_EQ(LandingTreeNearest(empty, {0, 0}, 1000, {}), nullptr);
    int visits = 0;
    LandingTreeForEachInBox(empty, {-1000, -1000, 1000, 1000}, [&](const LANDING&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

TEST_F(LandingsTest, LandingTreeVisitsAndRemovesByBox) {
    std::list<LANDING> landings;
    for (const lPOINT p : Grid(10, 10, 100)) {
        landings.emplace_back(p, MakeShape(kShapeRound, 100, 0), nullptr);
    }
    LANDING_TREE tree;
    BuildLandingTree(tree, landings);
    int inBox = 0;
    // Borders included.
    LandingTreeForEachInBox(tree, {100, 100, 300, 200}, [&](const LANDING&) { ++inBox; });
    // The box covers x = 100, 200, 300 and y = 100, 200, and all of these lie on its border or
    // inside: 3 * 2 = 6.
    EXPECT_EQ(inBox, 6);

    // The box covers the whole grid, so the condition alone decides. It removes the columns from 0
    // to 400, 50 landings, and leaves 50.
    LandingTreeRemove(tree, {0, 0, 900, 900}, [](const LANDING& l) { return l.centre.x < 500; });
    EXPECT_FALSE(LandingTreeIsEmpty(tree));
    // With those columns gone, the closest remaining landing is the bottom one of the column at
    // 500.
    EXPECT_EQ(LandingTreeNearest(tree, {0, 0}, 100000, {})->centre, (lPOINT{500, 0}));
    LandingTreeRemove(tree, {0, 0, 900, 900}, [](const LANDING&) { return true; });
    EXPECT_TRUE(LandingTreeIsEmpty(tree));
    // Once the last landing is removed, the tree answers like one built empty, however large the
    // limit is.
    EXPECT_EQ(LandingTreeNearest(tree, {0, 0}, 100000, {}), nullptr);
}

} // namespace kv
