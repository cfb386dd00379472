#include "../board/board_fixture.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/rules/spacing_width_rules.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "geometry/polygon/polygon_set.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "io/open/open_file.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "units_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace kv {

namespace {

// The areas, as plain vertex lists, as a layer's outline set.
std::unique_ptr<GRP_QT> OutlineSet(const std::vector<std::vector<std::int32_t>>& areas) {
    lPOLYGROUP* head = nullptr;
    for (const auto& words : areas) {
        lPOLYGROUP* group = NewPolygonGroup(words);
        group->next = head;
        head = group;
    }
    return std::make_unique<GRP_QT>(head, true);
}

// Two squares turned 45 degrees, tip to tip `gap` apart.
std::vector<std::vector<std::int32_t>> TipsApart(std::int32_t gap) {
    const std::int32_t cx = 2000 + gap;
    return {{1000, 0, 0, 1000, -1000, 0, 0, -1000},
            {cx + 1000, 0, cx, 1000, cx - 1000, 0, cx, -1000}};
}

class SpacingWidthRulesTest : public ReportingTest {
protected:
    SpacingWidthRulesTest() { layers.Set(1, true); }

    std::size_t Findings(DFM_RULES rules, const std::vector<std::vector<std::int32_t>>& areas,
                         void (*check)(DFM_RUN&)) {
        ClearMarkerList(job.markers);
        DFM_RUN run(job, rules, layers);
        run.currentLayer = 1;
        run.layerOutlines = OutlineSet(areas);
        check(run);
        return job.markers.items.size();
    }

    DisplayUnitsScope units_{kUnitsMil, 1000};
    Job job;
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

TEST_F(SpacingWidthRulesTest, SpacingsAbove20AreChecked2Below) {
    struct CASE {
        std::int32_t gap;
        std::int32_t spacing;
        std::size_t findings;
    };
    const CASE cases[] = {{19, 20, 1}, {20, 20, 0}, {18, 21, 1}, {19, 21, 0}};
    for (const CASE& c : cases) {
        DFM_RULES rules;
        rules.spacingOn = true;
        rules.betweenAreas = true;
        rules.spacing = c.spacing;
        EXPECT_EQ(Findings(rules, TipsApart(c.gap), CheckSpacingInLayer), c.findings)
            << "gap " << c.gap << " spacing " << c.spacing;
    }
}

TEST_F(SpacingWidthRulesTest, WithinAnAreaOnlyWithAny) {
    // A slot 300 wide cut into the area.
    const std::vector<std::vector<std::int32_t>> slotted = {
        {0, 0, 3000, 0, 3000, 2000, 1650, 2000, 1650, 500, 1350, 500, 1350, 2000, 0, 2000}};
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.withinArea = true;
    rules.withinSpacing = 400;
    EXPECT_EQ(Findings(rules, slotted, CheckSpacingInLayer), 0u);
    rules.withinAny = true;
    EXPECT_EQ(Findings(rules, slotted, CheckSpacingInLayer), 1u);
    EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmFeatureSize), 1u);
}

TEST_F(SpacingWidthRulesTest, PreparingTheWidthRule) {
    struct CASE {
        std::int32_t method;
        std::int32_t feature;
        std::int32_t sliver;
        bool on;
        std::int32_t methodRun;
        std::int32_t featureRun;
    };
    const CASE cases[] = {
        {0, 250, 0, true, 0, 240}, {0, 105, 0, true, 0, 100}, {0, 103, 0, true, 0, 100},
        {0, 100, 0, true, 0, 97},  {0, 4, 0, true, 0, 1},     {0, 3, 5, false, 0, 0},
        {2, 2, 1, true, 1, -1},    {2, 2, 0, false, 1, -1},   {1, 250, 0, false, 1, 240},
        {1, 2, 1, true, 1, -1},
    };
    for (const CASE& c : cases) {
        DFM_RULES rules;
        rules.widthOn = true;
        rules.widthMethod = c.method;
        rules.featureSize = c.feature;
        rules.sliverSize = c.sliver;
        DFM_RUN run(job, rules, layers);
        PrepareWidthCheck(run);
        const std::string name = "method " + std::to_string(c.method) + " feature " +
                                 std::to_string(c.feature) + " sliver " + std::to_string(c.sliver);
        EXPECT_EQ(run.rules.widthOn, c.on) << name;
        EXPECT_EQ(run.rules.widthMethod, c.methodRun) << name;
        if (c.on) {
            EXPECT_EQ(run.rules.featureSize, c.featureRun) << name;
        }
    }
}

TEST_F(SpacingWidthRulesTest, AThinTraceIsASliverOnlyForSliverMethods) {
    const std::vector<std::vector<std::int32_t>> trace = {{0, 0, 5000, 0, 5000, 200, 0, 200}};
    for (const std::int32_t method : {0, 1, 2}) {
        DFM_RULES rules;
        rules.widthOn = true;
        rules.widthMethod = method;
        rules.featureSize = 400;
        rules.sliverSize = 300;
        EXPECT_EQ(Findings(rules, trace, CheckWidthInLayer), method == 0 ? 0u : 1u)
            << "method " << method;
    }
}

TEST_F(SpacingWidthRulesTest, NoSpacingPartOnRunsNothing) {
    DFM_RULES rules;
    rules.spacingOn = true;
    rules.withinArea = true;
    job.markers.items.push_back(MakeErrorMarker(1, {5, 5}));
    DFM_RUN run(job, rules, layers);
    EXPECT_FALSE(RunSpacingViolations(run));
    EXPECT_EQ(job.markers.items.size(), 1u);
}

// A trace drawn with a zero-width aperture has no outline: it is marked
// directly, outside the budget, also when the layer's other findings use
// the budget up.
TEST_F(SpacingWidthRulesTest, AZeroWidthTraceIsMarkedPastTheErrorLimit) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("kv-zero-width-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         ".gbr");
    std::ofstream(file) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD10C,0*%\nD10*\n"
                           "X10000Y10000D02*\nX30000Y10000D01*\nM02*\n";
    const int layer = PrepareSampleImport();
    const bool imported =
        ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = file.string()}, false);
    std::filesystem::remove(file);
    ASSERT_TRUE(imported);
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    DFM_RULES rules;
    rules.widthOn = true;
    rules.widthMethod = 2;
    rules.featureSize = 400;
    rules.sliverSize = 300;
    rules.errorBudget = 1;
    DFM_RUN run(job, rules, only);
    run.currentLayer = layer;
    // Two thin traces: two findings, the first of which uses the budget up.
    run.layerOutlines =
        OutlineSet({{0, 0, 5000, 0, 5000, 200, 0, 200}, {0, 900, 5000, 900, 5000, 1100, 0, 1100}});
    EXPECT_THROW(CheckWidthInLayer(run), TOO_MANY_ERRORS);
    ASSERT_EQ(job.markers.items.size(), 2u);
    const GX_MARKER& zero = job.markers.items[0];
    EXPECT_EQ(zero.kind, kMarkerError);
    EXPECT_EQ(zero.layer, layer);
    EXPECT_EQ(job.markers.items[1].kind, kMarkerArrow);
}

// On real copper the smallest gap between areas, as Find Minimum Spacing
// measures it, is what the spacing rule finds two units above it and not
// at it: the nearest pair passes every filter of the engine.
TEST_F(SpacingWidthRulesTest, TheMinimumSpacingOfRealCopperIsWhereTheRuleStartsFinding) {
    if (!HaveSamples()) {
        GTEST_SKIP() << MissingSamplesText();
    }
    const int layer = ImportSampleGerber("kicad-older/chibi_2024-F.Cu.gbr");
    ASSERT_NE(layer, 0);
    WritableLayerDesc(layer).cfg.type = 5; // top copper
    SET_OF_SMALL_INTS only;
    only.Set(layer, true);
    std::int32_t minimum = 0;
    std::unique_ptr<GRP_QT> copper;
    {
        DFM_RUN run(job, DFM_RULES{}, only);
        run.currentLayer = layer;
        BuildLayerOutlines(run, layer);
        copper = std::make_unique<GRP_QT>(*run.layerOutlines);
        FindMinimumSpacingInLayer(run);
        ASSERT_EQ(job.markers.items.size(), 1u);
        minimum = MarkerLength(job.markers.items[0]);
    }
    ASSERT_GT(minimum, 18);
    for (const std::int32_t above : {2, 3}) {
        ClearMarkerList(job.markers);
        DFM_RULES rules;
        rules.spacingOn = true;
        rules.betweenAreas = true;
        rules.spacing = minimum + above;
        DFM_RUN run(job, rules, only);
        run.currentLayer = layer;
        run.layerOutlines = std::make_unique<GRP_QT>(*copper);
        CheckSpacingInLayer(run);
        if (above == 2) {
            EXPECT_TRUE(job.markers.items.empty());
            continue;
        }
        ASSERT_FALSE(job.markers.items.empty());
        for (const GX_MARKER& marker : job.markers.items) {
            EXPECT_EQ(MarkerLength(marker), minimum);
        }
    }
}

} // namespace

} // namespace kv
