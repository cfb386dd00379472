/*
 * Merges D-codes of equal shape by moving their elements to the first of them and removing the
 * emptied ones. FindDuplicateShapes only reports the pairs, while ConsolidateSimilarShapes, called
 * through Run, changes the board and returns the number of duplicates it handled. The fixture
 * builds small boards in which each D-code has one pad and one trace, so the flash and straight
 * counts show what moved. The sample test splits the D-codes of an imported board into twins and
 * expects a run to restore the board exactly.
 */
#include "board/dcodes/aperture_shapes.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/transcoding.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/element_lists.hpp"
#include "board/elements/machine_text.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_dump.hpp"
#include "command_board.hpp"
#include "layers/dcodes/dcode_transcoding.hpp"
#include "layers/dcodes/unique_shapes.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr std::uint8_t kUniqueAllKinds = kUniqueOtherKinds | kUniqueToolKinds;

// Each D-code's shape with a pad of it on layer 1 and a trace on layer 2.
class UniqueShapesTest : public CommandBoardTest {
protected:
    void Define(std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        // Regions refer to a D-code by its table index, not by its number.
        const std::uint32_t index = dcodes().GetDCodeIndex(number);
        Pad({kUnselectedBank, 1, 1}, {number, 0}, index);
        // AddStraightElement takes no D-code, so the region must be opened first to give the trace
        // its layer and D-code.
        OpenRegion({kUnselectedBank, 2, 1}, kStraight, index);
        AddStraightElement({{0, number}, {100, number}});
    }
    std::vector<std::int32_t> Defined() {
        std::vector<std::int32_t> numbers;
        for (DCODE_ITERATOR it; dcodes().NextDCodeRecord(it);) {
            numbers.push_back(static_cast<std::int32_t>(it.record->number));
        }
        return numbers;
    }
    // Each run gets a freshly initialised report state, so nothing carries over from an earlier
    // run.
    int Run(std::int32_t tolerance, std::uint8_t flags) {
        TRANSCODE_STATE report;
        InitTranscodeState(report, "Unique Shapes");
        return ConsolidateSimilarShapes(dcodes(), tolerance, flags, report);
    }
    // Leaves one closed undo step behind, so a test can check whether a run that changes nothing
    // keeps it.
    static void KeepAnUndoStep() {
        SetUndoStepOpen(true);
        RecordUndoDCodes(nullptr);
        SetUndoStepOpen(false);
        ASSERT_TRUE(HasUndo());
    }
};

TEST_F(UniqueShapesTest, EqualShapesMoveToTheFirstAndTheDuplicatesGo) {
    struct Case {
        const char* name;
        std::vector<DC_SHAPE> shapes; // D10, D11, ...
        // In hundredths of a percent: 100 allows 1 percent, so 10000 and 10050, which are 0.5
        // percent apart, match at 100 but not at 0.
        std::int32_t tolerance;
        // From each duplicate to the D-code that replaces it. With three equal shapes both 11 and
        // 12 point to 10; there is no chain from 12 over 11.
        std::map<std::int32_t, std::int32_t> duplicates;
        std::vector<std::int32_t> left;
    };
    const Case cases[] = {
        {"equal circles",
         {MakeShape(kShapeRound, 10000, 0), MakeShape(kShapeRound, 10000, 0)},
         0,
         {{11, 10}},
         {10}},
        {"0.5 percent apart within 1 percent",
         {MakeShape(kShapeRound, 10000, 0), MakeShape(kShapeRound, 10050, 0)},
         100,
         {{11, 10}},
         {10}},
        {"0.5 percent apart, exact",
         {MakeShape(kShapeRound, 10000, 0), MakeShape(kShapeRound, 10050, 0)},
         0,
         {},
         {10, 11}},
        {"three equal",
         {MakeShape(kShapeSquare, 500, 0), MakeShape(kShapeSquare, 500, 0),
          MakeShape(kShapeSquare, 500, 0)},
         0,
         {{11, 10}, {12, 10}},
         {10}},
        {"kinds differ",
         {MakeShape(kShapeSquare, 500, 0), MakeShape(kShapeRound, 500, 0)},
         0,
         {},
         {10, 11}},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty board and table, so the numbers begin at D10 again and
        // the counts are its own.
        ClearAllBanks();
        dcodes().ClearDCodeTable();
        std::int32_t number = 10;
        for (const DC_SHAPE& shape : c.shapes) {
            Define(number++, shape);
        }
        // Has to come before Run, which removes the duplicates that this call only lists.
        EXPECT_EQ(FindDuplicateShapes(dcodes(), c.tolerance, kUniqueAllKinds), c.duplicates)
            << c.name;
        EXPECT_EQ(Run(c.tolerance, kUniqueAllKinds), static_cast<int>(c.duplicates.size()))
            << c.name;
        EXPECT_EQ(Defined(), c.left) << c.name;
        // D10 keeps its own pad and gains one from each duplicate: three equal shapes give 1 + 2 =
        // 3.
        EXPECT_EQ(dcodes().FindDCode(10)->flashCount, 1 + c.duplicates.size()) << c.name;
        if (c.duplicates.empty()) {
            EXPECT_EQ(platform.StatusText(), "No identical shapes found") << c.name;
        }
    }
}

TEST_F(UniqueShapesTest, BlankShapesNeverTakePartAndToolsCompareByTypeAndSize) {
    Define(10, MakeShape(kShapeRound, 500, 0));
    // The same kind and size as D10, so only the blank mark sets the two shapes apart.
    DC_SHAPE blank = MakeShape(kShapeRound, 500, 0);
    ToggleShapeBlank(blank);
    dcodes().SetDCodeShape(11, blank);
    KeepAnUndoStep();
    EXPECT_EQ(Run(0, kUniqueAllKinds), 0);
    // With D11 left out, D10 has nothing to be compared with. This text differs from "No identical
    // shapes found", which is shown when shapes were compared without a match.
    EXPECT_EQ(platform.StatusText(), "No D Codes match the criteria");
    EXPECT_TRUE(HasUndo());

    Define(12, MakeShape(kShapeRound, 500, 0));
    // D10 and D12 are equal, but both are round and not tools, so the tool flag alone selects
    // neither. The other flag pairs them, still without D11.
    EXPECT_EQ(Run(0, kUniqueToolKinds), 0);
    EXPECT_EQ(platform.StatusText(), "No D Codes match the criteria");
    EXPECT_EQ(FindDuplicateShapes(dcodes(), 0, kUniqueOtherKinds),
              (std::map<std::int32_t, std::int32_t>{{12, 10}}));
}

TEST_F(UniqueShapesTest, HiddenLayersKeepTheirDuplicateWithTheVisibleBit) {
    Define(10, MakeShape(kShapeRound, 500, 0));
    Define(11, MakeShape(kShapeRound, 500, 0));
    // Clears the visible flag of layer 2, which holds the traces; the pads on layer 1 stay
    // visible.
    SetLayerFlags(2, 0, kLayerVisible);
    EXPECT_EQ(Run(0, kUniqueAllKinds | kUniqueVisibleLayersOnly), 1);
    // Only the pad moved. The hidden trace still needs D11, so the D-code stays defined although
    // the run counts it as handled.
    ASSERT_NE(dcodes().FindDCode(11), nullptr);
    EXPECT_EQ(dcodes().FindDCode(11)->flashCount, 0U);
    EXPECT_EQ(dcodes().FindDCode(11)->straightCount, 1U);
    EXPECT_EQ(dcodes().FindDCode(10)->flashCount, 2U);
    EXPECT_FALSE(HasUndo());
}

TEST_F(UniqueShapesTest, NoToATextBlockWarningChangesNothingAndKeepsTheUndo) {
    Define(10, MakeShape(kShapeRound, 500, 0));
    Define(11, MakeShape(kShapeRound, 500, 0));
    NewTextBlock(*GetTargetSublayer(kUnselectedBank, 1, 1), dcodes().GetDCodeIndex(11));
    KeepAnUndoStep();
    const std::vector<std::string> before = DumpBoard();
    // Queues the answer for the next box. Answering No must leave the board, the D-codes and the
    // undo step as they were.
    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_EQ(Run(0, kUniqueAllKinds), 0);
    EXPECT_EQ(platform.BoxTexts().back(),
              "---WARNING---\nD11 will not be transcoded as it is in a text block.\nContinue?");
    EXPECT_EQ(DumpBoard(), before);
    EXPECT_TRUE(HasUndo());
    EXPECT_EQ(Defined(), (std::vector<std::int32_t>{10, 11}));

    // No answer is queued this time, and the run goes on past the warning: the pad of D11 moves to
    // D10.
    EXPECT_EQ(Run(0, kUniqueAllKinds), 1);
    EXPECT_EQ(dcodes().FindDCode(10)->flashCount, 2U);
    EXPECT_NE(dcodes().FindDCode(11), nullptr) << "the text block keeps it";
}

class SampleUniqueShapesTest : public UniqueShapesTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        ASSERT_NE(ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTP"), 0);
        SetMessageLevel(1);
    }
    // Every other pad of the D-code moves to a new D-code of the same shape.
    void Twin(std::int32_t number, std::int32_t twin) {
        const std::uint32_t index = dcodes().GetDCodeIndex(number);
        std::vector<DBP> half;
        // The flag runs on across regions and layers, so the 1st, 3rd, 5th and so on of all
        // matching pads are taken: of 5 pads 3 move and 2 stay.
        bool take = false;
        for (const LAYER_ENTRY& entry : Board().banks[kUnselectedBank].entries) {
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (ELEMENT_RECORD* e = r->records;
                         e != nullptr && r->kind == kFlash && r->dcode == index; e = e->next) {
                        take = !take;
                        if (take) {
                            half.push_back({r, e});
                        }
                    }
                }
            }
        }
        // The pads are listed in full before any is selected, so the walk above never runs over
        // chains that are being changed.
        ASSERT_GT(ChangeSelectionOfListedElements(half, 0, false), 0) << number;
        AutomationTranscodeSelected(dcodes(), twin);
        // Clears the selection, so that the next call transcodes only its own half.
        SetAllSelected(false);
    }
};

TEST_F(SampleUniqueShapesTest, TwinsOfEveryUsedDCodeGoBackToTheFirstResult) {
    // Merges the duplicates the sample itself contains, so the second run finds the twins and
    // nothing else.
    Run(0, kUniqueAllKinds);
    const std::vector<std::string> first = DumpBoard();
    // A copy of the numbers, because the loop below adds D-codes to the table.
    const std::vector<std::int32_t> defined = Defined();
    std::int32_t twin = 5000;
    int twins = 0;
    for (const std::int32_t number : defined) {
        // With a single pad, Twin would move it and leave the D-code without pads; from two on, at
        // least one stays behind.
        if (dcodes().FindDCode(number)->flashCount >= 2) {
            Twin(number, twin++);
            ++twins;
        }
    }
    ASSERT_GT(twins, 0);
    // Proves that the twins did change the board, without which the final comparison would show
    // nothing.
    ASSERT_NE(DumpBoard(), first);
    EXPECT_EQ(Run(0, kUniqueAllKinds), twins);
    EXPECT_EQ(DumpBoard(), first);
    EXPECT_EQ(Defined(), defined);
}

} // namespace

} // namespace kv
