/*
 * Measures the smallest gap and the narrowest feature of a layer built from plain coordinate
 * lists, and checks the arrows or notes left in the job's marker list. Measure clears that list,
 * turns the areas into an outline set for layer 1, runs one per-layer function and returns a copy
 * of the markers; the job keeps them, so a test can look up their category afterwards. Further
 * tests cover the outline margin worked out from the parameters and the question asked when there
 * is no board outline.
 */
#include "../board/board_fixture.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

using AREA = std::vector<std::int32_t>;

// The corners run anticlockwise with y up, starting at the lower left, as long as x0 < x1 and y0 <
// y1. The first point is not repeated at the end.
AREA Block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

// A 6 x 6 grid of 500-wide blocks 1000 apart, one block moved to 120 from
// its right-hand neighbour: enough areas for a quadtree of several levels,
// the nearest pair straddling no centre line.
std::vector<AREA> GridWithOneNearPair() {
    std::vector<AREA> areas;
    for (std::int32_t row = 0; row < 6; ++row) {
        for (std::int32_t column = 0; column < 6; ++column) {
            // Columns start every 1500, leaving gaps of 1000. In row 4 the block of column 4 moves
            // from 6000 to 6880 and ends at 7380, which is 120 short of the next block at 7500.
            const std::int32_t x = column * 1500 + (row == 4 && column == 4 ? 880 : 0);
            areas.push_back(Block(x, row * 1500, x + 500, row * 1500 + 500));
        }
    }
    return areas;
}

class MinimumValuesTest : public ReportingTest {
protected:
    MinimumValuesTest() { layers.Set(1, true); }

    // The markers the per-layer function leaves for the areas.
    std::vector<GX_MARKER> Measure(const std::vector<AREA>& areas, void (*find)(DFM_RUN&),
                                   const DFM_RULES& rules = {},
                                   const std::vector<AREA>& boardOutline = {}) {
        // Tests call this several times on one job, so the markers of the previous case must go
        // first.
        ClearMarkerList(job.markers);
        DFM_RUN run(job, rules, layers);
        run.currentLayer = 1;
        run.layerOutlines = OutlineSet(areas, 1);
        if (!boardOutline.empty()) {
            run.bolOutlines = OutlineSet(boardOutline, kBolLayer);
        }
        find(run);
        return job.markers.items;
    }

    static std::unique_ptr<GRP_QT> OutlineSet(const std::vector<AREA>& areas, int layer) {
        lPOLYGROUP* head = nullptr;
        for (const AREA& words : areas) {
            lPOLYGROUP* group = NewPolygonGroup(words);
            group->next = head;
            head = group;
        }
        auto set = std::make_unique<GRP_QT>(static_cast<std::uint32_t>(layer), true);
        set->AddGroupList(head);
        return set;
    }

    static constexpr int kBolLayer = 9;

    DisplayUnitsScope units_{kUnitsMil, 1000};
    Job job;
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

TEST_F(MinimumValuesTest, SmallestGapBetweenAreas) {
    struct CASE {
        const char* name;
        std::vector<AREA> areas;
        std::int32_t kind;
        std::int32_t length;
    };
    const CASE cases[] = {
        {"the smallest of two gaps",
         {Block(0, 0, 1000, 1000), Block(1500, 0, 2500, 1000), Block(2800, 0, 3800, 1000)},
         kMarkerArrow,
         300},
        {"a pair far apart in x but near in y",
         {Block(0, 0, 1000, 1000), Block(5000, 0, 6000, 1000), Block(0, 1100, 6000, 2000)},
         kMarkerArrow,
         100},
        {"touching areas", {Block(0, 0, 1000, 1000), Block(1000, 0, 2000, 1000)}, kMarkerArrow, 0},
        {"one near pair among many", GridWithOneNearPair(), kMarkerArrow, 120},
        {"one area: a note", {Block(0, 0, 1000, 1000)}, kMarkerNote, 0},
    };
    for (const CASE& c : cases) {
        // In the first case the gaps are 1500 - 1000 = 500 and 2800 - 2500 = 300, so 300 wins. In
        // the second the two small blocks are 4000 apart, but the wide one above starts 100 over
        // both.
        const std::vector<GX_MARKER> markers = Measure(c.areas, FindMinimumSpacingInLayer);
        ASSERT_EQ(markers.size(), 1u) << c.name;
        // A lone area has no gap to measure, which differs from touching areas, whose gap is a
        // real length of 0.
        if (c.kind == kMarkerNote) {
            EXPECT_EQ(markers[0].kind, kMarkerNote) << c.name;
            continue;
        }
        EXPECT_EQ(MarkerLength(markers[0]), c.length) << c.name;
        EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmMinimumSpacing), 1u) << c.name;
    }
}

TEST_F(MinimumValuesTest, NarrowestFeatureOfTheLayer) {
    // The narrow sides are 3000, 250 and 400, so the bar 250 high decides although it is 4000
    // long.
    const std::vector<GX_MARKER> markers =
        Measure({Block(0, 0, 3000, 3000), Block(5000, 0, 9000, 250), Block(0, 5000, 4000, 5400)},
                FindMinimumFeatureInLayer);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(MarkerLength(markers[0]), 250);
    EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmMinimumFeatureSize), 1u);
}

// A U whose slot is 150 wide, 300 from a block.
const std::vector<AREA> kSlottedArea = {
    {0, 0, 1000, 0, 1000, 2000, 575, 2000, 575, 500, 425, 500, 425, 2000, 0, 2000},
    Block(1300, 0, 2300, 2000)};

TEST_F(MinimumValuesTest, ConnectedAreasAndTheBoardOutline) {
    DFM_RULES connected;
    // With connected areas included, the slot inside one area counts too: 575 - 425 = 150 beats
    // the 1300 - 1000 = 300 to the block.
    connected.connectedAreas = true;
    connected.bolLayer = kBolLayer;
    const std::vector<AREA> outline = {Block(-500, 2400, 2800, 2450)};
    struct CASE {
        const char* name;
        DFM_RULES rules;
        std::vector<AREA> outline;
        std::vector<std::int32_t> lengths;
    };
    const CASE cases[] = {
        {"between areas only", {}, {}, {300}},
        {"the slot within the U", connected, {}, {150}},
        {"and the outline 400 above", connected, outline, {150, 400}},
    };
    for (const CASE& c : cases) {
        const std::vector<GX_MARKER> markers =
            Measure(kSlottedArea, FindMinimumSpacingInLayer, c.rules, c.outline);
        ASSERT_EQ(markers.size(), c.lengths.size()) << c.name;
        for (std::size_t i = 0; i < markers.size(); ++i) {
            EXPECT_EQ(MarkerLength(markers[i]), c.lengths[i]) << c.name;
            // The field second is 0 on a marker between areas of the measured layer, and the
            // outline's layer number on the marker to the outline, which comes last.
            EXPECT_EQ(markers[i].second, i == 1 ? kBolLayer : 0) << c.name;
        }
    }
}

TEST_F(MinimumValuesTest, ABoardOutlineLayerIsNotMeasuredAgainstItself) {
    SetLayerType(1, kBoardOutlineLayerType);
    const std::vector<GX_MARKER> markers = Measure(
        {Block(0, 0, 1000, 1000)}, FindMinimumSpacingInLayer, {}, {Block(0, 1400, 1000, 1450)});
    // One area has no neighbour, so an arrow could only come from the outline, 1400 - 1000 = 400
    // above it.
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0].kind, kMarkerNote);
}

TEST_F(MinimumValuesTest, OutlineMarginIsTwiceTheLargestLengthMeasured) {
    DFM_PARAMETERS parameters;
    parameters.spacingViolation.SetFromDatabase(800);
    parameters.widthViolation.SetFromDatabase(300);
    parameters.sliverViolation.SetFromDatabase(900);
    // Spacing mode looks at 800 alone. Feature mode takes the larger of width 300 and sliver 900,
    // and the mode for all takes the largest of the three, again 900. Parameters left at their
    // defaults give 1000.
    EXPECT_EQ(MinimumOutlineMargin(parameters, MinimumMode::kSpacing), 1600);
    EXPECT_EQ(MinimumOutlineMargin(parameters, MinimumMode::kFeature), 1800);
    EXPECT_EQ(MinimumOutlineMargin(parameters, MinimumMode::kAll), 1800);
    EXPECT_EQ(MinimumOutlineMargin(DFM_PARAMETERS{}, MinimumMode::kAll), 1000);
}

TEST_F(MinimumValuesTest, NoBoardOutlineAsksAndNoStopsWithoutARun) {
    DFM_SCRIPT_OPTIONS options;
    options.bolCheck = true;
    GX_MARKER kept;
    job.markers.items.push_back(kept);
    for (const auto answer : {kv::platform::BoxAnswer::No, kv::platform::BoxAnswer::Yes}) {
        Answer({answer});
        DFM_RUN run(job, DfmRulesForScript(options, DFM_PARAMETERS{}), layers);
        const bool ran = FindMinimum(run, MinimumMode::kSpacing, DFM_PARAMETERS{});
        EXPECT_EQ(ran, answer == kv::platform::BoxAnswer::Yes);
        ASSERT_FALSE(Boxes().empty());
        EXPECT_NE(Boxes().front().find("There is no BOL layer to check against"),
                  std::string::npos);
        // A refusal must leave earlier results alone; a run that goes ahead may replace them, so
        // the count is checked only here.
        if (!ran) {
            EXPECT_EQ(job.markers.items.size(), 1u);
        }
        // Otherwise front() in the second round would find the first round's box.
        platform.boxes.shown.clear();
    }
}

} // namespace

} // namespace kv
