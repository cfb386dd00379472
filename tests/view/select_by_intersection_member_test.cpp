/*
 * Covers the automation entry for selecting by intersection and the object that reads and writes
 * the job's selection limits around it. Arguments are checked before anything is recorded or
 * shown; a run that gets past them records its statement even when it fails, and puts the limits
 * back.
 */
#include "board/store/board_database.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "selection_fixture.hpp"
#include "view/selection/current_state.hpp"
#include "view/selection/job_selection_limits.hpp"
#include "view/selection/select_by_intersection_member.hpp"

#include <string>
#include <vector>

namespace kv::view {

namespace {

using SelectByIntersectionMemberTest = SelectionTest;

TEST_F(SelectByIntersectionMemberTest, LimitsAreTheJobsFlagsAndCriterionWrittenUnrecorded) {
    JobSelectionLimits limits(job());
    // Neighbouring flags differ, so a mix-up of two adjacent fields would show in the checks.
    const SELECTION_LIMITS set{true, false, true, false, 7};
    limits.Write(set);
    EXPECT_FALSE(job().board.allLayersMode);
    const CURRENT_STATE& state = CurrentState(job());
    EXPECT_TRUE(state.anyNet);
    EXPECT_FALSE(state.anyCustomProperty);
    EXPECT_TRUE(state.anyDCode);
    EXPECT_EQ(state.criterion, 7);
    EXPECT_EQ(limits.Read(), set);
    limits.Write(SELECTION_LIMITS{});
    // Default limits turn all-layers mode on, the opposite of what was written above.
    EXPECT_TRUE(job().board.allLayersMode);
    EXPECT_EQ(limits.Read(), SELECTION_LIMITS{});
    EXPECT_TRUE(files.statements.empty());
}

// Bad layers and margins give -1 without running; a run whose reference
// layer is empty reports error 105, and the limits come back.
TEST_F(SelectByIntersectionMemberTest, RefusesBadArgumentsAndRunsOtherwise) {
    struct Case {
        int r, d;
        double margin;
    };
    // One fault each: a layer below 1, a layer above 255, a negative margin and a margin too
    // large.
    const Case refused[] = {{0, 1, 0.0}, {1, 256, 0.0}, {1, 2, -0.001}, {1, 2, 1e12}};
    for (const Case& c : refused) {
        EXPECT_EQ(AutomationSelectByIntersection(job(), c.r, c.d, 0xF, c.margin), -1) << c.margin;
    }
    EXPECT_TRUE(files.statements.empty());
    EXPECT_TRUE(Boxes().empty());

    // Changed from its default so that restoring it can be told apart from resetting it.
    CurrentState(job()).anyNet = false;
    EXPECT_EQ(AutomationSelectByIntersection(job(), 3, 4, 0xF, 0.5), -1);
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_EQ(Boxes().back(),
              "Error 105:\nThere are no usable selected elements in reference layer 3");
    ASSERT_EQ(files.statements.size(), 1U);
    EXPECT_EQ(files.statements[0].code, kMacroSelectByIntersection);
    EXPECT_FALSE(CurrentState(job()).anyNet);
}

} // namespace

} // namespace kv::view
