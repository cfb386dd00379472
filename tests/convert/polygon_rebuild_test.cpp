/*
 * Draws boundaries as loose straight or circular elements with polygon D-codes and checks the
 * closed polygons that the rebuild traces back out of them. A test fills in the fill state and the
 * gap option, draws its paths, and calls Find, which refreshes the layer range and the options
 * before tracing. Tracing yields a flat list, so the tests about holes pass it to
 * SortAndGroupPolygons afterwards to get the nesting. The outcome is read from the shared rebuild
 * state: the polygons and the last open end reported.
 */
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "convert/polygon_rebuild.hpp"
#include "convert_board.hpp"
#include "geometry/polygon/polygon_nesting.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace kv {

namespace {

using RebuildPoints = std::vector<lPOINT>;

class PolygonRebuildTest : public ConvertBoardTest {
protected:
    PolygonRebuildTest() { f = FDCode(20, 0, 0); }

    // Defines the D-code under its number but returns its index in the table, since the index is
    // what OpenRegion takes.
    std::uint32_t FDCode(std::int32_t number, std::int32_t id, std::int32_t sub) {
        dcodes().SetDCodeShape(number, MakeShape(kShapePolygon, id, sub));
        return dcodes().GetDCodeIndex(number);
    }
    // Unselected draws from each point to the next.
    static void DrawPath(const RebuildPoints& points, std::uint32_t dcode) {
        // The region is opened first because the straight elements are added to the region opened
        // last. A path of n points gives n - 1 draws, so a closed one repeats its first point: the
        // five points of kSquare give four draws.
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        for (std::size_t i = 1; i < points.size(); ++i) {
            AddStraightElement({points[i - 1], points[i]});
        }
    }
    bool Find(const RebuildStep& step = {}, const lRECT* frame = nullptr) {
        ComputeActiveLayerRange();
        // Options are read anew on each call, so a test can change fill or gapOption and simply
        // call Find again.
        InitRebuildOptions(rebuild, gapOption);
        return FindPolygonsOfFillIds(rebuild, frame, step);
    }
    static RebuildPoints PointsOf(const NESTED_POINT_POLYGON& polygon) {
        return {polygon.points.Points().begin(), polygon.points.Points().end()};
    }

    // Declared before rebuild, which is built from it and keeps seeing later changes to its
    // options and tolerance.
    FILL_STATE fill;
    POLYGON_REBUILD rebuild{fill};
    int gapOption = kGapOptionNoLimit;
    std::uint32_t f = kNoDCode;
};

const RebuildPoints kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};

// The boxes of a nested list, holes and islands in braces, sorted per level.
std::string NestingOf(const std::vector<NestedPointPolygonPtr>& list) {
    // Each level is sorted, so the order in which polygons were found does not matter. A ring with
    // outline 100..900 and hole 300..700 gives "100,100,900,900{300,300,700,700 } "; an island
    // would stand in braces after its hole.
    std::vector<std::string> items;
    for (const NestedPointPolygonPtr& polygon : list) {
        const lRECT& box = polygon->points.Box();
        std::string item = std::to_string(box.minx) + "," + std::to_string(box.miny) + "," +
                           std::to_string(box.maxx) + "," + std::to_string(box.maxy);
        if (!polygon->holes.empty()) {
            item += "{" + NestingOf(polygon->holes) + "}";
        }
        items.push_back(item);
    }
    std::sort(items.begin(), items.end());
    std::string text;
    for (const std::string& item : items) {
        text += item + " ";
    }
    return text;
}

} // namespace

TEST_F(PolygonRebuildTest, FourDrawsMeetingExactlyMakeOnePolygon) {
    DrawPath(kSquare, f);
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    // Five path points, four vertices: the closing point is not stored a second time.
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 4);
    EXPECT_EQ(rebuild.polygons[0]->id, 0);
    EXPECT_TRUE(rebuild.polygonsFound);
}

TEST_F(PolygonRebuildTest, AtJunctionsTheTraceGoesStraightest) {
    // Two squares sharing a side: the trace starts at a junction and goes
    // on straight at the other, round the outside.
    DrawPath({{100, 0}, {0, 0}, {0, 100}, {100, 100}, {200, 100}, {200, 0}, {100, 0}}, f);
    // The shared side makes (100,0) and (100,100) meeting points of three draws each. Turning into
    // it would close a square 100 wide, while going straight on gives the box 200 wide expected
    // below.
    DrawPath({{100, 0}, {100, 100}}, f);
    ASSERT_TRUE(Find());
    SortAndGroupPolygons(rebuild.polygons, NESTING_MODE::Strict, RebuildNestingOptions(rebuild));
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    EXPECT_EQ(rebuild.polygons[0]->points.Box(), (lRECT{0, 0, 200, 100}));
    // The outside runs through six points, but (100,0) and (100,100) lie in the middle of straight
    // sides and drop out, leaving the four corners.
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 4);
}

TEST_F(PolygonRebuildTest, DuplicateDrawsDropOut) {
    // The line from (0,50) to (30,50) is drawn twice, in and out. Both copies drop, which splits
    // the single boundary into two separate loops, the outline and the hole.
    fill.options = kFillDropDuplicateDraws;
    // One boundary: the outline, in along a cut line, round the hole and
    // back out along the same line.
    DrawPath({{0, 0},
              {100, 0},
              {100, 100},
              {0, 100},
              {0, 50},
              {30, 50},
              {30, 70},
              {70, 70},
              {70, 30},
              {30, 30},
              {30, 50},
              {0, 50},
              {0, 0}},
             f);
    ASSERT_TRUE(Find());
    SortAndGroupPolygons(rebuild.polygons, NESTING_MODE::Strict, RebuildNestingOptions(rebuild));
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 4);
    ASSERT_EQ(rebuild.polygons[0]->holes.size(), 1u);
    EXPECT_EQ(rebuild.polygons[0]->holes[0]->points.Box(), (lRECT{30, 30, 70, 70}));

    // Every draw twice: nothing is left.
    BoardDCodes().SetDCodeShape(21, MakeShape(kShapePolygon, 1, 0));
    const std::uint32_t twice = BoardDCodes().GetDCodeIndex(21);
    DrawPath({{200, 0}, {300, 0}, {300, 100}, {200, 100}, {200, 0}}, twice);
    // The same square the other way round, so a duplicate has to be recognised whichever end it
    // was drawn from.
    DrawPath({{200, 0}, {200, 100}, {300, 100}, {300, 0}, {200, 0}}, twice);
    // One id is traced directly, without Find, so the id is set by hand and the polygons of the
    // first half are cleared out beforehand.
    rebuild.polygonId = 1;
    rebuild.dcodeNumber = 0;
    rebuild.polygons.clear();
    EXPECT_FALSE(TracePolygonsOfCurrentId(rebuild));
}

TEST_F(PolygonRebuildTest, GapsAreBridgedWithinTheTolerance) {
    // The left side stops 2 units short of the first corner.
    DrawPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 2}}, f);
    gapOption = kGapOptionTolerance;
    fill.gapTolerance = 5;
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    RebuildPoints points = PointsOf(*rebuild.polygons[0]);
    // Sorted because the trace may start at any corner and run either way round. The end at (0,2)
    // must not show up as a fifth vertex.
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(points, (RebuildPoints{{0, 0}, {0, 100}, {100, 0}, {100, 100}}));
    EXPECT_EQ(rebuild.openEndFlag, kNoOpenEndReported);

    // A gap as long as the tolerance stays open and is reported.
    fill.gapTolerance = 2;
    // The polygon of the first Find is still in the list here, so the empty list checked next also
    // shows that a new run starts afresh.
    EXPECT_FALSE(Find());
    EXPECT_TRUE(rebuild.polygons.empty());
    // Each dead end of the broken boundary replaces the last in the report.
    EXPECT_EQ(rebuild.openEndFlag, kOpenEndReported);
    EXPECT_NE(rebuild.openEnd.x, kNoOpenEnd);
}

TEST_F(PolygonRebuildTest, WithoutAToleranceADeadEndIsCutBackToTheLoop) {
    // A square with a tail from its corner: the trace goes round, out along
    // the tail, and keeps the loop it closed before the dead end.
    DrawPath(kSquare, f);
    DrawPath({{100, 100}, {200, 200}}, f);
    gapOption = kGapOptionTolerance;
    fill.gapTolerance = 0;
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    EXPECT_EQ(rebuild.polygons[0]->points.Box(), (lRECT{0, 0, 100, 100}));
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 4);
    EXPECT_EQ(rebuild.openEnd, (lPOINT{200, 200}));
    EXPECT_EQ(rebuild.openEndFlag, kOpenEndReported);
}

TEST_F(PolygonRebuildTest, OpenChainsAreKeptFromAFreeEndWhenAsked) {
    DrawPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, f);
    gapOption = kGapOptionKeepOpen;
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    // Compared without sorting: the chain has to start at its free end (0,0) and keep the drawn
    // order to (0,100).
    EXPECT_EQ(PointsOf(*rebuild.polygons[0]),
              (RebuildPoints{{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
}

TEST_F(PolygonRebuildTest, AFullCircleBecomesACircle) {
    // Large enough that no three rounded vertices line up.
    Circle({0, 0}, 100000, f);
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    // 1.5 degree steps without a chord tolerance.
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 240);
    // 240 steps of 1.5 degrees make the full turn, and 90 degrees is exactly 60 steps, so vertices
    // fall on all four extremes and the box is exact.
    EXPECT_EQ(rebuild.polygons[0]->points.Box(), (lRECT{-100000, -100000, 100000, 100000}));
}

TEST_F(PolygonRebuildTest, SubNumberedDCodesOfOneIdNeverNest) {
    // Both squares share id 5 and differ only in the sub-number. The small one lies wholly inside
    // the large one and would otherwise become its hole.
    DrawPath(kSquare, FDCode(30, 5, 1));
    DrawPath({{20, 20}, {40, 20}, {40, 40}, {20, 40}, {20, 20}}, FDCode(31, 5, 2));
    ASSERT_TRUE(Find());
    SortAndGroupPolygons(rebuild.polygons, NESTING_MODE::Strict, RebuildNestingOptions(rebuild));
    ASSERT_EQ(rebuild.polygons.size(), 2u);
    EXPECT_TRUE(rebuild.polygons[0]->holes.empty());
    EXPECT_TRUE(rebuild.polygons[1]->holes.empty());
}

TEST_F(PolygonRebuildTest, StepsRunPerIdWithTheFrame) {
    DrawPath(kSquare, f);
    DrawPath({{200, 0}, {300, 0}, {300, 100}, {200, 100}, {200, 0}}, FDCode(22, 7, 0));
    std::vector<std::size_t> counts;
    const lRECT frame{-10, -10, 400, 400};
    ASSERT_TRUE(
        Find([&counts](POINT_POLYGON_LIST& list) { counts.push_back(list.size()); }, &frame));
    // Ids 0 and 7 give one call each. Only one square was drawn per id, so the second entry of
    // each list comes from the frame, and the first id leaves nothing behind for the second.
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 2}));
    EXPECT_TRUE(rebuild.polygons.empty());
}

TEST_F(PolygonRebuildTest, ReworkSelectsTheTracedDraws) {
    fill.options = kFillRework;
    DrawPath(kSquare, f);
    // This draw has the same D-code but closes no polygon, so it must not be selected: the count
    // below is 4, not 5.
    DrawPath({{200, 0}, {300, 0}}, f);
    ASSERT_TRUE(Find());
    std::int32_t selected = 0;
    for (SUBLAYER* sublayer = Board().banks[kSelectedBank].entries[1].first; sublayer != nullptr;
         sublayer = sublayer->next) {
        for (REGION* region = sublayer->chain; region != nullptr; region = region->next) {
            for (ELEMENT_RECORD* record = region->records; record != nullptr;
                 record = record->next) {
                ++selected;
            }
        }
    }
    EXPECT_EQ(selected, 4);
}

} // namespace kv

namespace kv {

// Squares, rings and rings with islands on a grid, each side cut into
// pieces, every piece drawn either way and all of them in a shuffled order,
// come back as the same nesting.
TEST_F(PolygonRebuildTest, ShuffledBoundariesComeBackNested) {
    for (const unsigned seed : {1U, 2U, 3U, 4U}) {
        std::mt19937 random(seed);
        std::vector<END_PTS> pieces;
        POINT_POLYGON_LIST expected;
        const auto square = [&](std::int32_t x, std::int32_t y, std::int32_t side) {
            const RebuildPoints corners{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
            for (std::size_t i = 0; i < 4; ++i) {
                const lPOINT a = corners[i];
                const lPOINT b = corners[(i + 1) % 4];
                const std::int32_t cuts = std::uniform_int_distribution<std::int32_t>(1, 3)(random);
                lPOINT from = a;
                for (std::int32_t k = 1; k <= cuts; ++k) {
                    // Integer division rounds the cuts, but each piece starts where the last one
                    // ended, so no gap opens. A side of 800 in three pieces is cut at 266 and 533,
                    // and the last step lands exactly on b.
                    const lPOINT to{a.x + (b.x - a.x) * k / cuts, a.y + (b.y - a.y) * k / cuts};
                    pieces.push_back(random() % 2 != 0 ? END_PTS{from, to} : END_PTS{to, from});
                    from = to;
                }
            }
            VERTEX_LIST vertices;
            for (const lPOINT p : corners) {
                vertices.Append(p);
            }
            vertices.StoreAsPolygon(expected, 0);
        };
        // A 4 by 4 grid with 1000 units per cell; cell 6 starts at (2000, 1000). Kind 0 leaves the
        // cell empty, 1 gives a square, 2 a ring and 3 a ring with an island, with clear space
        // between the outlines so that none of them touch.
        for (std::int32_t cell = 0; cell < 16; ++cell) {
            const std::int32_t x = cell % 4 * 1000;
            const std::int32_t y = cell / 4 * 1000;
            const std::uint32_t kind = random() % 4;
            if (kind >= 1) {
                square(x + 100, y + 100, 800);
            }
            if (kind >= 2) {
                square(x + 300, y + 300, 400);
            }
            if (kind >= 3) {
                square(x + 400, y + 400, 200);
            }
        }
        std::shuffle(pieces.begin(), pieces.end(), random);
        ClearAllBanks();
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, f);
        for (const END_PTS& piece : pieces) {
            AddStraightElement(piece);
        }
        ASSERT_TRUE(Find()) << seed;
        SortAndGroupPolygons(rebuild.polygons, NESTING_MODE::Strict,
                             RebuildNestingOptions(rebuild));
        SortAndGroupPolygons(expected, NESTING_MODE::Strict, {});
        // Only boxes and nesting are compared, so the start vertex, the direction and any leftover
        // cut points make no difference.
        EXPECT_EQ(NestingOf(rebuild.polygons), NestingOf(expected)) << seed;
    }
}

} // namespace kv
