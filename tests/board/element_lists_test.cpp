/*
 * Tests operations on lists of board elements: selecting listed or unlisted ones, deleting
 * duplicates, thinning out close flashes and printing a set of integers. The fixture draws into
 * the unselected bank and hands back the DBP of what it has just drawn. Searches that delete go
 * through Deleted, which wraps them in an edit command, so the returned count can be compared with
 * a dump of the board and the deletion can be undone.
 */
#include "board/edit/edit_command_scope.hpp"
#include "board/elements/element_lists.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/walks/board_walks.hpp"
#include "command_board.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/progress.hpp"
#include "progress_texts.hpp"

namespace kv {

namespace {

class ElementListsTest : public CommandBoardTest {
protected:
    static constexpr POSITION kUnsel{kUnselectedBank, 1, 1};

    ElementListsTest() {
        d11 = RoundDCode(11, 100);
        d12 = RoundDCode(12, 200);
        square = SquareDCode(13, 100);
        ComputeActiveLayerRange();
    }
    std::uint32_t SquareDCode(std::int32_t number, std::int32_t width) {
        dcodes().SetDCodeShape(number, MakeShape(kShapeSquare, width, 0));
        return dcodes().GetDCodeIndex(number);
    }
    // The element goes into the region opened just before it, so OpenRegion has to come first.
    // currentDbp then names the new element until the next one is added.
    static DBP Draw(const POSITION& position, const END_PTS& segment, std::uint32_t dcode) {
        OpenRegion(position, kStraight, dcode);
        AddStraightElement(segment);
        return Board().currentDbp;
    }
    static DBP Flash(const POSITION& position, lPOINT at, std::uint32_t dcode) {
        Pad(position, at, dcode);
        return Board().currentDbp;
    }
    // Runs the search under a guard, deleting what it finds.
    template <typename Search>
    int Deleted(Search search) {
        // Stays -1 if the guard is left before the search returns. FinishEditCommand then gets
        // false, and the caller sees a count that no case expects.
        int count = -1;
        // The constructor computed the range while the test had drawn nothing, so it is computed
        // again now that the elements are there.
        ComputeActiveLayerRange();
        EditCommandScope command;
        command.Run([&] {
            RunWithLongJumpGuard([&](int) { count = search(DeleteWithUndoCallback); }, false, 0);
            return FinishEditCommand(count >= 0, nullptr, "deleted") >= 0;
        });
        return count;
    }
    static int CountSelected() {
        int n = 0;
        const SET_OF_SMALL_INTS all([](int) { return true; }, 0);
        // The callback returns ++n > 0, which is true from the first element on, so counting never
        // gives the visitor a false result.
        VisitElementsInBankLayers(
            kSelectedBank, all, {}, [&] { return ++n > 0; }, false);
        return n;
    }

    std::uint32_t d11 = 0;
    std::uint32_t d12 = 0;
    std::uint32_t square = 0;
};

TEST_F(ElementListsTest, SelectionByList) {
    const DBP a = Flash(kUnsel, {0, 0}, d10);
    Flash(kUnsel, {5, 0}, d10);
    const DBP c = Draw(kUnsel, {{0, 0}, {9, 9}}, d10);
    // An empty list selects nothing, and the selected bank must stay untouched: its highest used
    // layer is still 0.
    EXPECT_EQ(SelectListedElements({}, true), 0);
    EXPECT_EQ(Board().banks[kSelectedBank].highestUsedLayer, 0);
    EXPECT_EQ(SelectListedElements(std::vector<DBP>{a, c}, true), 2);
    EXPECT_EQ(platform.StatusText(), "2 elements selected");
    EXPECT_EQ(CountSelected(), 2);
    ExpectCountersMatchRecount();
}

TEST_F(ElementListsTest, UnlistedElementsOfOneLayer) {
    const DBP a = Flash(kUnsel, {0, 0}, d10);
    Flash(kUnsel, {5, 0}, d10);
    Flash({kUnselectedBank, 2, 1}, {5, 0}, d10);
    // Layer 1 holds a, which is listed, and one flash that is not. The unlisted flash on layer 2
    // must not count, so the result is 1 and not 2.
    EXPECT_EQ(SelectUnlistedElementsOfLayer(std::vector<DBP>{a}, 1), 1);
    EXPECT_EQ(CountSelected(), 1);
}

TEST_F(ElementListsTest, DuplicatesSpareOneOfEachGroup) {
    struct Case {
        const char* name;
        std::function<void()> fixture;
        int deleted;
    };
    // The expected count is the size of a group less the one element that is spared. Three flashes
    // at (1, 1) form one group although they use two D-codes, so 3 - 1 = 2 go and the flash at (2,
    // 1) stays.
    const Case cases[] = {
        {"three equal flashes, D-codes of one shape",
         [&] {
             Flash(kUnsel, {1, 1}, d10);
             Flash(kUnsel, {1, 1}, d10);
             Flash(kUnsel, {1, 1}, d11);
             Flash(kUnsel, {2, 1}, d10);
         },
         2},
        {"a draw and its reverse",
         [&] {
             Draw(kUnsel, {{0, 0}, {10, 5}}, d10);
             Draw(kUnsel, {{10, 5}, {0, 0}}, d10);
         },
         1},
        {"equal ends, apertures of other shapes",
         [&] {
             Draw(kUnsel, {{0, 0}, {10, 5}}, d10);
             Draw(kUnsel, {{0, 0}, {10, 5}}, d12);
             Draw(kUnsel, {{0, 0}, {10, 5}}, square);
         },
         0},
        {"regions never",
         [&] {
             Square(kUnsel, {0, 0}, 10);
             Square(kUnsel, {0, 0}, 10);
         },
         0},
        {"an arc and its copy with the ends exchanged",
         [&] {
             OpenRegion(kUnsel, kArc, d10);
             // Only the two ends are exchanged here; centre, radius and the last field are the
             // same in both arcs.
             AddArcElement(lARC{{10, 0}, {0, 10}, {0, 0}, 10, 1});
             AddArcElement(lARC{{0, 10}, {10, 0}, {0, 0}, 10, 1});
         },
         1},
    };
    for (const Case& c : cases) {
        // Leftovers of the previous case would join the search and change its count, so the banks
        // are emptied before the fixture draws.
        ClearAllBanks();
        c.fixture();
        const std::size_t before = DumpBoard().size();
        EXPECT_EQ(Deleted([](const DuplicateAction& action) { return SearchDuplicates(action); }),
                  c.deleted)
            << c.name;
        // Compares the returned count with what really left the board: the dump must shrink by
        // exactly that number.
        EXPECT_EQ(DumpBoard().size(), before - static_cast<std::size_t>(c.deleted)) << c.name;
    }
}

TEST_F(ElementListsTest, CloseFlashesKeepTheLargestAperture) {
    Flash(kUnsel, {0, 0}, d10);
    Flash(kUnsel, {5, 0}, d12);
    Flash(kUnsel, {100, 0}, d10);
    // The first two flashes are exactly 5 apart, so a distance equal to the limit still counts as
    // close. The third is 95 away from its neighbour and stays.
    const int deleted =
        Deleted([](const DuplicateAction& action) { return ResolveCloseFlashes(action, 5, {}); });
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(CountLines("k0 D12 5,0 "), 1);
    EXPECT_EQ(CountLines("k0 D10 100,0 "), 1);
    EXPECT_EQ(CountLines("k0 D10 0,0 "), 0);
    // The search deleted through DeleteWithUndoCallback inside one command, so a single undo step
    // brings the flash back.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(CountLines("k0 D10 0,0 "), 1);
}

TEST_F(ElementListsTest, DuplicateSearchSaysWhereItSearches) {
    Flash(kUnsel, {1, 1}, d10);
    // The recorded texts live outside the test, so older ones are dropped before the search is
    // observed.
    RecordedProgressTexts().clear();
    {
        const PROGRESS_REPORTER reporter(RecordProgressText);
        Deleted([](const DuplicateAction& action) { return SearchDuplicates(action); });
    }
    const std::vector<std::string>& texts = RecordedProgressTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Searching for duplicates in layer 1"),
              texts.end());
}

TEST_F(ElementListsTest, IntSetTextJoinsRuns) {
    EXPECT_EQ(FormatIntSetText({}), "");
    EXPECT_EQ(FormatIntSetText({5}), "5");
    // The numbers are given out of order and come out ascending. Two neighbours are enough for a
    // run, so 9 and 10 become 9-10, while 7 stands alone.
    EXPECT_EQ(FormatIntSetText({9, 1, 2, 3, 7, 10}), "1-3, 7, 9-10");
}

} // namespace

} // namespace kv
