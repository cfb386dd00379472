#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/drill_rule.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "foundation/numbers/units.hpp"
#include "io/open/open_file.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

std::int32_t Mm(double mm) {
    return static_cast<std::int32_t>(std::lround(mm * UnitsToDatabaseFactor(kUnitsMm)));
}

// A through-drill layer of two tools, 0.5 and 1.0 mm: the small tool hits
// (5, 5) twice and (10, 5) once, the large one (5, 5) once; and a top
// copper layer with a 1.5 mm pad about (10, 5), a 0.5 mm ring.
class DrillRuleTest : public ReportingTest {
protected:
    void SetUp() override {
        const std::filesystem::path folder = std::filesystem::temp_directory_path();
        const std::string tag = std::to_string(::testing::UnitTest::GetInstance()->random_seed());
        const std::filesystem::path drillFile = folder / ("kv-drill-rule-" + tag + ".drl");
        const std::filesystem::path copperFile = folder / ("kv-drill-rule-" + tag + ".gbr");
        std::ofstream(drillFile) << "M48\nMETRIC,TZ\nT1C0.500\nT2C1.000\n%\nT1\nX5.0Y5.0\n"
                                    "X5.0Y5.0\nX10.0Y5.0\nT2\nX5.0Y5.0\nM30\n";
        std::ofstream(copperFile) << "%FSLAX34Y34*%\n%MOMM*%\n%ADD10C,1.5*%\nD10*\n"
                                     "X100000Y50000D03*\nM02*\n";
        drill = PrepareSampleImport();
        const bool drillRead = ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout,
                                                {.path = drillFile.string()}, false);
        copper = PrepareSampleImport();
        const bool copperRead = ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                                 {.path = copperFile.string()}, false);
        std::filesystem::remove(drillFile);
        std::filesystem::remove(copperFile);
        ASSERT_TRUE(drillRead && copperRead);
        WritableLayerDesc(drill).cfg.type = 2;  // through drill
        WritableLayerDesc(copper).cfg.type = 5; // top copper
        ASSERT_TRUE(IsDrillLayer(drill));
        layers.Set(drill, true);
        layers.Set(copper, true);
        RegisterDrillRule();
    }
    void TearDown() override { RegisterDfmRule(DfmRule::kDrill, {}); }

    // The rule's own run over both layers; the markers it left.
    const std::vector<GX_MARKER>& Run(const DFM_RULES& rules) {
        DFM_RUN run(job, rules, layers);
        RunDrillViolations(run);
        return job.markers.items;
    }

    Job job;
    CurrentJobScope scope{job};
    int drill = 0;
    int copper = 0;
    SET_OF_SMALL_INTS layers;
};

std::vector<std::string> Texts(const std::vector<GX_MARKER>& markers) {
    std::vector<std::string> texts;
    for (const GX_MARKER& marker : markers) {
        texts.push_back(marker.text);
    }
    return texts;
}

TEST_F(DrillRuleTest, ADuplicatedHitOfOneToolIsOneDoubleHit) {
    DFM_RULES rules;
    rules.doubleHits = true;
    EXPECT_EQ(Texts(Run(rules)), std::vector<std::string>{"Double hits violation"});
    EXPECT_EQ(DfmViolationsByCategory(job).categories.count(kDfmDrill), 1u);
}

TEST_F(DrillRuleTest, HitsBelowTheMinimumDrillSizeSayByHowMuch) {
    DFM_RULES rules;
    rules.minimumDrill = true;
    rules.minimumDrillSize = Mm(0.8);
    const std::vector<std::string> texts = Texts(Run(rules));
    ASSERT_EQ(texts.size(), 3u);
    for (const std::string& text : texts) {
        EXPECT_TRUE(text.starts_with("Drill size violation (-")) << text;
        EXPECT_NE(text.find("): "), std::string::npos) << text;
    }
    rules.minimumDrillSize = Mm(0.5);
    EXPECT_TRUE(Run(rules).empty());
}

TEST_F(DrillRuleTest, HolesAgainstCopper) {
    struct CASE {
        const char* name;
        bool annularRing;
        double ring;
        bool clearance;
        double clearanceSize;
        std::vector<std::int32_t> kinds;
    };
    // The pad's ring is 0.5 mm; the holes at (5, 5) are 3.75 mm from it.
    const CASE cases[] = {
        {"a ring below the annular ring", true, 0.6, false, 0, {kMarkerArrow}},
        {"a ring wider than the annular ring", true, 0.45, false, 0, {}},
        {"clearance 0: the uncovered hole", false, 0, true, 0, {kMarkerError}},
        {"a hole nearer than the clearance", false, 0, true, 4.0, {kMarkerArrow}},
        {"a hole farther than the clearance", false, 0, true, 3.7, {}},
    };
    for (const CASE& c : cases) {
        DFM_RULES rules;
        rules.annularRing = c.annularRing;
        rules.annularRingOuter = Mm(c.ring);
        rules.clearance = c.clearance;
        rules.clearanceOuter = Mm(c.clearanceSize);
        std::vector<std::int32_t> kinds;
        for (const GX_MARKER& marker : Run(rules)) {
            kinds.push_back(marker.kind);
            EXPECT_EQ(marker.layer, copper) << c.name;
            EXPECT_EQ(marker.second, drill) << c.name;
        }
        EXPECT_EQ(kinds, c.kinds) << c.name;
    }
}

TEST_F(DrillRuleTest, TheSmallestToolsHitsAreMarkedAllOrFirst) {
    for (const bool firstOnly : {false, true}) {
        ClearMarkerList(job.markers);
        DFM_RUN run(job, DFM_RULES{}, layers);
        FindSmallestHolesInLayer(run, drill, firstOnly);
        EXPECT_EQ(job.markers.items.size(), firstOnly ? 1u : 3u);
        for (const GX_MARKER& marker : job.markers.items) {
            EXPECT_EQ(marker.kind, kMarkerError);
            EXPECT_EQ(marker.layer, drill);
            EXPECT_FALSE(marker.text.empty());
        }
        EXPECT_TRUE(DfmViolationsByCategory(job).categories.empty());
    }
}

} // namespace

} // namespace kv
