/*
 * Runs the selection by intersection on a small board whose elements each stand in one known
 * relation to the reference layer. The run reads the selected elements of both layers, leaves the
 * matching destination elements selected and moves the others to the unselected bank. The tests
 * read the result back from the banks as letters and counts, and also watch the selection limits,
 * the recorded statement and the error messages. A last test makes the run fail at successive
 * points and checks that no element is lost.
 */
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "command_board.hpp"
#include "foundation/element_banks.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "generate/intersection_engine.hpp"
#include "layers/table/select_by_intersection.hpp"
#include "paint_board.hpp"
#include "recording_layer_table.hpp"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv {

namespace {

// Keeps the limits where the run reads and writes them, and every write.
class RecordingLimits : public SelectionLimitAccess {
public:
    SELECTION_LIMITS Read() override { return value; }
    void Write(const SELECTION_LIMITS& limits) override {
        value = limits;
        writes.push_back(limits);
    }

    // Differs from the default in its fields, so a run that forgets to put the limits back is
    // noticed.
    SELECTION_LIMITS value{true, true, true, true, 5};
    std::vector<SELECTION_LIMITS> writes;
};

// Reference layer 1: a square S (0,0)-(1000,1000) and a pad P at (5000,0).
// Destination layer 2, pads 100 wide: A inside S, C across S's right edge,
// E 150 right of S, and a square B (4800,-200)-(5200,200) over P. Layer 4
// holds a selected pad of its own. Everything is selected.
class SelectByIntersectionTest : public PaintBoardTest {
protected:
    RecordingLayerTable table;
    RecordingLimits limits;
    // Each pad of the destination has its own D-code, which is how Names tells A, C and E apart.
    std::uint32_t dA = 0;
    std::uint32_t dC = 0;
    std::uint32_t dE = 0;

    SelectByIntersectionTest() {
        dA = RoundDCode(11, 100);
        dC = RoundDCode(12, 100);
        dE = RoundDCode(13, 100);
    }

    // The sub-layers each element goes to: S, P on the reference; A and the
    // rest on the destination.
    void Build(std::int32_t s, std::int32_t p, std::int32_t a, std::int32_t rest) {
        // The corner and the side length are given: 4800 + 400 = 5200 and -200 + 400 = 200 make
        // the square B centred on P.
        Square({kSelectedBank, 1, s}, {0, 0}, 1000);
        Pad({kSelectedBank, 1, p}, {5000, 0}, d10);
        Pad({kSelectedBank, 2, a}, {500, 500}, dA);
        Square({kSelectedBank, 2, rest}, {4800, -200}, 400);
        Pad({kSelectedBank, 2, rest}, {1000, 500}, dC);
        Pad({kSelectedBank, 2, rest}, {1200, 500}, dE);
        Pad({kSelectedBank, 4, 1}, {0, 0}, d10);
        // Has to follow the last added element, since it recounts the banks' top layers from what
        // they then hold.
        RecountBankTopLayers(kBoardBanks);
    }

    // The names of the bank's elements on the layer, sorted.
    std::string Names(std::uint32_t bank, int layer) const {
        std::string names;
        for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    // Squares are tested first and give B, so S on layer 1 reads as B as well;
                    // pads of d10, P and the one on layer 4, fall through to P.
                    names += r->kind == kRegionKind ? 'B'
                             : r->dcode == dA       ? 'A'
                             : r->dcode == dC       ? 'C'
                             : r->dcode == dE       ? 'E'
                                                    : 'P';
                }
            }
        }
        // Walk order depends on how the run moved the elements, so the letters are sorted before
        // they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Covers layers 1 to 4, which is as far as Build goes. Both banks together must hold 7
    // elements: S, P, A, B, C, E and the pad on layer 4.
    static int Elements(std::uint32_t bank) {
        int count = 0;
        for (int layer = 1; layer <= 4; ++layer) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                        ++count;
                    }
                }
            }
        }
        return count;
    }

    // Expects exactly two writes, the lifting and the restoring, so clear the list before another
    // run that ends with this check.
    void ExpectLimitsBack() const {
        ASSERT_EQ(limits.writes.size(), 2U);
        EXPECT_EQ(limits.writes[0], SELECTION_LIMITS{}) << "lifted for the run";
        EXPECT_EQ(limits.value, (SELECTION_LIMITS{true, true, true, true, 5}));
    }
};

TEST_F(SelectByIntersectionTest, EachTestAloneAndCombinedSelectsItsDestinationElements) {
    struct Case {
        std::uint32_t flags;
        std::int32_t margin;
        const char* selected;
    };
    // 0x1 picks elements that cover a reference element, 0x2 those inside one, 0x4 those crossing
    // an edge and 0x8 those apart from the reference; combined bits add up. E's left edge is at
    // 1200 - 50 = 1150, 150 from S, so a margin of 200 makes it count as crossing and no longer as
    // apart. A and B keep their class.
    const Case cases[] = {
        {0x1, 0, "B"},    {0x2, 0, "A"},  {0x4, 0, "C"},    {0x8, 0, "E"},
        {0x3, 0, "AB"},   {0xC, 0, "CE"}, {0xF, 0, "ABCE"}, {0x0, 0, ""},
        {0x4, 200, "CE"}, {0x8, 200, ""}, {0x2, 200, "A"},  {0x1, 200, "B"},
    };
    for (const Case& c : cases) {
        // The previous case has moved elements between the banks, so each case starts from a fresh
        // board.
        ClearAllBanks();
        Build(1, 1, 1, 1);
        const int count = RunSelectByIntersection(limits, 1, 2, c.margin, c.flags);
        const std::string what =
            "flags " + std::to_string(c.flags) + " margin " + std::to_string(c.margin);
        EXPECT_EQ(Names(kSelectedBank, 2), c.selected) << what;
        EXPECT_EQ(count, static_cast<int>(std::string(c.selected).size())) << what;
        EXPECT_EQ(Names(kSelectedBank, 1), "") << what << ": the reference is deselected";
        EXPECT_EQ(Names(kSelectedBank, 4), "") << what << ": other layers are deselected";
        EXPECT_EQ(Elements(kUnselectedBank) + Elements(kSelectedBank), 7) << what;
        // The bank that collects the new selection during the run must be empty again afterwards.
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0) << what;
        limits.writes.clear();
    }
    // The text comes from the last case, which selects B alone.
    EXPECT_EQ(platform.StatusText(), "One element found");
    EXPECT_EQ(TakeErrorCount(), 0);
}

TEST_F(SelectByIntersectionTest, RecordsItsStatementAndPutsTheLimitsBack) {
    Build(1, 1, 1, 1);
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0xF), 4);
    ExpectLimitsBack();
    ASSERT_EQ(table.statements.statements.size(), 1U);
    const RecordedMacroStatements::Statement& statement = table.statements.statements[0];
    EXPECT_EQ(statement.code, kMacroSelectByIntersection);
    ASSERT_EQ(statement.arguments.size(), 4U);
    EXPECT_EQ(statement.arguments[0], MacroArgument(1));
    EXPECT_EQ(statement.arguments[1], MacroArgument(2));
    // The flags are the third argument of the statement, although the call takes the margin before
    // them.
    EXPECT_EQ(statement.arguments[2], MacroArgument(0xF));
    EXPECT_EQ(platform.StatusText(), "4 elements found");
}

TEST_F(SelectByIntersectionTest, EqualLevelsCompareOnlyLevelsOfOneNumberAfterRenumbering) {
    // Reference levels 3 and 5 (both paint) become one level 1; on the
    // destination A's scratch level 2 meets no reference level.
    Build(3, 5, 2, 1);
    // 0x100 restricts the comparison to equal level numbers. A lies inside S but sits on level 2
    // while the reference is now level 1, so nothing is found.
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0x2 | 0x100), 0);
    EXPECT_EQ(Numbers(kUnselectedBank, 1), std::vector<std::int32_t>{1});
    EXPECT_EQ(Numbers(kUnselectedBank, 2), (std::vector<std::int32_t>{1, 2}));

    ClearAllBanks();
    Build(3, 5, 2, 1);
    // With no reference level to meet, A counts as apart, just like E, which shares level 1 with S
    // but does not touch it.
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0x8 | 0x100), 2);
    EXPECT_EQ(Names(kSelectedBank, 2), "AE");

    ClearAllBanks();
    Build(3, 5, 2, 1);
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0x2), 1) << "levels ignored";
    EXPECT_EQ(Names(kSelectedBank, 2), "A");
    EXPECT_EQ(Numbers(kUnselectedBank, 1), (std::vector<std::int32_t>{3, 5})) << "not renumbered";
}

TEST_F(SelectByIntersectionTest, SameLayerAndEmptyDestination) {
    Build(1, 1, 1, 1);
    EXPECT_EQ(RunSelectByIntersection(limits, 2, 2, 0, 0x1), 4) << "each covers itself";
    EXPECT_EQ(Names(kSelectedBank, 2), "ABCE");
    EXPECT_EQ(Names(kSelectedBank, 1), "");

    // The run before left layer 2 as the sole selected layer, so the reference has no selected
    // elements and the run reports an error instead of 0.
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 3, 0, 0xF), -1) << "layer 1 is unselected now";
    EXPECT_EQ(TakeErrorCount(), 1);
    ClearAllBanks();
    Build(1, 1, 1, 1);
    // An empty destination is no error: the run finds 0 elements but still deselects the board, so
    // all 7 end up unselected.
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 3, 0, 0xF), 0);
    EXPECT_EQ(Elements(kSelectedBank), 0) << "the previous selection is gone";
    EXPECT_EQ(Elements(kUnselectedBank), 7);
    EXPECT_EQ(platform.StatusText(), "No elements found");
}

TEST_F(SelectByIntersectionTest, ReferenceSwitchedOffReportsError105AndKeepsTheSelection) {
    Build(1, 1, 1, 1);
    // The elements of layer 1 remain selected in the bank, but a hidden layer does not count as
    // usable reference.
    SetLayerFlags(1, 0, kLayerVisible);
    const std::vector<std::string> before = DumpBoard();
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0xF), -1);
    ASSERT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 105:\nThere are no usable selected elements in reference layer 1");
    // The refused run must leave the board as it was, though the limits are still lifted and put
    // back.
    EXPECT_EQ(DumpBoard(), before);
    ExpectLimitsBack();
}

TEST_F(SelectByIntersectionTest, AFailureAtAnyPointLosesNoElementAndPutsTheLimitsBack) {
    Build(1, 1, 1, 1);
    // This undisturbed run counts how often the failure hook is asked, which gives the number of
    // points to fail at.
    failures.calls = 0;
    EXPECT_EQ(RunSelectByIntersection(limits, 1, 2, 0, 0xF), 4);
    const int questions = failures.calls;
    ASSERT_GT(questions, 1);
    // One round for each counted point, on a rebuilt board with the counter and the limit writes
    // reset, so that n means the same point as in the counting run.
    for (int n = 1; n <= questions; ++n) {
        ClearAllBanks();
        Build(1, 1, 1, 1);
        limits.writes.clear();
        failures.calls = 0;
        failures.failAt = n;
        failures.thrower = [] { throw std::runtime_error("engine failure"); };
        const int count = RunSelectByIntersection(limits, 1, 2, 0, 0xF);
        // Taken away before the checks, so that they cannot set off the failure themselves.
        failures.thrower = nullptr;
        // A failure may end the run with -1 or be absorbed with the full result of 4; a partial
        // count is not accepted.
        EXPECT_TRUE(count == -1 || count == 4) << n;
        EXPECT_EQ(Elements(kUnselectedBank) + Elements(kSelectedBank), 7) << n;
        EXPECT_EQ(Board().banks[kNewSelectedBank].highestUsedLayer, 0) << n;
        // The letters of both banks are joined without sorting again, so this also demands that
        // the elements stay together in one bank or split in alphabetical order.
        EXPECT_EQ(Names(kSelectedBank, 2) + Names(kUnselectedBank, 2), "ABCE") << n;
        ExpectLimitsBack();
        EXPECT_EQ(IntersectionResultPolygons(), nullptr) << n;
    }
}

} // namespace

} // namespace kv
