/*
 * Calls the coordinate members by name through a dispatch table, as a script would, and checks the
 * board afterwards by counting the entries in the selected and unselected banks. Scripts give
 * coordinates as doubles in display units, while the board stores 32-bit database units, so the
 * tests convert with Units and User. Calls share the board, the current layer and the crosshair,
 * which makes their order within a test matter.
 */
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "script/automation/dispatch_object.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "selection_board_fixture.hpp"
#include "units_fixture.hpp"
#include "view/navigation/view_state.hpp"
#include "view/selection/coordinate_members.hpp"
#include "view/selection/selection_job_state.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv::view {

namespace {

class CoordinateMembersTest : public SelectionBoardTest {
protected:
    // The table starts with the member descriptions only; binding adds the functions, so it must
    // come before the first Call.
    CoordinateMembersTest() : table_(ScriptServerMembers(), {}) { BindCoordinateMembers(table_); }

    // The name must be in the table, because its id is dereferenced directly. The object fields
    // are new for each call, so nothing passes from one call to the next through them.
    ScriptVariant Call(const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        return table_.Invoke(fields, *table_.IdOfName(name), kDispatchMethod, arguments);
    }
    // Display units to database units.
    static std::int32_t Units(double v) {
        // Rounds to the nearest unit and narrows to 32 bits, so it suits small values only. Huge
        // test values such as 1e300 go to the member as doubles instead.
        return static_cast<std::int32_t>(std::lround(v * UnitsPerDisplayUnit()));
    }
    static double User(std::int32_t units) { return units / UnitsPerDisplayUnit(); }

    DisplayUnitsScope units_{kUnitsMm, 1000};
    DispatchTable table_;
};

// The trace's ends in their stored order; the other order finds nothing.
TEST_F(CoordinateMembersTest, SelectTraceMatchesTheEndsInOrder) {
    const lPOINT a{Units(0.1), Units(0.2)};
    const lPOINT b{Units(0.5), Units(0.2)};
    kv::SetCurrentLayer(1);
    Trace(1, a, b);
    // A second trace that shares point a: the count of 1 below shows that one common end is not
    // enough for a match.
    Trace(1, {0, 0}, a);
    SetLayerFlagBits(1, true, kLayerVisible);
    EXPECT_FALSE(Call("SelectTrace", {"New", User(b.x), User(b.y), User(a.x), User(a.y)}).ToBool());
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    EXPECT_TRUE(Call("SelectTrace", {"New", User(a.x), User(a.y), User(b.x), User(b.y)}).ToBool());
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
    EXPECT_TRUE(
        Call("SelectTrace", {"Remove", User(a.x), User(a.y), User(b.x), User(b.y)}).ToBool());
    EXPECT_EQ(CountIn(kSelectedBank), 0u);
    // 1e300 fits no database coordinate, so the call must report no match.
    EXPECT_FALSE(Call("SelectTrace", {"Add", 1e300, 0.0, 0.0, 0.0}).ToBool());
}

// A counter-clockwise script arc is the stored clockwise arc from its end
// to its start; the same points the other way round do not match it.
TEST_F(CoordinateMembersTest, SelectArcMatchesTheDirection) {
    const double r = 0.5;
    // From (0.5, 0) to (0, 0.5) about the origin is a counter-clockwise quarter turn. With the
    // ends swapped, the same points describe the other three quarters, which is why the first
    // SelectArc fails.
    ASSERT_TRUE(Call("InsertArc", {0, r, 0.0, 0.0, r, 0.0, 0.0}).IsEmpty());
    EXPECT_EQ(CountIn(kUnselectedBank), 1u);
    EXPECT_FALSE(Call("SelectArc", {"New", 0.0, r, r, 0.0, 0.0, 0.0}).ToBool());
    EXPECT_TRUE(Call("SelectArc", {"New", r, 0.0, 0.0, r, 0.0, 0.0}).ToBool());
    EXPECT_EQ(CountIn(kSelectedBank), 1u);
}

TEST_F(CoordinateMembersTest, InsertionsFromTheCursorAndMoves) {
    TheView().crosshair = {Units(1), Units(2)};
    // The leading 1 makes the coordinates offsets from the crosshair: (1, 2) plus (0.1, 0) puts
    // the pad at (1.1, 2).
    Call("InsertPad", {1, 0.1, 0.0});
    Call("InsertTrace", {0, 0.0, 0.0, 0.3, 0.0});
    // Too far out for a database coordinate, so it inserts nothing and the count stays at one pad
    // and one trace.
    Call("InsertPad", {0, 1e12, 0.0});
    EXPECT_EQ(CountIn(kUnselectedBank), 2u);
    bool padFound = false;
    for (const REGION* r = Entry(kUnselectedBank, CurrentLayer()).first->chain; r != nullptr;
         r = r->next) {
        // The chain also holds the trace, and the records may be read as flashes only in a region
        // of kind kFlash.
        if (r->kind == kFlash) {
            padFound =
                static_cast<const FLASH_RECORD*>(r->records)->point == lPOINT{Units(1.1), Units(2)};
        }
    }
    EXPECT_TRUE(padFound);
    SetAllSelected(true);
    Call("MoveSelected", {0.5, 0.0});
    Call("CopySelected", {0.0, 0.5});
    // Moving keeps the two elements and copying doubles them to four. Both banks are added up, so
    // it does not matter in which one the copies land.
    EXPECT_EQ(CountIn(kSelectedBank) + CountIn(kUnselectedBank), 4u);
}

// Selected areas only, their boundary included; an empty selection holds
// nothing.
TEST_F(CoordinateMembersTest, PointIsInsideSelectionTestsTheSelectedAreas) {
    Square(1, {0, 0}, Units(1));
    Pad(1, {Units(3), 0});
    const auto inside = [this](double x, double y) {
        return Call("PointIsInsideSelection", {x, y}).ToLong();
    };
    EXPECT_EQ(inside(0.5, 0.5), 0);
    SetAllSelected(true);
    const struct {
        double x, y;
        // The square spans 0 to 1, so x = 1 and the corner (0, 0) lie on its boundary and count as
        // inside. (3, 0) is the pad's centre, (2, 0) lies in the gap between the two, and 1e300 is
        // out of range and gives 0.
        std::int32_t expected;
    } cases[] = {{0.5, 0.5, 1}, {1.0, 0.5, 1}, {0.0, 0.0, 1},  {1.5, 0.5, 0},
                 {3.0, 0.0, 1}, {2.0, 0.0, 0}, {1e300, 0.0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(inside(c.x, c.y), c.expected) << c.x << ", " << c.y;
    }
}

// Either order of the three points gives the arc InsertArc makes from the
// counter-clockwise order; collinear points insert nothing.
TEST_F(CoordinateMembersTest, InsertThreePointArcStoresTheArcThroughThePoints) {
    const double r = 0.5;
    // The first call runs counter-clockwise over the top from (0.5, 0) to (-0.5, 0), and the
    // second gives the same half circle clockwise. The third has its points on one line and adds
    // nothing, hence the count of 2.
    Call("InsertThreePointArc", {r, 0.0, 0.0, r, -r, 0.0});
    Call("InsertThreePointArc", {-r, 0.0, 0.0, r, r, 0.0});
    Call("InsertThreePointArc", {0.0, 0.0, r, 0.0, 2 * r, 0.0});
    EXPECT_EQ(CountIn(kUnselectedBank), 2u);
    EXPECT_TRUE(Call("SelectArc", {"Add", r, 0.0, -r, 0.0, 0.0, 0.0}).ToBool());
    // Both calls name the counter-clockwise direction, so two selected arcs mean that the one
    // given clockwise was stored the same way round as the other.
    EXPECT_TRUE(Call("SelectArc", {"Add", r, 0.0, -r, 0.0, 0.0, 0.0}).ToBool());
    EXPECT_EQ(CountIn(kSelectedBank), 2u);
}

TEST_F(CoordinateMembersTest, MoveActiveLayersMovesTheCurrentLayer) {
    kv::SetCurrentLayer(1);
    Pad(1, {0, 0});
    Call("MoveActiveLayers", {0.5, -0.25});
    // The out-of-range move must leave the pad where the first move put it.
    Call("MoveActiveLayers", {1e300, 0.0});
    const REGION* r = Entry(kUnselectedBank, 1).first->chain;
    EXPECT_EQ(static_cast<const FLASH_RECORD*>(r->records)->point,
              (lPOINT{Units(0.5), Units(-0.25)}));
}

} // namespace
} // namespace kv::view
