/*
 * Feeds short GERBER texts to CountGerberBlocks and checks the tallies it returns: uses of each
 * aperture, regions, the box of the positions, definitions and blocks it could not read.
 * Coordinates are expected in job units, with the second argument giving the units per inch.
 */
#include "gerber_block_counter.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Inch 2.4 with leading zeros omitted: 10000 steps are one inch.
const std::string kInch24 = "%FSLAX24Y24*%\n%MOIN*%\n%ADD10C,0.01*%\n%ADD11R,0.02X0.03*%\n";
// Units per inch. 25.4e6 amounts to 1e6 per millimetre, so 1 mm is 1000000 in the fine metric job
// and 1e6 / 25.4 = 39370 in the coarse inch one.
constexpr double kCoarseInch = 1e6;
constexpr double kFineMetric = 25.4e6;

// The three numbers of a use are flashes, draws and arcs. The box holds bare positions without
// aperture sizes, so a single flash gives a box of zero size.
struct COUNTER_CASE {
    const char* what;
    std::string text;
    std::map<int, APERTURE_USES> uses;
    std::uint32_t regions = 0;
    COUNTED_BOX box;
};

TEST(GerberBlockCounterTest, CountsWhatTheBlocksFlashAndDraw) {
    // A lone move does not widen the box: the third case starts at 20000, not 10000. Nor does the
    // bulge of an arc: the full circle around 0,0 adds just its end point. An empty G36/G37 pair
    // is no region. With the offset, 0.5 mm becomes 1.5 mm, or 59055 units.
    const COUNTER_CASE cases[] = {
        {"draws, a zero-length draw and an isolated D01 flash",
         kInch24 + "D10*\nX0Y0D02*\nX10000Y0D01*\nX10000Y0D01*\nD01*\nM02*\n",
         {{10, {2, 1, 0}}},
         0,
         {0, 0, 1000000, 0, false}},
        {"a flash repeating the last position with the same D-code is dropped",
         kInch24 + "D11*\nX100Y200D03*\nX100Y200D03*\nD10*\nX100Y200D03*\nM02*\n",
         {{10, {1, 0, 0}}, {11, {1, 0, 0}}},
         0,
         {10000, 20000, 10000, 20000, false}},
        {"a coordinate block after a selection is a move; a modal flash flashes",
         kInch24 + "D10*\nX100Y100*\nX200Y100D03*\nX300Y100*\nM02*\n",
         {{10, {2, 0, 0}}},
         0,
         {20000, 10000, 30000, 10000, false}},
        {"contours are regions, and their draws and arcs count for no aperture",
         kInch24 + "D10*\nG36*\nX0Y0D02*\nX100Y0D01*\nX100Y100D01*\nX0Y0D02*\nX0Y100D01*\n"
                   "G75*\nG03X0Y0I0J-50D01*\nG37*\nG36*\nG37*\nM02*\n",
         {},
         2,
         {0, 0, 10000, 10000, false}},
        {"a full-circle arc, a G74 arc with unsigned offsets and an inexact arc",
         kInch24 + "D10*\nG75*\nX100Y0D02*\nG03X100Y0I-100J0D01*\nG74*\nX0Y100D02*\n"
                   "G02X100Y0I0J100D01*\nG75*\nX0Y0D02*\nG03X100Y100I100J10D01*\nM02*\n",
         {{10, {0, 1, 3}}},
         0,
         {0, 0, 10000, 10000, false}},
        {"incremental coordinates and trailing zeros",
         "%FSTIX24Y24*%%MOIN*%\nD10*\nX01Y01D02*\nX01D01*\nY-005D01*\nM02*\n",
         {{10, {0, 2, 0}}},
         0,
         {1000000, 500000, 2000000, 1000000, false}},
        {"decimal points, millimetres and an offset",
         "%FSLAX46Y46*%%MOMM*%%OFA1B0*%\n%ADD12C,0.1*%D12*\nX0.5Y-2.54D03*\nM02*\n",
         {{12, {1, 0, 0}}},
         0,
         {59055, -100000, 59055, -100000, false}},
    };
    for (const COUNTER_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const GERBER_COUNT count = CountGerberBlocks(c.text, kCoarseInch);
        EXPECT_TRUE(count.unread.empty());
        EXPECT_EQ(count.uses, c.uses);
        EXPECT_EQ(count.regions, c.regions);
        EXPECT_EQ(count.box.empty, c.box.empty);
        EXPECT_EQ(count.box.minX, c.box.minX);
        EXPECT_EQ(count.box.minY, c.box.minY);
        EXPECT_EQ(count.box.maxX, c.box.maxX);
        EXPECT_EQ(count.box.maxY, c.box.maxY);
    }
}

TEST(GerberBlockCounterTest, ConvertsToTheUnitsOfTheJob) {
    const std::string text = "%FSLAX46Y46*%%MOMM*%%ADD10C,0.1*%D10*X1000000Y-25400000D03*M02*";
    const GERBER_COUNT fine = CountGerberBlocks(text, kFineMetric);
    EXPECT_EQ(fine.box.maxX, 1000000);
    EXPECT_EQ(fine.box.minY, -25400000);
    const GERBER_COUNT coarse = CountGerberBlocks(text, kCoarseInch);
    EXPECT_EQ(coarse.box.maxX, 39370);
    EXPECT_EQ(coarse.box.minY, -1000000);
}

TEST(GerberBlockCounterTest, ListsDefinitionsStatementsLevelsAndRepeats) {
    // D11 is defined twice and the later definition wins. A repeat of 1 by 1 is not counted as a
    // repeated block, and the box stays empty because nothing is flashed or drawn.
    const GERBER_COUNT count = CountGerberBlocks(
        "%FSLAX24Y24*MOIN*%\n%AMBOX*\n21,1,$1,$2,0,0,0*\n1,0,$3,0,0*%\n%ADD10BOX,0.1X0.2X0.05*%\n"
        "%ADD11C,0.5X0.25*%\n%ADD11O,0.1X0.2*%\n%LPD*%\n%SRX1Y1I0J0*%\n%LPC*%\n"
        "%SRX3Y2I0.5J0.25*%\n%SR*%\nM02*\n",
        kCoarseInch);
    EXPECT_TRUE(count.unread.empty());
    EXPECT_EQ(count.apertures,
              (std::map<int, std::string>{{10, "BOX,0.1X0.2X0.05"}, {11, "O,0.1X0.2"}}));
    EXPECT_EQ(count.formatStatements, 1U);
    EXPECT_EQ(count.unitStatements, 1U);
    EXPECT_EQ(count.levels, "DC");
    EXPECT_EQ(count.repeatedBlocks, 1U);
    EXPECT_TRUE(count.box.empty);
}

TEST(GerberBlockCounterTest, KeepsBlocksItCannotReadAsWritten) {
    const GERBER_COUNT count =
        CountGerberBlocks(kInch24 + "G04 a comment*\nD10*\nX1Q2D03*\nM02*\n", kCoarseInch);
    // The block is kept without its closing asterisk and adds no flash to D10. The G04 comment is
    // not reported as unread.
    EXPECT_EQ(count.unread, std::vector<std::string>{"X1Q2D03"});
    EXPECT_TRUE(count.uses.empty());
}

} // namespace

} // namespace kv
