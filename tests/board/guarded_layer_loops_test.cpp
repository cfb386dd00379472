/*
 * Exercises the layer loops that report failure by leaving the whole operation, not by a return
 * value. A loop runs inside RunWithLongJumpGuard; when its callback aborts or runs out of memory,
 * control goes straight to the guard, which returns normally with the last error number set.
 */
#include "action_board.hpp"
#include "board/walks/guarded_layer_loops.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/reporting_state.hpp"

#include <new>

namespace kv {

namespace {

using GuardedLayerLoopsTest = ActionBoardTest;

TEST_F(GuardedLayerLoopsTest, AFailedLoopEndsTheOperationAtItsGuard) {
    int visits = 0;
    RunWithLongJumpGuard(
        [&](int) {
            ForEachActiveLayerChecked(
                [&] {
                    ++visits;
                    return ACT_KEEP;
                },
                0);
        },
        false, 0);
    // Fourteen is the 11 flashes and 3 draws that the next test counts separately.
    EXPECT_EQ(visits, 14);
    EXPECT_EQ(LastErrorNumber(), kErrNone);

    const struct {
        ElementAction callback;
        int lastError;
    } failures[] = {
        {[] { return ACT_ABORT; }, kErrSilent},
        {[]() -> ACT_V { throw std::bad_alloc(); }, kErrInsufficientMemory},
    };
    for (const auto& failure : failures) {
        bool after = false;
        RunWithLongJumpGuard(
            [&](int) {
                ForEachActiveLayerChecked(failure.callback, 0);
                // Reached only if the loop returns, so a flag still false shows that the rest of
                // the guarded function was skipped.
                after = true;
            },
            false, 0);
        EXPECT_FALSE(after);
        EXPECT_EQ(LastErrorNumber(), failure.lastError);
        EXPECT_EQ(LiveErrorGuards(), 0);
    }
}

TEST_F(GuardedLayerLoopsTest, EachKindGoesToItsOwnCallback) {
    int flashes = 0;
    int draws = 0;
    int arcs = 0;
    const auto counting = [](int& counter) {
        // Captures the counter by reference, so the counters must outlive the walk.
        return [&counter] {
            ++counter;
            return ACT_KEEP;
        };
    };
    RunWithLongJumpGuard(
        [&](int) {
            ForEachActiveLayerOrAbort(
                false, counting(draws), counting(flashes), counting(arcs),
                [](REGION*) { return true; }, 0);
        },
        false, 0);
    EXPECT_EQ(flashes, 11);
    EXPECT_EQ(draws, 3);
    EXPECT_EQ(arcs, 0);
    EXPECT_EQ(LastErrorNumber(), kErrNone);
}

} // namespace

} // namespace kv
