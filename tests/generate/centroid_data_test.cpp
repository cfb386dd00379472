/*
 * Tests WriteCentroidData, which numbers the pads of the chosen layers, appends a line for each to
 * a text file and draws markers and numbers on the board. The fixture prepares the font, the
 * output path and the default values; a test places pads, runs it, and then compares the file
 * through FileLines and the board through CountDraws. The next number lives in the values and
 * carries over from run to run. CentroidLine is also tested alone for its two formats.
 */
#include "command_board.hpp"
#include "foundation/numbers/database_units.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "generate/centroid/centroid_data.hpp"
#include "test_fonts.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {
namespace {

// Pads on layer 1; the numbers' font a test font in its own folder, where
// the centroid file is written too.
class CentroidDataTest : public CommandBoardTest {
protected:
    CentroidDataTest() {
        fonts.Write("dmpl", StandardFont(EveryCharacterGlyphs()));
        run.layers = SET_OF_SMALL_INTS([](int layer) { return layer == 1; }, 0);
        run.path = fonts.path + "/job.bin.cen";
        values.textHeight = 1000;
        pad = RoundDCode(12, 500);
    }

    // A file that can't be opened gives an empty list, just like an empty file.
    std::vector<std::string> FileLines() const {
        std::ifstream in(run.path);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    // The draws of the D-code number on the layer, over both banks.
    static int CountDraws(std::int32_t number, int layer) {
        int count = 0;
        for (const std::string& line : DumpBoard()) {
            // The blank after the number and the slash after the layer end the match: D10 doesn't
            // count D101, nor does L1 count L10.
            if (line.rfind(FormatString("k1 D%d ", number), 0) == 0 &&
                line.find(FormatString(" L%d/", layer)) != std::string::npos) {
                ++count;
            }
        }
        return count;
    }

    TEST_FONT_FOLDER fonts;
    CENTROID_VALUES values;
    CENTROID_RUN run;
    std::uint32_t pad = 0;
};

TEST_F(CentroidDataTest, LinesInBothFormats) {
    SetMetricDatabase(false);
    SetResolutionFactor(100);
    // With factor 100 an inch is 1000000 units and a mil 1000, so 1.5 inches print as +01500 and a
    // quarter inch down as -00250.
    const std::int32_t inch = 1000 * 10 * ResolutionFactor();
    EXPECT_EQ(CentroidLine(kCentroidUniversalFormat, 1, {inch * 3 / 2, -inch / 4}),
              "0001> +01500 -00250 +00000 +00000 +00000 +00000 +00000 D O");
    // Half a unit rounds away from zero.
    EXPECT_EQ(CentroidLine(kCentroidUniversalFormat, 12345, {500, -1500}),
              "12345> +00001 -00002 +00000 +00000 +00000 +00000 +00000 D O");
    EXPECT_EQ(CentroidLine(kCentroidOwnFormat, 7, {inch, -inch / 2}),
              "(7) " + FormatPointInUnits(inch, -inch / 2, " ", false));
}

TEST_F(CentroidDataTest, RunsAppendAndNumberOnFromRunToRun) {
    for (const lPOINT at : {lPOINT{0, 0}, lPOINT{5000, 0}, lPOINT{0, 5000}}) {
        Pad({kUnselectedBank, 1, 1}, at, pad);
    }
    run.destination = 4;
    values.nextNumber = 1;
    EXPECT_EQ(WriteCentroidData(values, run), 3);
    // The second run adds three lines to the same file, numbered 4 to 6, and leaves 7 as the next
    // number.
    EXPECT_EQ(WriteCentroidData(values, run), 3);
    const std::vector<std::string> lines = FileLines();
    ASSERT_EQ(lines.size(), 6U);
    EXPECT_EQ(lines[0].rfind("(1) ", 0), 0U);
    EXPECT_EQ(lines[5].rfind("(6) ", 0), 0U);
    EXPECT_EQ(values.nextNumber, 7U);
    // Four marker sides per pad (two runs), all on the destination layer,
    // unselected like their pads; the numbers beside them.
    EXPECT_EQ(CountDraws(101, 4), 24);
    // D-code 100 draws the numbers. Their stroke count depends on the font's glyphs, so only their
    // presence is checked.
    EXPECT_GT(CountDraws(100, 4), 0);
    EXPECT_TRUE(WorkBanksAreEmpty());
    EXPECT_EQ(platform.BoxTexts().back(), "Centroid data added to file '" + run.path + "'");
}

TEST_F(CentroidDataTest, SortedPerDCodeGroup) {
    const std::uint32_t other = RoundDCode(13, 400);
    // Placed out of order on purpose; sorting has to bring x = 100 before 300 and, at equal x, y =
    // 0 before 50.
    for (const lPOINT at : {lPOINT{300, 0}, lPOINT{100, 50}, lPOINT{100, 0}}) {
        Pad({kUnselectedBank, 1, 1}, at, pad);
    }
    for (const lPOINT at : {lPOINT{900, 0}, lPOINT{-900, 0}}) {
        Pad({kUnselectedBank, 1, 1}, at, other);
    }
    values.sorted = true;
    values.format = kCentroidUniversalFormat;
    // A mil is now 100 units: 300 prints as +00003, and 50, half a mil, rounds up to +00001.
    SetResolutionFactor(10);
    ASSERT_EQ(WriteCentroidData(values, run), 5);
    std::vector<std::string> xy;
    for (const std::string& line : FileLines()) {
        // Skips the six characters of number, bracket and blank, then takes two signed fields of
        // six with the blank between them.
        xy.push_back(line.substr(6, 13));
    }
    // Groups in the store's order, each sorted by x, then y.
    std::vector<std::string> groups[2] = {{"+00001 +00000", "+00001 +00001", "+00003 +00000"},
                                          {"-00009 +00000", "+00009 +00000"}};
    // Which D-code group comes first is left to the store, so the expected list follows the first
    // line found.
    const bool padsFirst = xy[0] == groups[0][0];
    std::vector<std::string> expected = padsFirst ? groups[0] : groups[1];
    const std::vector<std::string>& second = padsFirst ? groups[1] : groups[0];
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(xy, expected);
}

TEST_F(CentroidDataTest, PadBelowTheGapGetsANumberButNoMarker) {
    // At 60 units the pad is too small for a marker. The destination is left at its default, and
    // the number is drawn on layer 1, where the pad is.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, RoundDCode(14, 60));
    ASSERT_EQ(WriteCentroidData(values, run), 1);
    EXPECT_EQ(CountDraws(101, 1), 0);
    EXPECT_GT(CountDraws(100, 1), 0);
}

TEST_F(CentroidDataTest, FailuresWriteNoRecord) {
    // No pads: error 89, the file made but empty.
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, pad);
    // A draw made with a pad's aperture is still no pad.
    AddStraightElement({{0, 0}, {1000, 0}});
    EXPECT_EQ(WriteCentroidData(values, run), 0);
    EXPECT_EQ(platform.BoxTexts().back(), "Error 89:\nCan't find any pads");
    EXPECT_TRUE(FileLines().empty());
    EXPECT_EQ(values.nextNumber, 1U);
    // A file that cannot be opened: its message, no record, nothing added.
    Pad({kUnselectedBank, 1, 1}, {0, 0}, pad);
    // Taken after the pad is placed, so an equal dump afterwards shows that no marker or number
    // was drawn.
    const std::vector<std::string> before = DumpBoard();
    run.path = fonts.path + "/missing/job.bin.cen";
    // A file failure gives -1, while a run without pads gives 0; in both cases the next number
    // stays at 1.
    EXPECT_EQ(WriteCentroidData(values, run), -1);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Can't write file \"" + run.path + "\".\nNo such file or directory");
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(WorkBanksAreEmpty());
    EXPECT_EQ(values.nextNumber, 1U);
}

} // namespace
} // namespace kv
