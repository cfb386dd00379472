/*
 * Passes a row of pads to CheckSpacingBetweenPolygons with a DFM_WV_COLLECTOR as receiver. Gaps
 * the engine delivers go through the collector to the run, which adds a marker to the job and a
 * record under kDfmFeatureSize. The run's current layer is set by hand first, because the markers
 * take their layer from it.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/engine/spacing_engine.hpp"
#include "checks/rules/dfm_wv_collector.hpp"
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

// Three square pads turned 45 degrees in a row, 500 apart tip to tip: two
// gaps between neighbours.
GRP_QT PadsInARow() {
    lPOLYGROUP* head = nullptr;
    // Runs from right to left because groups are pushed on the front, so the list ends up in the
    // order 0, 2500, 5000. The tips lie 1000 from the centres: the first pad ends at 1000 and the
    // second starts at 1500.
    for (const std::int32_t cx : {5000, 2500, 0}) {
        auto* poly = new lPOLY;
        const std::vector<std::int32_t> words = {cx + 1000, 0, cx, 1000, cx - 1000, 0, cx, -1000};
        poly->SetVertexWords(words, 0);
        // The box is derived from the vertices, so it is computed after they are set.
        poly->RecomputeBBox();
        lPOLYGROUP* group = NewPolyGroup(poly);
        group->next = head;
        head = group;
    }
    return GRP_QT(head, true);
}

class DfmWvCollectorTest : public ReportingTest {
protected:
    // Looks the category up with find, so asking does not create an empty entry; a missing one
    // counts as 0.
    std::size_t RecordedInCategoryZero() {
        auto& categories = DfmViolationsByCategory(job).categories;
        const auto found = categories.find(kDfmFeatureSize);
        return found == categories.end() ? 0 : found->second.size();
    }

    DisplayUnitsScope units_{kUnitsMil, 1000};
    Job job;
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

TEST_F(DfmWvCollectorTest, GapsBecomeArrowsOfCategoryZero) {
    layers.Set(1, true);
    DFM_RUN run(job, DFM_RULES{}, layers);
    run.currentLayer = 1;
    GRP_QT pads = PadsInARow();
    DFM_WV_COLLECTOR receiver(run);
    // The limit of 600 is above the two gaps of 500 and far below the 3000 between the outer pads,
    // so exactly two arrows are due.
    CheckSpacingBetweenPolygons(pads, 600, receiver);
    ASSERT_EQ(job.markers.items.size(), 2u);
    for (const GX_MARKER& marker : job.markers.items) {
        EXPECT_EQ(marker.kind, kMarkerArrow);
        EXPECT_EQ(marker.layer, 1);
        EXPECT_EQ(MarkerLength(marker), 500);
    }
    EXPECT_EQ(RecordedInCategoryZero(), 2u);
}

// The budget used up during the engine's delivery leaves the engine as an
// ordinary exception, the finding that used it recorded.
TEST_F(DfmWvCollectorTest, AnExhaustedBudgetLeavesTheEngineWithItsFinding) {
    layers.Set(1, true);
    DFM_RULES rules;
    rules.errorBudget = 1;
    DFM_RUN run(job, rules, layers);
    run.currentLayer = 1;
    GRP_QT pads = PadsInARow();
    DFM_WV_COLLECTOR receiver(run);
    // The first gap uses up the budget of 1. It is stored before the exception leaves, so marker
    // and record both count 1 and the second gap adds nothing.
    EXPECT_THROW(CheckSpacingBetweenPolygons(pads, 600, receiver), TOO_MANY_ERRORS);
    EXPECT_EQ(job.markers.items.size(), 1u);
    EXPECT_EQ(RecordedInCategoryZero(), 1u);
}

} // namespace

} // namespace kv
