/*
 * Drives the walk over the board's active layers with callbacks that return a verdict for each
 * element, and checks what the walk leaves behind. Changed elements go to work banks unless the
 * walk is in place; a commit or finish call then moves them into the ordinary banks or puts them
 * back. The expected numbers rest on the fixture: four elements in bank 0 on each of layers 1 to 3
 * and two flashes in bank 1 on layer 2, which makes 14, 11 of them using D10.
 */
#include "action_board.hpp"
#include "board/walks/traversal.hpp"
#include "board_dump.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "foundation/services.hpp"

#include <new>
#include <stdexcept>

namespace kv {

namespace {

using ActionLoopTest = ActionBoardTest;

// The limit is the largest 32-bit value, so the count is not cut short.
std::uint32_t Elements(int bank, int layer) {
    return CountElementsInEntryUpTo(
        Board().banks[static_cast<std::size_t>(bank)].entries[static_cast<std::size_t>(layer)],
        0xFFFFFFFFU);
}

TEST_F(ActionLoopTest, Verdicts) {
    struct Case {
        ACT_V verdict;
        bool result;
        int visits;
        int lastError;
    };
    // Stop and error both end the walk at the first element and still return true; only abort
    // returns false and sets an error number. Keep comes after abort, so its kErrNone also shows
    // that the silent error does not leak into the next walk.
    for (const Case c :
         {Case{ACT_STOP, true, 1, kErrNone}, Case{ACT_ERROR, true, 1, kErrNone},
          Case{ACT_ABORT, false, 1, kErrSilent}, Case{ACT_KEEP, true, 14, kErrNone}}) {
        int visits = 0;
        const bool result = ForEachActiveLayer(All([&] {
            ++visits;
            return c.verdict;
        }));
        EXPECT_EQ(result, c.result) << c.verdict;
        EXPECT_EQ(visits, c.visits) << c.verdict;
        EXPECT_EQ(LastErrorNumber(), c.lastError) << c.verdict;
        ExpectSlotCleared();
    }
}

TEST_F(ActionLoopTest, DeletingEveryRecordRemovesRegionAndSublayer) {
    // The bank mask leaves bank 1 out: 3 layers of 4 elements give the 12 changes, and the two D10
    // flashes in bank 1 are what remains of the flash count.
    EXPECT_TRUE(ForEachActiveLayer(All([] { return ACT_DELETE; }),
                                   {.inPlace = true, .banks = BankBit(kUnselectedBank)}));
    EXPECT_EQ(Board().changeCount, 12);
    EXPECT_EQ(Board().banks[kUnselectedBank].entries[1].count, 0u);
    EXPECT_EQ(Board().banks[kUnselectedBank].highestUsedLayer, 0);
    EXPECT_EQ(dcodes().Record(d10).flashCount, 2u);
    EXPECT_EQ(Board().layerKindCounts[1][kFlash], 0u);
    EXPECT_EQ(Board().currentDbp, DBP{});
}

TEST_F(ActionLoopTest, ChangedElementsGoToWorkBanksOrStayInPlace) {
    EXPECT_TRUE(ForEachActiveLayer(All([] { return ACT_CHANGED; })));
    EXPECT_EQ(Elements(kNewUnselectedBank, 1), 4u);
    EXPECT_EQ(Elements(kNewSelectedBank, 2), 2u);
    EXPECT_EQ(Elements(kUnselectedBank, 2), 0u);
    // Moving an element to a work bank does not touch the D-code's use count, so it stays at 9 + 2
    // = 11 before the commit as well.
    EXPECT_EQ(dcodes().Record(d10).flashCount, 11u);
    EXPECT_EQ(CommitNewElements(false, false), 14);
    EXPECT_EQ(Elements(kUnselectedBank, 1), 4u);

    // This second walk needs the commit above, which put the elements back into the ordinary
    // banks. In place, the work banks stay empty.
    EXPECT_TRUE(ForEachActiveLayer(All([] { return ACT_CHANGED; }), {.inPlace = true}));
    EXPECT_EQ(Elements(kUnselectedBank, 1), 4u);
    EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
}

TEST_F(ActionLoopTest, DCodeFilterAndLayerHook) {
    int visits = 0;
    const auto count = All([&] {
        ++visits;
        return ACT_KEEP;
    });
    // The filter takes the D-code number, not the table index held in d11. One draw on each of
    // three layers gives 3.
    ForEachActiveLayer(count, {.dcodeNumber = 11});
    EXPECT_EQ(visits, 3);

    visits = 0;
    // A false answer in phase 0 skips just that layer: 14 less the 4 + 2 elements of layer 2
    // leaves 8.
    Board().action.layerHook = [](int layer, int phase) { return !(layer == 2 && phase == 0); };
    ForEachActiveLayer(count);
    EXPECT_EQ(visits, 8);

    visits = 0;
    // A false answer in phase 1 ends the whole walk after the layer, so only the 4 elements of
    // layer 1 are seen, yet the result is still true. The walk clears the hook when it ends, which
    // is why it is set again here.
    Board().action.layerHook = [](int layer, int phase) { return !(layer == 1 && phase == 1); };
    EXPECT_TRUE(ForEachActiveLayer(count));
    EXPECT_EQ(visits, 4);
    EXPECT_FALSE(Board().action.layerHook);
}

// A filter on a D-code the table does not hold lets nothing through.
TEST_F(ActionLoopTest, DCodeFilterOnAnAbsentCodeVisitsNothing) {
    const std::vector<std::string> before = DumpBoard();
    int visits = 0;
    const std::uint32_t to = d10;
    EXPECT_TRUE(ForEachActiveLayer(All([&] {
                                       ++visits;
                                       Board().currentElement.dcode = to;
                                       return ACT_CHANGED;
                                   }),
                                   {.dcodeNumber = 12}));
    // With nothing in the work banks, a successful finish reports 0 elements, as opposed to the -1
    // of a failed one.
    EXPECT_EQ(FinishEditCommand(true, "element", "changed"), 0);
    EXPECT_EQ(visits, 0);
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(ActionLoopTest, HiddenLayersBanksAndRegionsAreNotOffered) {
    class HideSelected : public kv::BoardViewServices {
    public:
        std::uint8_t DisplayFlags() override { return 0xFF & ~0x08 & ~0x02; }
    } hide;
    SetBoardViewServices(&hide);
    SetLayerFlagBits(3, false, kLayerVisible);
    int visits = 0;
    // Layers 1 and 2 hold 8 elements in bank 0 and 2 in bank 1. The invisible layer 3 offers none,
    // and the two cleared display flags take away 4 of those 10.
    ForEachActiveLayer(All([&] {
        ++visits;
        return ACT_KEEP;
    }));
    // The services object is a local, so it is unregistered before it goes out of scope.
    SetBoardViewServices(nullptr);
    EXPECT_EQ(visits, 6);
}

TEST_F(ActionLoopTest, FailuresPutEveryElementBack) {
    const std::vector<std::string> before = DumpBoard();
    const std::function<void()> throwers[] = {
        [] { throw std::bad_alloc(); },
        [] { ThrowUserCancel(); },
        [] { AbortJobLongJump(kErrSilent); },
        [] { throw std::runtime_error("callback failed"); },
    };
    for (const auto& thrower : throwers) {
        int visits = 0;
        RunGuarded([&] {
            ForEachActiveLayer(All([&] {
                // Five elements have been changed by the sixth visit, and the walk has left layer
                // 1 behind, so the undo must reach back over a finished layer. Use counts and
                // layer counts have to return along with the elements.
                if (++visits == 6) {
                    thrower();
                }
                return ACT_CHANGED;
            }));
        });
        EXPECT_EQ(DumpBoard(), before);
        EXPECT_EQ(Board().banks[kNewUnselectedBank].highestUsedLayer, 0);
        EXPECT_EQ(dcodes().Record(d10).flashCount, 11u);
        EXPECT_EQ(Board().layerKindCounts[1][kFlash], 3u);
        ExpectSlotCleared();
    }
}

TEST_F(ActionLoopTest, FailedEditCommandPutsWorkBanksBack) {
    const std::vector<std::string> before = DumpBoard();
    ForEachActiveLayer(All([] { return ACT_CHANGED; }));
    // The walk itself succeeded; it is the false passed here that sends the elements back from the
    // work banks to where they came from.
    EXPECT_EQ(FinishEditCommand(false, "element", "moved"), -1);
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(ActionLoopTest, LayerSetCommittedRunsPerLayerAndStopsPast255) {
    std::vector<int> layers;
    ForEachLayerOfSetCommitted(
        [&] {
            layers.push_back(kv::CurrentLayer());
            return true;
        },
        0, 0, [](int layer) { return layer <= 2; });
    EXPECT_EQ(layers, (std::vector<int>{1, 2}));
    // The walk changes the current layer while it runs, and must restore both it and the
    // all-layers mode.
    EXPECT_EQ(kv::CurrentLayer(), 1);
    EXPECT_TRUE(kv::AllLayersMode());

    // The same two-layer set with 255 as the first number ends in an error that leaves by a jump,
    // so the call needs a guard around it; the error number is read once the guard has returned.
    RunWithLongJumpGuard(
        [](int) {
            ForEachLayerOfSetCommitted([] { return true; }, 255, 0,
                                       [](int layer) { return layer <= 2; });
        },
        false, 0);
    EXPECT_EQ(LastErrorNumber(), kErrLayerAbove255);
}

} // namespace

} // namespace kv
