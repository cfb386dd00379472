#include "action_board.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_ranges.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/store/board_services.hpp"
#include "board/walks/board_walks.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "layers/dcodes/dcode_transcoding.hpp"
#include "test_fonts.hpp"

#include <string>
#include <vector>

namespace kv {

namespace {

// Settings that ask for no transcode report.
class NoReportSettings : public BoardSettingsServices {
public:
    int TranscodeReportMode() override { return 0; }
};

// The text blocks of layer 3's selected bank drawn with the D-code index.
int TextBlocksOf(std::uint32_t dcode) {
    int blocks = 0;
    for (SUBLAYER* s = Board().banks[kSelectedBank].entries[3].first; s != nullptr; s = s->next) {
        VisitRegionsDeep(s->chain, [&](REGION* region) {
            blocks += region->kind == kTextBlock && region->dcode == dcode ? 1 : 0;
            return true;
        });
    }
    return blocks;
}

// D10 (round, 11 flashes, 2 of them selected) and D11 (square, 3 draws).
class DCodeTranscodingTest : public ActionBoardTest {
protected:
    DCodeTranscodingTest() {
        SetBoardSettingsServices(&settings_);
        dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
        dcodes().SetDCodeShape(11, MakeShape(kShapeSquare, 2000, 0));
    }
    ~DCodeTranscodingTest() override { SetBoardSettingsServices(nullptr); }

    // A D-code counted as used without elements in the layers.
    void DefineUsedWithoutElements(std::int32_t number) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeRound, 500, 0));
        dcodes().FindDCode(number)->flashCount = 1;
    }
    DCODES_LIST List(const char* text) {
        DCODES_LIST list;
        EXPECT_TRUE(ParseDCodesList(dcodes(), list, text)) << text;
        return list;
    }
    std::uint32_t Uses(std::int32_t number) {
        const DIX_DESC* record = dcodes().FindDCode(number);
        return record == nullptr ? 0 : record->flashCount + record->straightCount;
    }

private:
    NoReportSettings settings_;
};

// 200 and 201 are taken; D12 has no elements, so its candidate goes to D11.
TEST_F(DCodeTranscodingTest, UsedDCodesMoveToTheFreeNumbersOfTheRangeInOrder) {
    DefineUsedWithoutElements(200);
    DefineUsedWithoutElements(201);
    DefineUsedWithoutElements(12);
    const DCODE_OPERATION_RESULT result =
        ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("10, 12, 11"), {});
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(Uses(202), 11U);
    EXPECT_EQ(Uses(203), 3U);
    EXPECT_EQ(Uses(10), 0U);
    EXPECT_EQ(Uses(11), 0U);
    EXPECT_EQ(dcodes().GetDCodeShape(202)->kind, kShapeRound);
    EXPECT_EQ(dcodes().GetDCodeShape(203)->kind, kShapeSquare);
    EXPECT_EQ(dcodes().FindDCode(204), nullptr);
    EXPECT_EQ(platform.BoxTexts().back(), "2 D Codes transcoded");
}

TEST_F(DCodeTranscodingTest, TooFewFreeNumbersChangeNothing) {
    DefineUsedWithoutElements(12);
    DCODE_OPERATION_OPTIONS options;
    options.range = {{200, 201}};
    const DCODE_OPERATION_RESULT result =
        ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("10-12"), options);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(LastErrorNumber(), kErrTooFewFreeDCodesInRange);
    EXPECT_EQ(
        platform.BoxTexts().back(),
        "Error 41:\nThere aren't enough unused D Codes in the range 200-201\n.3 unused D Codes are "
        "needed");
    EXPECT_EQ(Uses(10), 11U);
    EXPECT_EQ(dcodes().FindDCode(200), nullptr);
}

TEST_F(DCodeTranscodingTest, NothingUsedIsNothingToTranscode) {
    dcodes().SetDCodeShape(12, MakeShape(kShapeRound, 500, 0));
    ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("12"), {});
    EXPECT_EQ(platform.BoxTexts(), std::vector<std::string>{"There is nothing to transcode"});
}

// From one D-code an undefined target takes its shape; from two it stays
// undefined.
TEST_F(DCodeTranscodingTest, TheSelectionTakesTheTargetAndAnUndefinedOneItsShape) {
    AutomationTranscodeSelected(dcodes(), 30);
    EXPECT_EQ(Uses(30), 2U);
    EXPECT_EQ(Uses(10), 9U);
    EXPECT_EQ(dcodes().GetDCodeShape(30)->kind, kShapeRound);
    EXPECT_EQ(dcodes().GetDCodeShape(30)->x, 1000);
    EXPECT_EQ(platform.StatusText(), "2 elements transcoded to D30");

    OpenRegion({kSelectedBank, 2, 1}, kStraight, d11);
    AddStraightElement({{0, 0}, {5, 0}});
    AutomationTranscodeSelected(dcodes(), 31);
    EXPECT_EQ(Uses(31), 3U);
    EXPECT_EQ(dcodes().GetDCodeShape(31)->kind, kShapeEmpty);
}

// Only the block of a font that draws moves to the target, rebuilt in it;
// a block of a font the program does not have is counted and kept.
TEST_F(DCodeTranscodingTest, TextBlocksOfBuiltInFontsMoveAndOthersAreCounted) {
    const TEST_FONT_FOLDER fonts;
    fonts.Write("hroman", StandardFont(kTestGlyphs));
    REGION* roman = AddTextBlock({kSelectedBank, 3, 1}, d11, "Roman (Hershey)", {{{0, 0}, {5, 0}}});
    REGION* other = AddTextBlock({kSelectedBank, 3, 1}, d11, "NoSuchFont", {{{0, 0}, {5, 0}}});
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*roman->contents);
    text.text = "A";
    text.form.height = 1000;
    AutomationTranscodeSelected(dcodes(), 40);
    EXPECT_EQ(other->dcode, d11);
    EXPECT_EQ(TextBlocksOf(dcodes().GetDCodeIndex(40)), 1);
    EXPECT_EQ(platform.BoxTexts().back(), "One text block skipped: its font is not built in");
}

// A font whose file is missing fails the command with its error: nothing is
// transcoded.
TEST_F(DCodeTranscodingTest, AFontFileThatIsMissingTakesTheTranscodingBack) {
    const TEST_FONT_FOLDER fonts;
    REGION* gothic = AddTextBlock({kSelectedBank, 3, 1}, d11, "Gothic", {{{0, 0}, {5, 0}}});
    auto& text = static_cast<TEXT_BLOCK_NODE&>(*gothic->contents);
    text.text = "A";
    text.form.height = 1000;
    AutomationTranscodeSelected(dcodes(), 40);
    EXPECT_EQ(platform.BoxTexts().back(), "Error 25:\nCan't find file 'hgothic.fnt'");
    EXPECT_EQ(TextBlocksOf(d11), 1);
    EXPECT_EQ(Uses(40), 0U);
}

// The view's frame round the two selected flashes of D10 (after both
// shrink to 10 units): inside or outside moves only the flashes there.
class TranscodeFrameView : public BoardViewServices {
public:
    lRECT FrameRect() override { return {90, 90, 250, 250}; }
};

TEST_F(DCodeTranscodingTest, TheFrameChoiceLimitsTheElementsThatMove) {
    TranscodeFrameView view;
    SetBoardViewServices(&view);
    dcodes().SetDCodeShape(10, MakeShape(kShapeRound, 10, 0));
    DCODE_OPERATION_OPTIONS options;
    options.frame = kTranscodeInsideFrame;
    ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("10"), options);
    EXPECT_EQ(Uses(200), 2U);
    EXPECT_EQ(Uses(10), 9U);
    EXPECT_EQ(AreaSense(), 1);
    options.frame = kTranscodeOutsideFrame;
    ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("10"), options);
    EXPECT_EQ(Uses(201), 9U);
    EXPECT_EQ(Uses(10), 0U);
    EXPECT_EQ(AreaSense(), 1);
    SetBoardViewServices(nullptr);
}

// The new D-code takes the swelled shape; a shape that cannot swell stops
// the run before its elements move.
TEST_F(DCodeTranscodingTest, ASwellAmountSwellsTheNewDCodesShape) {
    DCODE_OPERATION_OPTIONS options;
    options.swell = 100;
    ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("10"), options);
    EXPECT_EQ(Uses(200), 11U);
    EXPECT_EQ(dcodes().GetDCodeShape(200)->x, 1100);
    EXPECT_EQ(dcodes().GetDCodeShape(10)->x, 1000);

    options.swell = -3000;
    ApplyDCodeOperation(dcodes(), tools(), kDCodeTranscodeToRange, List("11"), options);
    EXPECT_EQ(LastErrorNumber(), kErrOperationText);
    EXPECT_EQ(platform.StatusText(), "No D Codes transcoded");
    EXPECT_EQ(Uses(11), 3U);
    EXPECT_EQ(dcodes().FindDCode(201), nullptr);
}

} // namespace

} // namespace kv
