#include "../board/board_fixture.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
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

AREA Block(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
    return {x0, y0, x1, y0, x1, y1, x0, y1};
}

class MinimumValuesTest : public ReportingTest {
protected:
    MinimumValuesTest() { layers.Set(1, true); }

    // The markers the per-layer function leaves for the areas.
    std::vector<GX_MARKER> Measure(const std::vector<AREA>& areas, void (*find)(DFM_RUN&)) {
        ClearMarkerList(job.markers);
        lPOLYGROUP* head = nullptr;
        for (const AREA& words : areas) {
            lPOLYGROUP* group = NewPolygonGroup(words);
            group->next = head;
            head = group;
        }
        DFM_RUN run(job, DFM_RULES{}, layers);
        run.currentLayer = 1;
        run.layerOutlines = std::make_unique<GRP_QT>(head, true);
        find(run);
        return job.markers.items;
    }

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
        {"one area: a note", {Block(0, 0, 1000, 1000)}, kMarkerNote, 0},
    };
    for (const CASE& c : cases) {
        const std::vector<GX_MARKER> markers = Measure(c.areas, FindMinimumSpacingInLayer);
        ASSERT_EQ(markers.size(), 1u) << c.name;
        if (c.kind == kMarkerNote) {
            EXPECT_EQ(markers[0].kind, kMarkerNote) << c.name;
            continue;
        }
        EXPECT_EQ(MarkerLength(markers[0]), c.length) << c.name;
        EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmMinimumSpacing), 1u) << c.name;
    }
}

TEST_F(MinimumValuesTest, NarrowestFeatureOfTheLayer) {
    const std::vector<GX_MARKER> markers =
        Measure({Block(0, 0, 3000, 3000), Block(5000, 0, 9000, 250), Block(0, 5000, 4000, 5400)},
                FindMinimumFeatureInLayer);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(MarkerLength(markers[0]), 250);
    EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmMinimumFeatureSize), 1u);
}

} // namespace

} // namespace kv
