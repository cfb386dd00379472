/*
 * Drives RunDFMChecks with a table-driven rule in place of a real one, on layers imported from
 * sample files. The rule looks up the layer the run is on and hands its findings to the run, which
 * turns them into markers, category records and marker layers. The tests then read the current
 * job, the layer table, the status text and the message boxes. One test asks the run directly
 * which drill layers apply, setting the current layer by hand.
 */
#include "board/job.hpp"
#include "board/layers/blankouts.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/params/dfm_parameters.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/run/dfm_runner.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

// What the test rule reports on a layer: segments (a point when both ends
// are one), then, when asked, a failure.
struct LAYER_FINDINGS {
    std::vector<END_PTS> findings;
    bool fails = false;
};

// The returned check owns the table, moved into its closure, so the caller's copy may go before
// the run. A layer without an entry reports nothing but still opens and closes its marker layer.
DFM_CHECK TestRule(std::map<int, LAYER_FINDINGS> table) {
    return {"Violations", "Value",
            [table = std::move(table)](DFM_RUN& run) {
                run.BeginMarkerLayer();
                if (const auto it = table.find(run.currentLayer); it != table.end()) {
                    for (const END_PTS& finding : it->second.findings) {
                        run.AddViolation(kDfmSpacing, finding.start, finding.end, nullptr, "t");
                    }
                    if (it->second.fails) {
                        // Thrown after the layer's findings have been reported and before
                        // EndMarkerLayer, so the run has to cope with a marker layer left open.
                        throw QXT_EXCEPTION(std::string("rule failed"));
                    }
                }
                run.EndMarkerLayer();
            },
            false};
}

END_PTS At(std::int32_t x, std::int32_t y) {
    return {{x, y}, {x, y}};
}

// The copper and drill layers of a small real board.
class DfmRunTest : public ReportingTest {
protected:
    // GTEST_SKIP returns from SetUp, so without the samples nothing is imported. Layer 0 stands
    // for a failed import here, which is why the three numbers are compared with it.
    void SetUp() override {
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
        top = ImportSampleFile("kicad-older/chibi_2024-F.Cu.gbr");
        bottom = ImportSampleFile("kicad-older/chibi_2024-B.Cu.gbr");
        drill = ImportSampleFile("kicad-older/chibi_2024.drl");
        ASSERT_TRUE(top != 0 && bottom != 0 && drill != 0);
        SetMessageLevel(1);
    }
    SET_OF_SMALL_INTS Layers(std::initializer_list<int> members) const {
        SET_OF_SMALL_INTS set;
        for (const int m : members) {
            set.Set(m, true);
        }
        return set;
    }

    // Declared before the scope that refers to it, so the job is built first and destroyed last.
    Job job;
    CurrentJobScope scope{job};
    int top = 0;
    int bottom = 0;
    int drill = 0;
};

TEST_F(DfmRunTest, StopAfterOneKeepsExactlyOneFinding) {
    DFM_PARAMETERS parameters = LoadDFMParameters(CAM_SETTINGS());
    // With this option bit and a limit of 1, the run ends at the first of the three findings on
    // offer: the second on top and the one on bottom leave no marker. A stopped run still returns
    // true, since there is something to show.
    parameters.options |= 0x02;
    parameters.errorLimit = 1;
    DFM_RUN run(CurrentJob(), DfmRulesFromParameters(parameters), Layers({top, bottom}));
    const bool shown =
        RunDFMChecks(run, TestRule({{top, {{At(1, 1), At(2, 2)}}}, {bottom, {{At(3, 3)}}}}));
    EXPECT_TRUE(shown);
    ASSERT_EQ(CurrentJob().markers.items.size(), 1u);
    EXPECT_EQ(CurrentJob().markers.items[0].layer, top);
    EXPECT_EQ(StatusText(), "Exceeded error limit");
    EXPECT_EQ(DfmViolationsByCategory(CurrentJob()).categories.at(kDfmSpacing).size(), 1u);
}

TEST_F(DfmRunTest, FindingsOnABlankoutUseNoBudget) {
    CurrentJob().blankouts.rects = {{1000, 1000, 2000, 2000}};
    CurrentJob().blankouts.flags = kBlankoutsShown;
    DFM_RULES rules;
    // The budget equals the number of findings off the blankout. If the first two were charged as
    // well, the budget would be gone before the last two were reached.
    rules.errorBudget = 2;
    DFM_RUN run(CurrentJob(), rules, Layers({top}));
    const std::vector<END_PTS> findings = {
        At(1500, 1500),           // inside
        {{0, 0}, {1000, 1000}},   // touching with its end
        At(2000, 2500),           // beside: no common point
        {{2500, 0}, {2500, 900}}, // apart
    };
    RunDFMChecks(run, TestRule({{top, {findings}}}));
    const std::vector<GX_MARKER>& markers = CurrentJob().markers.items;
    ASSERT_EQ(markers.size(), 2u);
    // The navigator's order: nearer the origin first.
    EXPECT_EQ(MarkerCentre(markers[0]), (lPOINT{2500, 450}));
    EXPECT_EQ(MarkerCentre(markers[1]), (lPOINT{2000, 2500}));
    EXPECT_EQ(StatusText(), "Exceeded error limit");
}

TEST_F(DfmRunTest, MarkerLayersOnlyForLayersWithSegmentFindings) {
    DFM_RULES rules;
    rules.markerLayers = true;
    DFM_RUN run(CurrentJob(), rules, Layers({top, bottom}));
    // Taken before the run, because the run itself adds a used layer and would move the result.
    const int first = HighestUsedLayer() + 2;
    // Top reports two real segments, bottom a single point whose ends coincide, so bottom gets no
    // marker layer of its own.
    RunDFMChecks(run, TestRule({{top, {{{{0, 0}, {5000, 0}}, {{0, 0}, {0, 7000}}}}},
                                {bottom, {{At(10, 10)}}}}));
    EXPECT_TRUE(run.MarkerLayersMade());
    EXPECT_EQ(LayerDesc(first).name, "L" + std::to_string(top) + " error markers");
    EXPECT_EQ(LayerDesc(first).cfg.type, 33);
    EXPECT_EQ(LayerDesc(first).cfg.bnum, LayerDesc(top).cfg.bnum);
    EXPECT_TRUE(IsLayerShown(first));
    // Looks through the rest of the layer table, so a second marker layer would be noticed
    // wherever it was put.
    for (int layer = first + 1; layer <= 255; ++layer) {
        EXPECT_EQ(LayerDesc(layer).name.find("error markers"), std::string::npos) << layer;
        EXPECT_FALSE(LayerHasData(layer)) << layer;
    }
}

TEST_F(DfmRunTest, AViaLayerAppliesToTheBoardLayersOfItsSpan) {
    LYDESC& via = WritableLayerDesc(drill);
    via.cfg.type = 3;
    // The span comes from the layer's name: L2-L3 covers board layers 2 and 3.
    SetLayerName(via, "L2-L3");
    SetLayerFlagBits(drill, true, kLayerVisible);
    DFM_RUN run(CurrentJob(), DFM_RULES{}, Layers({top}));
    // Set by hand because no check is run here; DrillLayerApplies judges the drill layer against
    // this one.
    run.currentLayer = top;
    for (const int boardLayer : {1, 2, 3, 4}) {
        WritableLayerDesc(top).cfg.bnum = static_cast<std::uint8_t>(boardLayer);
        EXPECT_EQ(run.DrillLayerApplies(drill), boardLayer == 2 || boardLayer == 3) << boardLayer;
    }
    // A through-drill layer applies everywhere.
    via.cfg.type = 2;
    // Top is still on board layer 4 from the loop's last round, outside the L2-L3 name, so the
    // type alone makes the answer true.
    EXPECT_TRUE(run.DrillLayerApplies(drill));
}

TEST_F(DfmRunTest, ARuleThatThrowsLeavesNoMarkers) {
    DFM_RUN run(CurrentJob(), DFM_RULES{}, Layers({top, bottom}));
    // Top finishes with one finding before bottom reports its own and throws. Both markers have to
    // go, including the one from the layer that had completed.
    EXPECT_FALSE(RunDFMChecks(run, TestRule({{top, {{At(1, 1)}}}, {bottom, {{At(2, 2)}, true}}})));
    EXPECT_TRUE(CurrentJob().markers.items.empty());
    EXPECT_EQ(Boxes(), (std::vector<std::string>{"rule failed"}));
}

} // namespace

} // namespace kv
