/*
 * Runs the clip to polygon member from BASIC statements on a small board and compares dumps of the
 * board taken before and after. The fixture binds the members to a dispatch table, installs the
 * clip commands and draws the board; each test then passes a statement to Run and checks the
 * number it prints. A successful clip has to be undone by one step, and a refused one must leave
 * no step behind.
 */
#include "../board/board_dump.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversion_members.hpp"
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/clip_commands.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// A 10 mm square on layer 1; on layer 2 a pad inside it, one outside and a
// trace across its edge.
class ClipToPolyTest : public DialogTest {
protected:
    ClipToPolyTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindPolygonConversionMembers(table_);
        InstallClipCommands();
        SetDisplayUnits(kUnitsMm);
        const auto mm = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMm));
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 0);
        AddRegionElement(new lPOLYGROUP(lPOLY(lRECT::FromCorners({{0, 0}, {10 * mm, 10 * mm}}))));
        BoardDCodes().SetDCodeShape(10, MakeShape(kShapeRound, mm / 2, 0));
        const std::uint32_t d10 = BoardDCodes().GetDCodeIndex(10);
        OpenRegion({kUnselectedBank, 2, 1}, kFlash, d10);
        AddFlashElement({5 * mm, 5 * mm});
        AddFlashElement({20 * mm, 5 * mm});
        OpenRegion({kUnselectedBank, 2, 1}, kStraight, d10);
        AddStraightElement({{5 * mm, 2 * mm}, {15 * mm, 2 * mm}});
    }
    // The engine table outlives the fixture, so the clip entry is cleared for the tests that
    // follow.
    ~ClipToPolyTest() override { ModuleEngines().clipToPolygons = nullptr; }

    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    JobScope job;
    DispatchTable table_;
};

} // namespace

TEST_F(ClipToPolyTest, TheInsideIsSelectedAsOneUndoStep) {
    const std::vector<std::string> before = DumpBoard();
    // The two are the pad at (5, 5) and the part of the trace from x = 5 to the edge at x = 10.
    // The pad at (20, 5) lies outside.
    EXPECT_EQ(Run("Debug.Print CAM.ClipToPoly(0, 0, 1, 2, 3)\n"), "2\n");
    EXPECT_EQ(DumpBoard().size(), before.size() + 4);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(ClipToPolyTest, AMarginThatBreaksThePolygonChangesNothing) {
    const std::vector<std::string> before = DumpBoard();
    // A margin of 5 mm on both sides uses up the square, 10 - 2 * 5 = 0, and the member answers
    // -1.
    EXPECT_EQ(Run("Debug.Print CAM.ClipToPoly(0, 5, 1, 2, 3)\n"), "-1\n");
    EXPECT_EQ(DumpBoard(), before);
    // This also relies on the fixture's own drawing leaving nothing to undo.
    EXPECT_FALSE(UndoLastStep());
}

} // namespace kv
