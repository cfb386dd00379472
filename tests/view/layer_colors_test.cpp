/*
 * Checks the choice of palette colours, the text form of a palette line, and reading, writing and
 * applying colour setups. A setup holds a palette and a map from layer to palette index, and entry
 * 0 of that map, which belongs to no layer, carries the status of the last load or read. A setup
 * is filled by a load or from a file and changes the board only when it is applied. The current
 * palette is shared, so the file tests start from the factory one and restore the old one at the
 * end.
 */
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "scratch_fixture.hpp"
#include "view/colours/colors_file.hpp"
#include "view/colours/layer_colors.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

TEST(LayerColorsTest, NearestPaletteIndex) {
    struct Case {
        std::uint32_t rgb;
        int index;
    };
    // Black gives 2 although entry 0 is black as well: entry 0 is not a candidate.
    const Case cases[] = {
        {0xFFFFFF, 8}, {0x000000, 2}, {0x0000F0, 12}, {0x3F3F3F, 7}, {0xFE0101, 9},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NearestPaletteIndex(FactoryPalette(), c.rgb), c.index) << std::hex << c.rgb;
    }
    // Starts at 1 because entry 0 is not chosen. An exact colour has to find its own index, so no
    // two of these entries may be equal.
    for (int index = 1; index < kColorIndexLimit; ++index) {
        EXPECT_EQ(NearestPaletteIndex(FactoryPalette(),
                                      FactoryPalette()[static_cast<std::size_t>(index)]),
                  index);
    }
}

TEST(LayerColorsTest, PaletteLines) {
    EXPECT_EQ(FormatPaletteLine(7, 0x5F5F5F), "07: 0x5F  0x5F  0x5F");
    // The lowest byte is printed first, so 0xFF3F3F becomes 0x3F, 0x3F, 0xFF.
    EXPECT_EQ(FormatPaletteLine(15, 0xFF3F3F), "15: 0x3F  0x3F  0xFF");
    const PALETTE_LINE parsed = ParsePaletteLine("15: 0x3F  0x3F  0xFF");
    EXPECT_EQ(parsed.index, 15);
    EXPECT_EQ(parsed.color, 0xFF3F3Fu);
    // An index of -1 marks a line that did not parse: here a component above 0xFF, below a missing
    // third component.
    EXPECT_EQ(ParsePaletteLine("1: 0x100  0x00  0x00").index, -1);
    EXPECT_EQ(ParsePaletteLine("1: 0x10  0x00").index, -1);
}

// A fresh board, the factory palette current, and the error boxes recorded.
class ColorsFileTest : public ScratchTest {
protected:
    ColorsFileTest() {
        SetMessageLevel(1);
        SetLastErrorNumber(kErrNone);
        CurrentPalette() = FactoryPalette();
    }
    ~ColorsFileTest() override { CurrentPalette() = savedPalette_; }

    // A factory file with CR LF ends and a blank line after the signature.
    static std::vector<std::string> FactoryLines() {
        // The signature is at index 0, the blank line at 1, and palette entry i at i + 2; the
        // layers follow, starting with layer 1.
        std::vector<std::string> lines = {"Tessaralon default colors V1", ""};
        for (int i = 0; i < kPaletteSize; ++i) {
            lines.push_back(FormatPaletteLine(i, FactoryPalette()[static_cast<std::size_t>(i)]));
        }
        for (int layer = 1; layer < 256; ++layer) {
            lines.push_back(std::to_string(layer) + ": " +
                            std::to_string(FactoryLayerColorIndex(layer)));
        }
        return lines;
    }
    std::string WriteLines(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
        return Write("colors.txt", text);
    }

    JobScope scope;

private:
    // Copied before the constructor body runs, so this is the palette from before the test and not
    // the factory one.
    PALETTE savedPalette_ = CurrentPalette();
};

TEST_F(ColorsFileTest, WrittenColorsReadBack) {
    COLOR_SETUP written;
    // Loaded first, because a load after the two changes would overwrite them.
    written.Load(kColorsFactory);
    written.palette[3] = 0x123456;
    written.layerMap[200] = 15;
    const std::string path = root + "/out.txt";
    ASSERT_TRUE(WriteDefaultColorsFile(written, path));
    const std::string text = Read(path);
    // These 54 characters run from the signature into entry 1, so the writer puts no blank line
    // after the signature.
    EXPECT_EQ(text.substr(0, 54), "Tessaralon default colors V1\r\n00: 0x00  0x00  0x00\r\n01");
    EXPECT_NE(text.find("\r\n07: 0x5F  0x5F  0x5F\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n200: 15\r\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 10), "\r\n255: 8\r\n");
    COLOR_SETUP read;
    // Set to failed so that the comparison of the maps also shows a good read resetting the
    // status.
    read.layerMap[0] = kColorStatusFailed;
    ASSERT_TRUE(ReadDefaultColorsFile(read, path));
    EXPECT_EQ(read.palette, written.palette);
    EXPECT_EQ(read.layerMap, written.layerMap);
    EXPECT_TRUE(platform.BoxTexts().empty());
}

TEST_F(ColorsFileTest, ALineThatDoesNotParseStopsTheRead) {
    struct Case {
        // Index into FactoryLines() (the blank line is index 1) and its text.
        std::size_t at;
        std::string line;
        std::string message;
        int number;
        // The text the message quotes; the line itself when empty.
        std::string quoted;
    };
    const std::string longLine = "00: 0x00  0x00  0x00" + std::string(90, ' ') + "junk";
    // The blank line is not counted, so from index 2 on the index equals the reported line number.
    // Index 3 expects entry 1, index 19 layer 1 and index 23 layer 5, which is why a well-formed
    // line with the wrong number fails too.
    const Case cases[] = {
        {0, "Tessaralon default colours V1", "Expecting version signature", 1, ""},
        {3, "01: 0x8F  0x00", "Incorrect RGB syntax", 3, ""},
        {3, "02: 0x8F  0x00  0x00", "Incorrect RGB syntax", 3, ""},
        {3, "01: 0x100  0x00  0x00", "Incorrect RGB syntax", 3, ""},
        // Read 100 characters at a time: the rest of the line is the next one.
        {2, longLine, "Incorrect RGB syntax", 3, "junk"},
        {19, "2: 14", "Incorrect layer mapping", 19, ""},
        {19, "1 14", "Incorrect layer mapping", 19, ""},
        {23, "5: 16", "Color index must be smaller than 16", 23, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = FactoryLines();
        lines[c.at] = c.line;
        CurrentPalette()[5] = 0xABCDEF;
        const std::string path = WriteLines(lines);
        // Boxes pile up over the cases, so each case is measured against the count before it.
        const std::size_t boxes = platform.BoxTexts().size();
        COLOR_SETUP setup;
        EXPECT_FALSE(ReadDefaultColorsFile(setup, path));
        EXPECT_EQ(setup.layerMap[0], kColorStatusFailed);
        ASSERT_EQ(platform.BoxTexts().size(), boxes + 1);
        EXPECT_EQ(platform.BoxTexts().back(), "Error 187:\nCould not load layer colors from:\n" +
                                                  path + "\n" + c.message + ":\nLine " +
                                                  std::to_string(c.number) + ": " +
                                                  (c.quoted.empty() ? c.line : c.quoted));
        // What was read before the failing line is kept; the rest keeps the
        // start values.
        EXPECT_EQ(setup.palette[5], c.number > 8 ? FactoryPalette()[5] : 0xABCDEFu) << c.line;
        CurrentPalette() = FactoryPalette();
    }
}

TEST_F(ColorsFileTest, AShortFileChangesOnlyWhatItLists) {
    // This entry and the colour of layer 9 are not in the file. Finding them in the setup
    // afterwards shows that a read starts from the current colours.
    CurrentPalette()[16] = 0x111111;
    SetLayerColor(WritableLayerDesc(9), 13);
    const std::string path = WriteLines(
        {"Tessaralon default colors V1", "00: 0x01  0x02  0x03", "01: 0x04  0x05  0x06"});
    COLOR_SETUP setup;
    // Ending early is no error: the file stops after two palette entries and the read still
    // succeeds.
    ASSERT_TRUE(ReadDefaultColorsFile(setup, path));
    EXPECT_EQ(setup.layerMap[0], 0);
    // The first component goes into the lowest byte, so 0x01, 0x02, 0x03 reads as 0x030201.
    EXPECT_EQ(setup.palette[0], 0x030201u);
    EXPECT_EQ(setup.palette[1], 0x060504u);
    EXPECT_EQ(setup.palette[16], 0x111111u);
    EXPECT_EQ(setup.layerMap[9], 13);
}

TEST_F(ColorsFileTest, AFileThatCannotBeOpened) {
    const std::string path = root + "/missing.txt";
    COLOR_SETUP setup;
    EXPECT_FALSE(ReadDefaultColorsFile(setup, path));
    // A file that cannot be opened leaves the same failed status as a bad line, but reports its
    // own error.
    EXPECT_EQ(setup.layerMap[0], kColorStatusFailed);
    EXPECT_EQ(platform.BoxTexts(),
              (std::vector<std::string>{"Error 25:\nCan't read file '" + path + "'"}));
}

TEST_F(ColorsFileTest, LoadAndApply) {
    COLOR_SETUP setup;
    setup.layerMap[0] = kColorStatusFailed;
    // Even a number that names no source clears the failed status.
    setup.Load(99);
    EXPECT_EQ(setup.layerMap[0], 0);
    setup.Load(kPaletteCurrent);
    // Apply returns whether it changed anything, and a palette just loaded from the current one is
    // identical.
    EXPECT_FALSE(setup.Apply(kPaletteToCurrent));
    setup.palette[4] = 0x010101;
    // The palette now differs, but 3 is not a target that takes it, so the result is still false.
    EXPECT_FALSE(setup.Apply(3));
    EXPECT_TRUE(setup.Apply(kPaletteToCurrent));
    EXPECT_EQ(CurrentPalette()[4], 0x010101u);
    setup.Load(kColorsOfLayers);
    EXPECT_FALSE(setup.Apply(kColorsToLayers));
    setup.layerMap[3] = 11;
    EXPECT_TRUE(setup.Apply(kColorsToLayers));
    EXPECT_EQ(LayerDesc(3).color, 11);
    // A layer stores only an index; its colour comes from the current palette, where entry 11 is
    // still the factory one.
    EXPECT_EQ(GetLayerColor(3), FactoryPalette()[11]);
    setup.Load(kColorsFactory);
    // Layer 1 green, 7 light grey, 8 yellow, 9 green again.
    EXPECT_EQ(setup.layerMap[1], 10);
    EXPECT_EQ(setup.layerMap[7], 8);
    EXPECT_EQ(setup.layerMap[8], 14);
    EXPECT_EQ(setup.layerMap[9], 10);
}

} // namespace

} // namespace kv::view
