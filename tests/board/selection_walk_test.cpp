#include "action_board.hpp"
#include "board/selection_walk.hpp"

namespace kv {

namespace {

using SelectionWalkTest = ActionBoardTest;

// Only the selected bank is walked (the two pads of layer 2); the REGION
// verdict decides whether its elements are offered, and ACT_ABORT cancels.
TEST_F(SelectionWalkTest, RegionVerdictsDecideWhatIsOffered) {
    struct Case {
        ACT_V region;
        bool result;
        int offered;
    };
    const Case cases[] = {
        {ACT_KEEP, true, 2},
        {ACT_STOP, true, 0},
        {ACT_ERROR, true, 0},
        {ACT_ABORT, false, 0},
    };
    for (const Case& c : cases) {
        int offered = 0;
        const bool result = ForEachSelectedElement([&](REGION&) { return c.region; },
                                                   [&] {
                                                       ++offered;
                                                       return ACT_KEEP;
                                                   });
        EXPECT_EQ(result, c.result) << c.region;
        EXPECT_EQ(offered, c.offered) << c.region;
        ExpectSlotCleared();
    }
    EXPECT_EQ(platform.StatusText(), "Aborted");
}

} // namespace

} // namespace kv
