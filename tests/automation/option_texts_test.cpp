/*
 * Checks the texts that describe stored options, mostly lists of keyword and value built from flag
 * words. Most cases pass fixed words and compare the complete text, so the order of the keywords
 * and their exact spelling count too. The DRC options are also read back by the parser, which must
 * restore the word they were written from.
 */
#include "automation/option_text_puts.hpp"
#include "automation/option_texts.hpp"

#include <gtest/gtest.h>
#include <string_view>

namespace kv {

namespace {

TEST(OptionTextsTest, GerberFormatsListEveryChoice) {
    // The low four bits of 0x0B and 0x04 are opposites, so all four choices taken from the mode
    // flip between the first two cases. The coding is separate: 0 is ASCII, 1 EBCDIC and 2 EIA.
    EXPECT_EQ(GerberFormatText({.mode = 0x0B, .integers = 2, .decimals = 4, .coding = 0}),
              "Left=2, Right=4, Absolute, English, ASCII, Leading, 360-Degree");
    EXPECT_EQ(GerberFormatText({.mode = 0x04, .integers = 3, .decimals = 5, .coding = 2}),
              "Left=3, Right=5, Incremental, Metric, EIA, Trailing, Quadrant");
    EXPECT_EQ(GerberFormatText({.mode = 0x02, .integers = 2, .decimals = 3, .coding = 1}),
              "Left=2, Right=3, Absolute, English, EBCDIC, Trailing, Quadrant");
}

TEST(OptionTextsTest, GerberReaderChoices) {
    EXPECT_EQ(AMRotationText(0x00, 1), "CCW, Aperture");
    EXPECT_EQ(AMRotationText(0x03, 0), "CW, Primitive");
    // The second argument has a fallback: 7 is neither 0 nor 1 and reads as Automatic.
    EXPECT_EQ(AMRotationText(0x01, 7), "CW, Automatic");
    EXPECT_EQ(IsolatedD01Text(true), "Zero-length");
    EXPECT_EQ(IsolatedD01Text(false), "Ignore");
    EXPECT_EQ(ZeroLengthDrawText(0), "Pads");
    EXPECT_EQ(ZeroLengthDrawText(1), "Ask");
    EXPECT_EQ(ZeroLengthDrawText(2), "Ignore");
    // A value outside the known choices reads like 2.
    EXPECT_EQ(ZeroLengthDrawText(9), "Ignore");
}

TEST(OptionTextsTest, FlagListsWriteEveryKeywordInListOrder) {
    // 0x1A and 0x25 are opposites in their low six bits, so each flag is seen both set and clear.
    // The drill words below share no bit and likewise turn every keyword around.
    EXPECT_EQ(HPGLOptionsText(101, 0x1A),
              "DCode=101, Auto-Select text D Code=True, Ignore IP commands=False, "
              "Isotropic scaling=True, Ignore Polygon Fills=False, Zero-length Draws=Ignore");
    EXPECT_EQ(HPGLOptionsText(10, 0x25),
              "DCode=10, Auto-Select text D Code=False, Ignore IP commands=True, "
              "Isotropic scaling=False, Ignore Polygon Fills=True, Zero-length Draws=Make pads");
    EXPECT_EQ(DrillExportOptionsText(0x31),
              "Tool parameters=True, Both X&Y=False, S&R codes=True, Time stamp=True, "
              "INCH/METRIC line=False");
    EXPECT_EQ(DrillExportOptionsText(0x42),
              "Tool parameters=False, Both X&Y=True, S&R codes=False, Time stamp=False, "
              "INCH/METRIC line=True");
    EXPECT_EQ(RoutExportOptionsText(0x01), "G40=True, AllG=False");
    EXPECT_EQ(RoutExportOptionsText(0x1E), "G40=False, AllG=True");
}

// What a recorded DRCSetupOptions writes reads back to the same options.
TEST(OptionTextsTest, DrcSetupOptionsReadBackAsWritten) {
    EXPECT_EQ(DrcSetupOptionsText(kDrcInFrameOnly | kDrcCheckWithinNet, 250, true),
              "InFrameOnly=True, DisplayFile=False, OutputReport=False, MaxErrors=250, "
              "PolygonsAsPads=True, CheckWithinNet=True");
    // No option, all four option bits together (0xCC00), and two of them alone.
    for (const std::uint16_t word :
         {std::uint16_t{0}, std::uint16_t{0xCC00}, kDrcDisplayFile, kDrcOutputReport}) {
        const std::string text = DrcSetupOptionsText(word, 17, word == 0);
        // Every option starts opposite to what the text says: for word 0 the start is 0xCC00, for
        // 0xCC00 it is 0. A keyword the parser skipped would therefore show up, whether it had to
        // set or to clear its bit.
        DRC_RUN_OPTIONS read{static_cast<std::uint16_t>(~word & 0xCC00), 0, word != 0};
        ASSERT_TRUE(ParseDrcRunOptionsText(",", text, read)) << text;
        EXPECT_EQ(read.word, word) << text;
        EXPECT_EQ(read.maxErrors, 17);
        EXPECT_EQ(read.polygonsAsPads, word == 0);
    }
}

TEST(OptionTextsTest, PlotterResolutionIsTheMenuTextWithoutMarks) {
    // The mark is dropped wherever it stands in the text; the trailing dots and the shortcut after
    // the tab go as well.
    EXPECT_EQ(PlotterResolutionText("&1000 dpi"), "1000 dpi");
    EXPECT_EQ(PlotterResolutionText("20000 dp&i"), "20000 dpi");
    EXPECT_EQ(PlotterResolutionText("&Don't Care...\tCtrl+D"), "Don't Care");
    EXPECT_EQ(PlotterResolutionText(""), "");
}

TEST(OptionTextsTest, KnockoutMarginAndConversionMode) {
    // 200000 stored units at 1000000 per unit make 0.2. The next word differs only in bit 0x04,
    // and without it the margin is 0 whatever is stored.
    EXPECT_DOUBLE_EQ(KnockoutMarginValue(0x55, 200000, 1000000.0), 0.2);
    EXPECT_DOUBLE_EQ(KnockoutMarginValue(0x51, 200000, 1000000.0), 0.0);
    // A stored negative margin reads as unsigned.
    EXPECT_DOUBLE_EQ(KnockoutMarginValue(kGerberExportKnockout, -1, 1.0), 4294967295.0);
    // The modes 1, 3 and 5 map to 0, 1 and 2; anything else, negative modes included, falls back
    // to 0.
    const struct {
        int mode;
        int index;
    } cases[] = {{1, 0}, {3, 1}, {5, 2}, {0, 0}, {2, 0}, {4, 0}, {-3, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConversionModeIndex(c.mode), c.index) << c.mode;
    }
}

} // namespace

} // namespace kv
