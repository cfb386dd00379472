/*
 * Checks that pads whose area or aspect ratio lies on the chosen side of a limit are selected,
 * counted and described in words. The fixture writes two small Gerber files, imports one per layer
 * and leaves layer 1 current with everything selected. The table test then runs one rule after
 * another on that same board, while the last test hands boxes straight to the ratio functions and
 * needs no board.
 */
#include "app/document/pad_ratio_selection.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/traversal.hpp"
#include "document_fixture.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "io/open/open_file.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace kv {
namespace {

// Inches at 2.5 on layer 1: a 0.02 x 0.04 rectangle pad, a 0.01 round pad
// and a 0.01 round pad drawn clear; layer 2 holds another 0.01 round pad.
class PadRatioTest : public DocumentTest {
protected:
    void SetUp() override {
        ReadLayer(1, "%ADD12R,0.0200X0.0400*%\n%ADD13C,0.0100*%\nD12*\nX100000Y100000D03*\n"
                     "D13*\nX200000Y100000D03*\n%LPC*%\nX300000Y100000D03*\n");
        ReadLayer(2, "%ADD13C,0.0100*%\nD13*\nX0Y0D03*\n");
        SetCurrentLayer(1);
        SetAllSelected(true);
    }
    // The stream is a temporary, so the file is written out and closed when its statement ends,
    // before the import opens it. In the 2.5 format X100000 is 1 inch. The layer read stays
    // current, which is why SetUp goes back to layer 1 at the end.
    void ReadLayer(int layer, const std::string& body) {
        const std::string path = root + "/ratio" + std::to_string(layer) + ".gbr";
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n" << body << "M02*\n";
        SetCurrentLayer(layer);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    }
    static int Selected() {
        const SET_OF_SMALL_INTS every([](int) { return true; }, 0);
        return static_cast<int>(CountElementsInLayersUpTo(kSelectedBank, every, 0x7FFFFFFF));
    }
};

// The rectangle's area ratio is 4/3 and its aspect ratio 4, the round pad's
// 0.5 and 2, against a wall of 0.005.
TEST_F(PadRatioTest, EachRuleSelectsItsPadsAndReportsItsFormula) {
    const struct {
        int kind;
        int side;
        double limit;
        int count;
        const char* text;
    } cases[] = {
        {kAreaRatio, kRatioSmaller, 0.66, 1,
         "Selected one pad in layer 1 using:\nd = dimension of bounding box\n"
         "ratio = (d.x*d.y) / (2*(d.x+d.y)*(0.005))\nRule: ratio < 0.66"},
        {kAreaRatio, kRatioLarger, 0.66, 1,
         "Selected one pad in layer 1 using:\nd = dimension of bounding box\n"
         "ratio = (d.x*d.y) / (2*(d.x+d.y)*(0.005))\nRule: ratio > 0.66"},
        {kAspectRatio, kRatioSmaller, 5, 2,
         "Selected 2 pads in layer 1 using:\nd = dimension of bounding box\n"
         "ratio = min(d.x, d.y) / (0.005)\nRule: ratio < 5"},
        {kAspectRatio, kRatioLarger, 5, 0,
         "Selected no pads in layer 1 using:\nd = dimension of bounding box\n"
         "ratio = min(d.x, d.y) / (0.005)\nRule: ratio > 5"},
    };
    // Each case starts from the selection the last one left: the first keeps only the round pad,
    // and the second must still find the rectangle that was just deselected. The clear pad and the
    // pad on layer 2 enter no count.
    for (const auto& c : cases) {
        PAD_RATIO_RULE rule;
        rule.wallThickness = ParseLengthWithUnits("0.005");
        rule.kind = c.kind;
        rule.side = c.side;
        (c.kind == kAspectRatio ? rule.aspectLimit : rule.areaLimit) = c.limit;
        EXPECT_EQ(SelectPadsByRatio(CurrentJob(), rule), c.count) << c.text;
        EXPECT_EQ(Selected(), c.count) << "everything else is deselected";
        EXPECT_EQ(PadRatioReport(c.count, 1, rule), c.text);
    }
}

TEST(PadRatio, ARatioOfZeroOrWithoutAWallNeverBreaksTheRule) {
    PAD_RATIO_RULE rule;
    rule.side = kRatioSmaller;
    // The rule asks for smaller ratios, so a plain 0 < limit would hold here; 0 is taken as having
    // no ratio at all.
    EXPECT_FALSE(RatioBreaksRule(0, rule));
    EXPECT_FALSE(RatioBreaksRule(PadRatio({0, 0, 100, 100}, 0, kAreaRatio), rule));
    EXPECT_FALSE(RatioBreaksRule(PadRatio({0, 0, 0, 0}, 0, kAspectRatio), rule));
    EXPECT_TRUE(RatioBreaksRule(0.5, rule));
    // 20 * 40 / (2 * (20 + 40) * 5) = 800 / 600; the aspect ratio below is 20 / 5 = 4.
    EXPECT_DOUBLE_EQ(PadRatio({0, 0, 20, 40}, 5, kAreaRatio), 800.0 / 600.0);
    EXPECT_DOUBLE_EQ(PadRatio({0, 0, 20, 40}, 5, kAspectRatio), 4.0);
}

} // namespace
} // namespace kv
