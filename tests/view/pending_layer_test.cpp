/*
 * Types layer numbers digit by digit into a pending layer, commits them, and checks which digits
 * were taken and which layer became current.
 */
#include "board/store/board_database.hpp"
#include "selection_board_fixture.hpp"
#include "view/input/pending_layer.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv::view {

namespace {

using PendingLayerTest = SelectionBoardTest;

TEST_F(PendingLayerTest, TypedDigitsMakeALayerOfTheTableCurrent) {
    struct Case {
        std::vector<int> digits;
        std::vector<bool> taken;
        int current;
    };
    const Case cases[] = {
        {{1, 2}, {true, true}, 12},
        {{1, 2, 0}, {true, true, true}, 120},
        // Past the last layer: the digit is refused, the number kept.
        {{9, 9, 9}, {true, true, false}, 99},
        {{2, 5, 6}, {true, true, false}, 25},
        {{2, 5, 5}, {true, true, true}, 255},
    };
    for (const Case& c : cases) {
        // No case expects layer 1, so a commit that changed nothing would show, as would a layer
        // left over from the case before.
        kv::SetCurrentLayer(1);
        PENDING_LAYER pending;
        for (std::size_t i = 0; i < c.digits.size(); ++i) {
            // A digit is judged by the number it would make: 25 then 6 gives 256, past 255, so 25
            // stays and can still be committed.
            EXPECT_EQ(pending.AddDigit(c.digits[i]), c.taken[i]) << c.current << " digit " << i;
        }
        EXPECT_TRUE(pending.Commit(scope.job())) << c.current;
        EXPECT_EQ(CurrentLayer(), c.current);
        EXPECT_FALSE(pending.IsPending());
    }
    // With no digit typed there is nothing to commit, and Commit says so by returning false.
    PENDING_LAYER none;
    EXPECT_FALSE(none.Commit(scope.job()));
}

} // namespace

} // namespace kv::view
