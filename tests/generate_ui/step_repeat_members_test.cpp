/*
 * Drives the step-and-repeat script members by running short Basic bodies and comparing what they
 * print, what lands on layer 1 and which macro statements were recorded. The fixture binds the
 * members to a dispatch table and points the file services at a recorder, so each call passes from
 * script text through the table to the board. One test follows a block from creation through
 * selection and change to ungrouping; the other feeds in rejected arguments and expects an
 * untouched board.
 */
#include "basic_run.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "dialog_driver.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/resolution.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/step/step_repeat_run.hpp"
#include "generate/ui/step_repeat_members.hpp"
#include "recorded_statements.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"
#include "script/basic/script_server_own_members.hpp"
#include "step_repeat_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// A selected 10 x 5 mm polygon on layer 1; lengths in mm.
class StepRepeatMembersTest : public DialogTest {
protected:
    StepRepeatMembersTest() : table_(ScriptServerMembers(), {}) {
        BindScriptServerOwnMembers(table_);
        BindStepRepeatMembers(table_);
        InstallStepRepeatUndo();
        SetDisplayUnits(kUnitsMm);
        SetLayerFlagBits(1, true, kLayerVisible);
        AddSelectedTenByFive();
        SetFileServices(&statements);
    }
    // The services point at a member of this fixture, so they are reset here, before the members
    // are destroyed.
    ~StepRepeatMembersTest() override { SetFileServices(nullptr); }

    std::string Run(const std::string& body) { return RunCamBody(table_, body); }

    // Declared first, so it is built before the recorder and the table and outlives both.
    JobScope job;
    RecordedMacroStatements statements;
    DispatchTable table_;
};

} // namespace

TEST_F(StepRepeatMembersTest, StepsTheSelectionAndRecordsTheStatement) {
    const std::string printed = Run("Debug.Print CAM.StepAndRepeatSelected(3, 2, 2, -2, 1)\n");
    const std::vector<SR_PARAMS> blocks = LayerOneBlocks(kUnselectedBank);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(printed, std::to_string(blocks[0].id) + "\n");
    // In mode 1 the distances act as gaps on top of the 10 x 5 mm size: 10 + 2 gives 12 across,
    // and -2 downwards gives -(5 + 2) = -7.
    EXPECT_EQ(blocks[0], (SR_PARAMS{3, 2, StepMm(12), StepMm(-7), blocks[0].id}));
    ASSERT_EQ(statements.statements.size(), 1u);
    EXPECT_EQ(statements.statements[0].code, kMacroStepAndRepeatSelected);
    EXPECT_EQ(statements.statements[0].arguments,
              (MacroArguments{3, 2, MacroPoint{StepMm(2), StepMm(-2)}, 1}));

    const std::string id = std::to_string(blocks[0].id);
    SetCurrentLayer(1);
    EXPECT_EQ(Run("Debug.Print CAM.GetStepAndRepeatIDs()\n"), id + "\n");
    const std::string selected = Run("Debug.Print CAM.SelectStepAndRepeat(-1)\n");
    // The description, the layers and the box's corners (unit words aside).
    for (const std::string& part :
         {std::string("3 X 2, 12 -7 "), " ID=" + id + ", Layers=1 Bbox=0 -7, 34 5 "}) {
        // Three columns 12 apart end at 2 * 12 + 10 = 34; the second row lies 7 lower, so the box
        // runs from -7 up to 5.
        EXPECT_NE(selected.find(part), std::string::npos) << selected;
    }
    EXPECT_EQ(LayerOneBlocks(kSelectedBank).size(), 1u);
    // Appending a 9 to the only block's ID makes a number that matches no block, and the answer is
    // an empty line.
    EXPECT_EQ(Run("Debug.Print CAM.SelectStepAndRepeat(" + id + "9)\n"), "\n");

    // With nothing selected, the change has to find its block by the ID it is given.
    DeselectAll();
    EXPECT_EQ(Run("Debug.Print CAM.StepAndRepeatChange(2, 2, 20, 0, " +
                  std::to_string(blocks[0].id) + ")\nDebug.Print CAM.StepAndRepeatUngroup(0)\n"),
              "True\nTrue\n");
    EXPECT_TRUE(LayerOneBlocks(kUnselectedBank).empty());
    std::vector<MacroStatementCode> codes;
    for (const RecordedMacroStatements::Statement& statement : statements.statements) {
        codes.push_back(statement.code);
    }
    // Only the three calls that alter the board are recorded; listing the IDs and selecting by ID
    // leave no statement.
    EXPECT_EQ(codes, (std::vector<MacroStatementCode>{kMacroStepAndRepeatSelected,
                                                      kMacroStepAndRepeatChange,
                                                      kMacroStepAndRepeatUngroup}));
}

// A count below 1 answers -1 quietly; counts and steps whose copies would
// leave the coordinate range, or be too many, are error 136 and change
// nothing.
TEST_F(StepRepeatMembersTest, CountsAndStepsOutOfRangeChangeNothing) {
    struct Case {
        std::string call;
        const char* shown;
    };
    // Three-fifths of the coordinate range in mm: a valid step, but two of
    // them reach beyond the range; six times the range is no step at all.
    const std::string far = std::to_string(0.6 * kMaxCoordinate / UnitsToDatabaseFactor(kUnitsMm));
    const std::string beyond =
        std::to_string(6.0 * kMaxCoordinate / UnitsToDatabaseFactor(kUnitsMm));
    // The text is what the message box must contain; a null pointer means no box may appear.
    const Case cases[] = {
        {"0, 2, 20, 10, 0", nullptr},         {"2, 0, 20, 10, 0", nullptr},
        {"1001, 1000, 20, 10, 0", "kx=1001"}, {"2147483647, 1, 20, 0, 0", "kx=2147483647"},
        {"3, 1, " + far + ", 0, 0", "kx=3"},  {"2, 1, " + beyond + ", 0, 0", "dx="},
        {"2, 2, 20, 10, 3", "mode=3"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // Counted before the call, so a box left by an earlier case is not mistaken for a new one.
        const std::size_t boxes = platform.boxes.shown.size();
        EXPECT_EQ(Run("Debug.Print CAM.StepAndRepeatSelected(" + c.call + ")\n"), "-1\n");
        if (c.shown == nullptr) {
            EXPECT_EQ(platform.boxes.shown.size(), boxes);
        } else {
            EXPECT_NE(LastBox().find(c.shown), std::string::npos) << LastBox();
        }
    }
    EXPECT_TRUE(LayerOneBlocks(kUnselectedBank).empty());
    EXPECT_TRUE(statements.statements.empty());
}

} // namespace kv
