/*
 * Checks the text that GatherLengthStatistics builds from the routing paths of the visible layers:
 * a length for each tool, a time where the tool has a feed, and a combined line. Each test places
 * its elements, calls ComputeActiveLayerRange and then gathers, comparing the returned text or,
 * when there is no path to measure, the message box.
 */
#include "../board/command_board.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/units.hpp"
#include "rout/commands/length_statistics.hpp"
#include "routing_path_maker.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

class LengthStatisticsTest : public CommandBoardTest {
protected:
    static std::int32_t Inches(double n) {
        return static_cast<std::int32_t>(n * UnitsToDatabaseFactor(kUnitsInch));
    }
    static void Path(std::uint32_t tool, double inches) {
        REGION* region = OpenRegion({kUnselectedBank, 1, 1}, kRoutingPath, tool);
        AddRecordToRegion(region, NewPathRecord({{0, 0}, {Inches(inches), 0}}, tool));
    }
};

// Two inches on tool 1 at 4 in/min; half an inch on tool 2 in a 3 x 2 block
// counts six times, and without a feed it has no time, nor has the sum.
TEST_F(LengthStatisticsTest, LengthsPerToolCountEveryCopyAndTimeTheToolsWithAFeed) {
    SetLayerFlags(1, kLayerVisible, 0);
    tools().params[1].p[1] = 4;
    tools().params[1].units = kToolUnitsEnglish;
    Path(1, 2);
    // The path is added while the block level is open, which ties it to the repeat; the one on
    // tool 1 was placed before the push and counts once.
    PushBlockLevel(SR_PTR{3, 2, Inches(1), Inches(1), {}}, 1);
    Path(2, 0.5);
    PopBlockLevel();
    ComputeActiveLayerRange();

    const std::optional<LENGTH_STATISTICS> untimed = GatherLengthStatistics();
    ASSERT_TRUE(untimed);
    EXPECT_EQ(untimed->title,
              "Length Statistics for " + FormatLayerSetText(ShownLayersWithData(), true));
    EXPECT_EQ(untimed->text, "T1: 2 inch 0.500 min (4.000 in/min)\nT2: 3 inch\n\nCombined: 5 inch");

    // 3 inches are 76.2 mm: at 10 mm/sec 0.127 min.
    tools().params[2].p[1] = 10;
    tools().params[2].units = kToolUnitsMetric;
    // Both tools have a feed now, so the combined line gains a time: 0.500 + 0.127 = 0.627 min.
    EXPECT_EQ(GatherLengthStatistics()->text,
              "T1: 2 inch 0.500 min (4.000 in/min)\nT2: 3 inch 0.127 min (10.000 "
              "mm/sec)\n\nCombined: 5 inch 0.627 min");
}

TEST_F(LengthStatisticsTest, ALayerWithoutPathsSaysSo) {
    SetLayerFlags(1, kLayerVisible, 0);
    // A pad puts data on the layer without giving it a path, so the empty result comes from the
    // missing path.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
    ComputeActiveLayerRange();
    EXPECT_FALSE(GatherLengthStatistics());
    ASSERT_EQ(platform.BoxTexts().size(), 1U);
    EXPECT_EQ(platform.BoxTexts().back(),
              "No routing paths were found in " + FormatLayerSetText(ShownLayersWithData(), false));
}

} // namespace

} // namespace kv
