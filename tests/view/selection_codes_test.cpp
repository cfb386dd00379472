/*
 * Checks what a selection of flashes reports about its D-codes and drill tools, as code lists,
 * counts, formatted lines and clipboard rows. A test flashes the fixture's D-codes into the
 * selected or the unselected bank and then queries the job. Counts feed the lines, and the lines
 * feed the clipboard text. The helpers change the base fixture's job directly, so a layer flag or
 * a step-and-repeat level set in a test holds for the queries after it.
 */
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_texts.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "selection_board_fixture.hpp"
#include "view/selection/selection_codes.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// D10 round 1000, D11 rectangle 2000 x 1000, D12 round 500, D20 and D21
// drill apertures of tools 3 (plated) and 4 (non-plated).
class SelectionCodesTest : public SelectionBoardTest {
protected:
    SelectionCodesTest() {
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeRect, 2000, 1000));
        dcodes().SetDCodeShape(12, MakeShape(kShapeRound, 500, 0));
        DefineTool(20, {3, 800, kToolPlated, {}});
        DefineTool(21, {4, 1200, kToolNonPlated, {}});
    }

    // The D-code number and the tool number are separate: D20 carries tool 3. The shape is made
    // from the same definition that enters the tool table, so the two agree on diameter and type.
    void DefineTool(std::int32_t dcode, const NC_TOOL_DEF& def) {
        DefineNCTool(tools(), dcodes(), def);
        DC_SHAPE shape;
        MakeNShapeFromTool(def, shape);
        dcodes().SetDCodeShape(dcode, shape);
    }
    // Puts the flashes 5000 apart from x = 0 on sub-layer 1. Calls for one layer with different
    // D-codes overlap at the same points, which does not matter to tests that only count.
    void Flashes(std::uint32_t bank, int layer, std::int32_t dcode, int count) {
        OpenRegion({bank, layer, 1}, kFlash, dcodes().GetDCodeIndex(dcode));
        for (int i = 0; i < count; ++i) {
            AddFlashElement({i * 5000, 0});
        }
    }
    // Adds a level of xCount by yCount steps, so each flash counts xCount * yCount times.
    void StepJob(std::int32_t xCount, std::int32_t yCount) {
        scope.job().stepRepeat.levels.push_back({xCount, yCount, 10000, 10000, {0, 0}});
    }
    Job& job() { return scope.job(); }
};

// Round shapes come before the rectangle, and within the round ones 500 (D12) comes before 1000
// (D10). One letter filters in either case; "rr" and "z" give the same list as no filter. "n"
// gives nothing because the only drill flash, D20, is unselected.
TEST_F(SelectionCodesTest, ShapeLetterChoosesTheDCodesOfOneKind) {
    Flashes(kSelectedBank, 1, 10, 1);
    Flashes(kSelectedBank, 1, 11, 1);
    Flashes(kSelectedBank, 2, 12, 1);
    Flashes(kUnselectedBank, 1, 20, 1);
    const struct {
        const char* letter;
        const char* expected;
    } cases[] = {
        {"r", "11"},        {"R", "11"},         {"c", "12, 10"}, {"rr", "12, 10, 11"},
        {"", "12, 10, 11"}, {"z", "12, 10, 11"}, {"n", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetSelectionDCodes(job(), c.letter), c.expected) << c.letter;
    }
    SetLayerFlagBits(2, false, kLayerVisible);
    EXPECT_EQ(GetSelectionDCodes(job(), "c"), "10") << "switched-off layers are left out";
}

// GetSelectionTools answers with D-code numbers and leaves out switched-off layer 5, so its
// "Non-plated" list is empty. GetSelectionToolNumbers answers with tool numbers and ignores the
// layer flag. D10 has no tool and appears in neither.
TEST_F(SelectionCodesTest, ToolTextsFollowTheToolType) {
    Flashes(kSelectedBank, 1, 20, 2);
    Flashes(kSelectedBank, 5, 21, 1);
    Flashes(kSelectedBank, 1, 10, 1);
    SetLayerFlagBits(5, false, kLayerVisible);
    EXPECT_EQ(GetSelectionTools(job(), ""), "20");
    EXPECT_EQ(GetSelectionToolNumbers(job(), ""), "3, 4") << "every layer, shown or not";
    EXPECT_EQ(GetSelectionToolNumbers(job(), "non-plated"), "4");
    EXPECT_EQ(GetSelectionToolNumbers(job(), "Plated"), "3");
    EXPECT_EQ(GetSelectionTools(job(), "Non-plated"), "");
}

TEST_F(SelectionCodesTest, StepAndRepeatMultipliesTheCounts) {
    Flashes(kSelectedBank, 1, 10, 3);
    Flashes(kUnselectedBank, 1, 11, 4);
    StepJob(2, 2);
    // 3 selected flashes * 2 * 2 steps = 12; the four unselected D11 flashes add no entry.
    const CODE_COUNTS counts = CountSelectionCodes(job(), false);
    EXPECT_EQ(counts, (CODE_COUNTS{{10, 12}}));
}

TEST_F(SelectionCodesTest, AToolOnTwoLayersIsListedOnceWithTheSummedCount) {
    Flashes(kUnselectedBank, 1, 20, 2);
    Flashes(kSelectedBank, 2, 20, 1);
    Flashes(kSelectedBank, 2, 21, 4);
    Flashes(kSelectedBank, 3, 10, 5);
    StepJob(2, 3);
    // This count takes both banks: tool 3 has (2 + 1) * 6 = 18 and tool 4 has 4 * 6 = 24. Layer 3
    // holds only D10, so it is not among the layers.
    const NC_TOOL_USE use = CountNcToolUse(job());
    EXPECT_EQ(use.counts, (std::map<std::uint32_t, std::uint32_t>{{3, 18}, {4, 24}}));
    EXPECT_EQ(use.layers.ToVector(), (std::vector<int>{1, 2}));
    EXPECT_EQ(CountSelectionCodes(job(), true), (CODE_COUNTS{{3, 6}, {4, 24}}))
        << "the list counts the selection only";

    // Selecting by tool replaces the selection: tool 3's flashes from both banks are in it
    // afterwards, and tool 4's have left.
    SelectElementsOfTools(job(), use.layers, {3});
    EXPECT_EQ(CountSelectionCodes(job(), true), (CODE_COUNTS{{3, 18}}));
}

// D11 is flashed first but listed second, so the order does not come from the board. The code
// fills columns 0 to 6, the shape starts at 7 and the count at 25.
TEST_F(SelectionCodesTest, LinesAreOrderedBySizeAndCopiedAsTabbedFields) {
    Flashes(kSelectedBank, 1, 11, 2);
    Flashes(kSelectedBank, 1, 12, 3);
    const std::vector<SELECTION_CODE_LINE> lines =
        SelectionCodeLines(job(), CountSelectionCodes(job(), false), false);
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0].dcode, 12U);
    EXPECT_EQ(lines[0].text.substr(0, 7), "D12:   ");
    EXPECT_EQ(lines[0].text.substr(7, FormatShapeColumns(dcodes().FindDCode(12)->shape).size()),
              FormatShapeColumns(dcodes().FindDCode(12)->shape));
    EXPECT_EQ(lines[0].text.substr(25), "3");
    EXPECT_EQ(lines[1].dcode, 11U);

    const std::string copied = SelectionCodesClipboardText(lines);
    std::vector<std::string> rows;
    std::stringstream byLine(copied);
    for (std::string row; std::getline(byLine, row, '\n');) {
        rows.push_back(row);
    }
    ASSERT_EQ(rows.size(), 2U);
    std::string columns = FormatShapeColumns(dcodes().FindDCode(11)->shape);
    std::string tabbed;
    std::stringstream words(columns);
    // Reading by words swallows the padding between columns, so each word must be one tabbed field
    // in the copied row. The colon after the D-code is dropped there too.
    for (std::string word; words >> word;) {
        tabbed += '\t' + word;
    }
    EXPECT_EQ(rows[1], "D11" + tabbed + "\t2");
}

TEST_F(SelectionCodesTest, ToolLinesGiveTypeDiameterAndCount) {
    Flashes(kSelectedBank, 1, 21, 1);
    Flashes(kSelectedBank, 1, 20, 2);
    const std::vector<SELECTION_CODE_LINE> lines =
        SelectionCodeLines(job(), CountSelectionCodes(job(), true), true);
    ASSERT_EQ(lines.size(), 2U);
    // The prefix "T3:   Plated " is 13 characters long, and the diameter is padded up to column
    // 22, where the count starts.
    EXPECT_EQ(lines[0].text.substr(0, 22),
              "T3:   Plated " + FormatLengthDouble(800) +
                  std::string(22 - 13 - FormatLengthDouble(800).size(), ' '));
    EXPECT_EQ(lines[0].text.substr(22), "2");
    EXPECT_EQ(lines[1].text.substr(0, 16), "T4:   Non-plated");
    // A tool line carries 0 in place of a D-code.
    EXPECT_EQ(lines[1].dcode, 0U);
}

// Unselected flashes alone must count as an empty selection, and an empty list of lines gives an
// empty clipboard text.
TEST_F(SelectionCodesTest, AnEmptySelectionGivesNothing) {
    Flashes(kUnselectedBank, 1, 10, 2);
    EXPECT_TRUE(CountSelectionCodes(job(), false).empty());
    EXPECT_EQ(GetSelectionDCodes(job(), ""), "");
    EXPECT_EQ(GetSelectionToolNumbers(job(), ""), "");
    EXPECT_EQ(SelectionCodesClipboardText({}), "");
}

} // namespace

} // namespace kv::view
