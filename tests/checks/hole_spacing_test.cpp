/*
 * Checks the search for holes that lie too close, first on hand-placed holes and then on a sample
 * drill file. The hand-placed cases call the finder directly and compare its segments as text. The
 * sample test imports the file, collects its holes, measures the smallest gap by brute force, and
 * runs the rule at that spacing and one unit above it. It is skipped when the samples are missing.
 */
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "checks/engine/hole_spacing.hpp"
#include "checks/rules/hole_spacing_check.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "geometry/search/edge_distance.hpp"
#include "reporting_fixture.hpp"
#include "sample_boards.hpp"
#include "sample_folder.hpp"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// 10,000 units a millimetre.
constexpr std::int32_t kTenthMm = 1000;

// Writes each segment as "x,y x,y" in the finder's order, so that cases can be sorted and a
// failure shows the coordinates.
std::vector<std::string> Violations(const std::vector<DRILL_HOLE>& holes,
                                    const HOLE_SPACING_LIMITS& limits) {
    std::vector<std::string> texts;
    for (const END_PTS& s : FindHoleSpacingViolations(holes, limits)) {
        texts.push_back(std::to_string(s.start.x) + "," + std::to_string(s.start.y) + " " +
                        std::to_string(s.end.x) + "," + std::to_string(s.end.y));
    }
    return texts;
}

TEST(HoleSpacing, PairsCloserThanTheirLimit) {
    struct CASE {
        const char* name;
        std::vector<DRILL_HOLE> holes;
        HOLE_SPACING_LIMITS limits;
        std::vector<std::string> segments;
    };
    // 1.0 and 0.5 mm holes 0.95 mm apart: 0.2 mm rim to rim.
    const std::vector<DRILL_HOLE> pair = {{{0, 0}, 10 * kTenthMm}, {{9500, 0}, 5 * kTenthMm}};
    // Limits read as small-hole spacing, large-hole spacing, large diameter. The pair's gap is
    // 9500 - 5000 - 2500 = 2000. With a large diameter of 15000 neither hole is large, so 1500
    // applies and the pair passes; with 8000 the 10000 hole is large, so 2500 applies and the gap
    // from x = 5000 to 7000 is reported. A gap equal to the limit passes: centres 2500 apart leave
    // 1500, and 2499 leave 1499.
    const CASE cases[] = {
        {"below the large diameter the small-hole limit applies", pair, {1500, 2500, 15000}, {}},
        {"at the large diameter the large-hole limit applies, rim to rim",
         pair,
         {1500, 2500, 8000},
         {"5000,0 7000,0"}},
        {"exactly at the limit", {{{0, 0}, 1000}, {{0, 2500}, 1000}}, {1500, 1500, 15000}, {}},
        {"one unit inside the limit",
         {{{0, 0}, 1000}, {{0, 2499}, 1000}},
         {1500, 1500, 15000},
         {"0,500 0,1999"}},
        {"overlapping holes: centre to centre",
         {{{0, 0}, 1000}, {{500, 0}, 1000}},
         {1500, 1500, 15000},
         {"0,0 500,0"}},
        {"one centre twice: a zero-length segment",
         {{{300, 300}, 1000}, {{300, 300}, 800}},
         {1500, 1500, 15000},
         {"300,300 300,300"}},
        {"three in a row: each gap once, not the outer pair",
         {{{0, 0}, 1000}, {{2000, 0}, 1000}, {{4000, 0}, 1000}},
         {1500, 1500, 15000},
         {"2500,0 3500,0", "500,0 1500,0"}},
        {"holes far larger than the large diameter are still compared",
         {{{0, 0}, 40000}, {{40500, 0}, 40000}},
         {1000, 1000, 15000},
         {"20000,0 20500,0"}},
        {"no holes", {}, {1500, 1500, 15000}, {}},
    };
    for (const CASE& c : cases) {
        std::vector<std::string> found = Violations(c.holes, c.limits);
        // The order is that of text, not of numbers: "2500,0 3500,0" comes before "500,0 1500,0".
        // Expected lists with several segments have to be written in that order.
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, c.segments) << c.name;
    }
}

class HoleSpacingOnDrillFile : public ReportingTest {
protected:
    void SetUp() override {
        if (!HaveSamples()) {
            GTEST_SKIP() << MissingSamplesText();
        }
    }

    Job job;
    // Declared after the job, so the scope ends before the job it refers to is destroyed.
    CurrentJobScope scope{job};
};

// The smallest rim-to-rim gap of the holes, measured pair by pair.
std::int64_t SmallestGap(const std::vector<DRILL_HOLE>& holes) {
    // Stays at INT64_MAX when there are fewer than two holes.
    std::int64_t smallest = INT64_MAX;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        for (std::size_t j = i + 1; j < holes.size(); ++j) {
            // The length is widened to 64 bits before the radii are taken off, so overlapping
            // holes give a negative gap.
            const std::int64_t gap =
                std::int64_t{SegmentLengthRounded({holes[i].centre, holes[j].centre})} -
                holes[i].diameter / 2 - holes[j].diameter / 2;
            smallest = std::min(smallest, gap);
        }
    }
    return smallest;
}

// Every hit of the file is a hole, and the closest pair of rims is found
// one unit above its gap, as drill findings, and not at it.
TEST_F(HoleSpacingOnDrillFile, EveryHitIsAHoleAndTheClosestPairIsFound) {
    const char* const file = "kicad-older/chibi_2024.drl";
    std::ifstream in(SampleBoardPath(file));
    std::size_t hits = 0;
    for (std::string line; std::getline(in, line);) {
        // Counts only lines that start with X and also hold a Y. A file that leaves out an
        // unchanged coordinate would be undercounted, and the comparison with the collected holes
        // would fail.
        if (line.starts_with('X') && line.find('Y') != std::string::npos) {
            ++hits;
        }
    }
    const int layer = ImportSampleFile(file);
    ASSERT_NE(layer, 0);
    const std::vector<DRILL_HOLE> holes = CollectDrillHoles(layer);
    EXPECT_EQ(holes.size(), hits);
    const std::int64_t smallest = SmallestGap(holes);
    // Overlapping holes are reported centre to centre, so the marker lengths below can match the
    // measured gap only if every gap is positive.
    ASSERT_GT(smallest, 0);

    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    for (const std::int64_t spacing : {smallest, smallest + 1}) {
        // Markers and categories are both emptied for each spacing, so the two counts compared
        // below come from the same run.
        ClearMarkerList(job.markers);
        DfmViolationsByCategory(job).categories.clear();
        DFM_RULES rules;
        rules.holeSpacing = static_cast<std::int32_t>(spacing);
        rules.holeSpacingLarge = rules.holeSpacing;
        // Both spacings are equal here, so which of them a hole falls under makes no difference.
        rules.largeHoleDiameter = INT32_MAX;
        DFM_RUN run(job, rules, layers);
        // The check is called directly instead of through the drill rule's run, so the test sets
        // the layer itself.
        run.currentLayer = layer;
        CheckHoleSpacing(run);
        if (spacing == smallest) {
            EXPECT_TRUE(job.markers.items.empty());
            continue;
        }
        ASSERT_FALSE(job.markers.items.empty());
        EXPECT_EQ(DfmViolationsByCategory(job).categories[kDfmDrill].size(),
                  job.markers.items.size());
        for (const GX_MARKER& marker : job.markers.items) {
            EXPECT_EQ(marker.text, "Hole spacing");
            // A marker's length comes from rounded points, so it may be one unit off the measured
            // gap.
            EXPECT_LE(std::abs(MarkerLength(marker) - smallest), 1);
        }
    }
}

} // namespace

} // namespace kv
