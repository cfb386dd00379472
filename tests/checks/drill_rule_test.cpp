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
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iomanip>
#include <map>
#include <sstream>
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

// A flash of a Gerber aperture names no tool: on a drill layer it is no
// drill hole, whatever its size.
TEST_F(DrillRuleTest, AnElementOfNoToolIsNotADrillHole) {
    WritableLayerDesc(copper).cfg.type = 2;
    layers = {};
    layers.Set(copper, true);
    DFM_RULES rules;
    rules.minimumDrill = true;
    rules.minimumDrillSize = Mm(0.1);
    EXPECT_EQ(Texts(Run(rules)),
              std::vector<std::string>{"Drill size violation- not a drill hole"});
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

// Hole spacing through the drill rule over drill files the test writes: a
// tool per hole size, its hits in millimetres.
class HoleSpacingRuleTest : public ReportingTest {
protected:
    struct HIT {
        double diameter;
        double x;
        double y;
    };

    // The lengths of the rule's findings, in millimetres times 10,000.
    std::vector<std::int32_t> Findings(const std::vector<HIT>& hits, double spacing, double large,
                                       double largeDiameter) {
        std::map<double, std::vector<HIT>> byTool;
        for (const HIT& hit : hits) {
            byTool[hit.diameter].push_back(hit);
        }
        // Every number with its decimal point: without one the digits are
        // read by the zero suppression.
        std::ostringstream file;
        file << std::fixed << std::setprecision(4) << "M48\nMETRIC,TZ\n";
        int tool = 0;
        for (const auto& [diameter, unused] : byTool) {
            file << "T" << ++tool << "C" << diameter << "\n";
        }
        file << "%\n";
        tool = 0;
        for (const auto& [diameter, toolHits] : byTool) {
            file << "T" << ++tool << "\n";
            for (const HIT& hit : toolHits) {
                file << "X" << hit.x << "Y" << hit.y << "\n";
            }
        }
        file << "M30\n";
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() /
            ("kv-hole-spacing-" +
             std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".drl");
        std::ofstream(path) << file.str();
        const int drill = PrepareSampleImport();
        const bool read =
            ImportFileAsKind(CurrentJob(), ImportKind::kDrillRout, {.path = path.string()}, false);
        std::filesystem::remove(path);
        EXPECT_TRUE(read);
        WritableLayerDesc(drill).cfg.type = 2;
        SET_OF_SMALL_INTS only;
        only.Set(drill, true);
        ClearMarkerList(job.markers);
        DFM_RULES rules;
        rules.holeSpacingOn = true;
        rules.holeSpacing = Mm(spacing);
        rules.holeSpacingLarge = Mm(large);
        rules.largeHoleDiameter = Mm(largeDiameter);
        DFM_RUN run(job, rules, only);
        RunDrillViolations(run);
        std::vector<std::int32_t> lengths;
        for (const GX_MARKER& marker : job.markers.items) {
            EXPECT_EQ(marker.text, "Hole spacing");
            EXPECT_EQ(marker.layer, drill);
            lengths.push_back(
                static_cast<std::int32_t>(std::lround(MarkerLength(marker) * 10000.0 / Mm(1.0))));
        }
        std::sort(lengths.begin(), lengths.end());
        return lengths;
    }

    void SetUp() override { RegisterDrillRule(); }
    void TearDown() override { RegisterDfmRule(DfmRule::kDrill, {}); }

    Job job;
    CurrentJobScope scope{job};
};

TEST_F(HoleSpacingRuleTest, PairsCloserThanTheLimitOfTheirSize) {
    struct CASE {
        const char* name;
        std::vector<HIT> hits;
        double spacing;
        double large;
        double largeDiameter;
        std::vector<std::int32_t> lengths;
    };
    // 1.0 and 0.5 mm holes 0.95 mm apart: 0.2 mm rim to rim.
    const std::vector<HIT> pair = {{1.0, 5, 5}, {0.5, 5.95, 5}};
    const CASE cases[] = {
        {"both below the large diameter: the small-hole limit", pair, 0.15, 0.25, 1.5, {}},
        {"one at the large diameter: the large-hole limit", pair, 0.15, 0.25, 0.8, {2000}},
        {"exactly at the limit", {{0.1, 5, 5}, {0.1, 5.25, 5}}, 0.15, 0.15, 1.5, {}},
        {"a tenth of a micron inside", {{0.1, 5, 5}, {0.1, 5.2499, 5}}, 0.15, 0.15, 1.5, {1499}},
        {"overlapping: centre to centre", {{0.1, 5, 5}, {0.1, 5.05, 5}}, 0.15, 0.15, 1.5, {500}},
        {"concentric holes of two tools", {{0.1, 5, 5}, {0.08, 5, 5}}, 0.15, 0.15, 1.5, {0}},
        {"three in a row: two gaps, not the outer pair",
         {{0.1, 5, 5}, {0.1, 5.2, 5}, {0.1, 5.4, 5}},
         0.15,
         0.15,
         1.5,
         {1000, 1000}},
    };
    for (const CASE& c : cases) {
        EXPECT_EQ(Findings(c.hits, c.spacing, c.large, c.largeDiameter), c.lengths) << c.name;
    }
}

// The hits of each tool of an Excellon file, counted from its lines: a
// coordinate line is one hit, "Rn" before it n hits.
std::map<int, std::size_t> HitsPerTool(const std::string& path) {
    std::ifstream in(path);
    std::map<int, std::size_t> hits;
    int tool = 0;
    bool body = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('%')) {
            body = true;
        } else if (body && line.starts_with('T')) {
            tool = std::atoi(line.c_str() + 1);
        } else if (body && tool != 0 && line.starts_with('R')) {
            hits[tool] += static_cast<std::size_t>(std::atoi(line.c_str() + 1));
        } else if (body && tool != 0 && (line.starts_with('X') || line.starts_with('Y'))) {
            ++hits[tool];
        }
    }
    return hits;
}

struct DRILL_SAMPLE {
    const char* copper;
    const char* drill;
    // The smallest tool's number and diameter in inches.
    int smallestTool;
    double smallestInches;
};

const DRILL_SAMPLE kDrillSamples[] = {
    {"kicad-older/chibi_2024-F.Cu.gbr", "kicad-older/chibi_2024.drl", 1, 0.016},
    {"allegro/l1_primary.art", "allegro/ncdrill-1-4.drl", 1, 0.012},
};

// A real drill file read as a through-drill layer, and, for the checks
// against copper, the copper layer it goes with as top copper.
class DrillRuleOnSamples : public ReportingTest {
protected:
    void SetUp() override {
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
        RegisterDrillRule();
    }
    void TearDown() override { RegisterDfmRule(DfmRule::kDrill, {}); }

    int ReadDrill(const char* file) {
        const int layer = ImportSampleFile(file);
        if (layer != 0) {
            WritableLayerDesc(layer).cfg.type = 2;
            layers.Set(layer, true);
        }
        return layer;
    }

    const std::vector<GX_MARKER>& Run(const DFM_RULES& rules) {
        ClearMarkerList(job.markers);
        DFM_RUN run(job, rules, layers);
        RunDrillViolations(run);
        return job.markers.items;
    }

    Job job;
    CurrentJobScope scope{job};
    SET_OF_SMALL_INTS layers;
};

// Find Smallest Drill Holes marks every hit of the smallest tool, and the
// drill size rule just above that tool marks the same hits with the
// difference and the tool, and nothing at its size.
TEST_F(DrillRuleOnSamples, TheSmallestToolsHitsAsTheFileCountsThem) {
    for (const DRILL_SAMPLE& sample : kDrillSamples) {
        SCOPED_TRACE(sample.drill);
        layers = {};
        const std::size_t hits = HitsPerTool(SampleBoardPath(sample.drill))[sample.smallestTool];
        ASSERT_GT(hits, 0u);
        const int drill = ReadDrill(sample.drill);
        ASSERT_NE(drill, 0);
        ClearMarkerList(job.markers);
        {
            DFM_RUN run(job, DFM_RULES{}, layers);
            FindSmallestHolesInLayer(run, drill, false);
        }
        EXPECT_EQ(job.markers.items.size(), hits);

        const auto smallest = static_cast<std::int32_t>(
            std::lround(sample.smallestInches * UnitsToDatabaseFactor(kUnitsInch)));
        DFM_RULES rules;
        rules.minimumDrill = true;
        rules.minimumDrillSize = smallest + 1;
        const std::vector<std::string> texts = Texts(Run(rules));
        EXPECT_EQ(texts.size(), hits);
        for (const std::string& text : texts) {
            EXPECT_TRUE(text.starts_with("Drill size violation (-")) << text;
            EXPECT_NE(text.find("): "), std::string::npos) << text;
        }
        rules.minimumDrillSize = smallest;
        EXPECT_TRUE(Run(rules).empty());
        // No hit of these files repeats another of its tool.
        DFM_RULES doubles;
        doubles.doubleHits = true;
        EXPECT_TRUE(Run(doubles).empty());
    }
}

// The smallest annular ring of a real board: a ring one unit above it marks
// only pads of that ring, a ring at it nothing; ring and clearance markers
// are on the copper layer with the drill layer second.
TEST_F(DrillRuleOnSamples, TheSmallestAnnularRingOfTheBoardIsWhereTheRuleStartsFinding) {
    const DRILL_SAMPLE& sample = kDrillSamples[1];
    const int drill = ReadDrill(sample.drill);
    ASSERT_NE(drill, 0);
    const int copper = ImportSampleGerber(sample.copper);
    ASSERT_NE(copper, 0);
    WritableLayerDesc(copper).cfg.type = 5;
    layers.Set(copper, true);
    DFM_RULES rules;
    rules.annularRing = true;
    rules.annularRingOuter = Mm(2.0);
    std::int32_t smallest = INT32_MAX;
    for (const GX_MARKER& marker : Run(rules)) {
        smallest = std::min(smallest, MarkerLength(marker));
    }
    ASSERT_GT(smallest, 0);
    ASSERT_LT(smallest, Mm(2.0));
    for (const std::int32_t ring : {smallest + 1, smallest}) {
        rules.annularRingOuter = ring;
        const std::vector<GX_MARKER>& markers = Run(rules);
        EXPECT_EQ(markers.empty(), ring == smallest);
        for (const GX_MARKER& marker : markers) {
            EXPECT_EQ(MarkerLength(marker), smallest);
            EXPECT_EQ(marker.layer, copper);
            EXPECT_EQ(marker.second, drill);
        }
    }
    // The board's mounting holes are non-plated.
    DFM_RULES clearance;
    clearance.nonplatedClearance = true;
    clearance.nonplatedClearanceSize = Mm(5.0);
    const std::vector<GX_MARKER>& markers = Run(clearance);
    EXPECT_FALSE(markers.empty());
    for (const GX_MARKER& marker : markers) {
        EXPECT_EQ(marker.layer, copper);
        EXPECT_EQ(marker.second, drill);
    }
}

} // namespace

} // namespace kv
