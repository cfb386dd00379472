#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "convert/polygon_rebuild.hpp"
#include "convert_board.hpp"
#include "geometry/polygon/polygon_nesting.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

using RebuildPoints = std::vector<lPOINT>;

class PolygonRebuildTest : public ConvertBoardTest {
protected:
    PolygonRebuildTest() { f = FDCode(20, 0, 0); }

    std::uint32_t FDCode(std::int32_t number, std::int32_t id, std::int32_t sub) {
        dcodes().SetDCodeShape(number, MakeShape(kShapePolygon, id, sub));
        return dcodes().GetDCodeIndex(number);
    }
    // Unselected draws from each point to the next.
    static void DrawPath(const RebuildPoints& points, std::uint32_t dcode) {
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        for (std::size_t i = 1; i < points.size(); ++i) {
            AddStraightElement({points[i - 1], points[i]});
        }
    }
    bool Find(const RebuildStep& step = {}, const lRECT* frame = nullptr) {
        ComputeActiveLayerRange();
        InitRebuildOptions(rebuild, gapOption);
        return FindPolygonsOfFillIds(rebuild, frame, step);
    }
    static RebuildPoints PointsOf(const NESTED_POINT_POLYGON& polygon) {
        return {polygon.points.Points().begin(), polygon.points.Points().end()};
    }

    FILL_STATE fill;
    POLYGON_REBUILD rebuild{fill};
    int gapOption = kGapOptionNoLimit;
    std::uint32_t f = kNoDCode;
};

const RebuildPoints kSquare{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};

} // namespace

TEST_F(PolygonRebuildTest, FourDrawsMeetingExactlyMakeOnePolygon) {
    DrawPath(kSquare, f);
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
    EXPECT_EQ(rebuild.polygons[0]->points.Count(), 4);
    EXPECT_EQ(rebuild.polygons[0]->id, 0);
    EXPECT_TRUE(rebuild.polygonsFound);
}

TEST_F(PolygonRebuildTest, DuplicateDrawsDropOut) {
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
    DrawPath({{200, 0}, {200, 100}, {300, 100}, {300, 0}, {200, 0}}, twice);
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
    std::sort(points.begin(), points.end(),
              [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    EXPECT_EQ(points, (RebuildPoints{{0, 0}, {0, 100}, {100, 0}, {100, 100}}));
    EXPECT_EQ(rebuild.openEndFlag, kNoOpenEndReported);

    // A gap as long as the tolerance stays open and is reported.
    fill.gapTolerance = 2;
    EXPECT_FALSE(Find());
    EXPECT_TRUE(rebuild.polygons.empty());
    // Each dead end of the broken boundary replaces the last in the report.
    EXPECT_EQ(rebuild.openEndFlag, kOpenEndReported);
    EXPECT_NE(rebuild.openEnd.x, kNoOpenEnd);
}

TEST_F(PolygonRebuildTest, OpenChainsAreKeptFromAFreeEndWhenAsked) {
    DrawPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}}, f);
    gapOption = kGapOptionKeepOpen;
    ASSERT_TRUE(Find());
    ASSERT_EQ(rebuild.polygons.size(), 1u);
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
    EXPECT_EQ(rebuild.polygons[0]->points.Box(), (lRECT{-100000, -100000, 100000, 100000}));
}

TEST_F(PolygonRebuildTest, SubNumberedDCodesOfOneIdNeverNest) {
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
    EXPECT_EQ(counts, (std::vector<std::size_t>{2, 2}));
    EXPECT_TRUE(rebuild.polygons.empty());
}

TEST_F(PolygonRebuildTest, ReworkSelectsTheTracedDraws) {
    fill.options = kFillRework;
    DrawPath(kSquare, f);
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
