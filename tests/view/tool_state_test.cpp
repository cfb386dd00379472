/*
 * Checks how tools start, suspend one another, resume and end, and which cursor and prompt a tool
 * shows. The state under test is global: Tools() holds a current and a suspended tool, and the
 * control code reaches its surroundings through hooks that the fixture fills and later resets. A
 * case sets up the tools, makes its calls, then compares the two slots, the commands handed to the
 * leave hook or the message boxes. The last two tests use no fixture, because they question only
 * the tool classes and the look lookup.
 */
#include "../board/board_fixture.hpp"
#include "board/store/board_database.hpp"
#include "foundation/element_banks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_looks.hpp"
#include "view/input/tool_state.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kv::view {

namespace {

// The keys and settings a case sets, as bits.
enum LookBits : unsigned {
    // The values are separate powers of two, so a case can join settings with |; kShift | kCtrl
    // gives 3 and both can still be told apart.
    kShift = 1,
    kCtrl = 2,
    kAlt = 4,
    kPivotAtCursor = 8,
    kMeasuringElements = 16,
    kInchUnits = 32,
};

// Tests one mask per flag, so bits = 5 sets shift and alt and clears the other four. The script
// text is passed on unchanged and matters to tools whose prompt comes from a script.
TOOL_LOOK_CONTEXT ContextOf(std::int32_t step, unsigned bits, const char* script) {
    TOOL_LOOK_CONTEXT context;
    context.step = step;
    context.shift = (bits & kShift) != 0;
    context.ctrl = (bits & kCtrl) != 0;
    context.alt = (bits & kAlt) != 0;
    context.pivotAtCursor = (bits & kPivotAtCursor) != 0;
    context.measuringElements = (bits & kMeasuringElements) != 0;
    context.inchUnits = (bits & kInchUnits) != 0;
    context.scriptText = script;
    return context;
}

// A fresh tool state over a view that exists; the tools left are recorded.
class ToolStateTest : public BoardTest {
protected:
    ToolStateTest() {
        Tools() = {};
        ToolControlHooks().viewExists = [] { return true; };
        // Notes the command and answers true. The cases use this record to tell a tool that was
        // left from one that was merely suspended.
        ToolHooks().leaveTool = [this](std::uint32_t command) {
            left.push_back(command);
            return true;
        };
        // Reads the member at each call, so a case can change helpersEnd after the fixture is
        // built.
        ToolHooks().helpersEndPendingTools = [this] { return helpersEnd; };
    }
    // Two of the hooks hold a pointer to this fixture, so they must be cleared before it is
    // destroyed; otherwise a later test could call into a dead object.
    ~ToolStateTest() override {
        Tools() = {};
        ToolHooks() = {};
        ToolControlHooks() = {};
    }

    // Commands in the order they were left. Cases compare the whole list, so the order counts as
    // well as the content.
    std::vector<std::uint32_t> left;
    bool helpersEnd = false;
};

// Each row gives both slots before the call and after it. Going from 32819 at step 1 to zoom moves
// {32819, 1, 1} unchanged into the suspended slot and leaves nothing. Starting kToolSelect over
// zoom with 32819 suspended leaves both, the current one (1336) first. Passing kNoTool leaves zoom
// and brings 33308 back at step 1 instead of step 0.
TEST_F(ToolStateTest, AViewingToolSuspendsAnEditingToolWhichResumesAtItsStep) {
    struct Case {
        TOOL_STATE current;
        TOOL_STATE suspended;
        std::uint32_t next;
        bool helpersEnd;
        TOOL_STATE expectCurrent;
        TOOL_STATE expectSuspended;
        std::vector<std::uint32_t> expectLeft;
    };
    const Case cases[] = {
        {{32819, 1, 1}, {}, kToolZoom, false, {kToolZoom, 0, 1}, {32819, 1, 1}, {}},
        {{33308, 1, 1}, {}, kToolZoom, false, {kToolZoom, 0, 1}, {33308, 1, 1}, {}},
        // Helper tools end pending ones.
        {{33308, 1, 1}, {}, kToolZoom, true, {kToolZoom, 0, 1}, {}, {33308}},
        // One viewing tool replaces another; the suspended one waits on.
        {{kToolZoom, 0, 1},
         {32819, 1, 1},
         kToolSelect,
         false,
         {kToolSelect, 0, 1},
         {},
         {1336, 32819}},
        // Draw-to-flash interrupts a viewing tool.
        {{kToolZoom, 0, 1},
         {},
         kToolDrawToFlash,
         false,
         {kToolDrawToFlash, 0, 1},
         {kToolZoom, 0, 1},
         {}},
        // The measurements between elements never suspend.
        {{32819, 1, 1}, {}, kToolEdgeDistance, false, {kToolEdgeDistance, 0, 1}, {}, {32819}},
        // The suspended tool started again starts afresh.
        {{kToolZoom, 0, 1}, {32819, 1, 1}, 32819, false, {32819, 0, 1}, {}, {1336, 32819}},
        // Ending resumes the suspended tool at its step.
        {{kToolZoom, 0, 1}, {33308, 1, 1}, kNoTool, false, {33308, 1, 1}, {}, {1336}},
    };
    for (const Case& c : cases) {
        // Both slots are overwritten and the record is cleared, so no row depends on the outcome
        // of the row before it.
        Tools() = {c.current, c.suspended};
        left.clear();
        helpersEnd = c.helpersEnd;
        EXPECT_TRUE(SetCurrentTool(scope.job(), c.next));
        EXPECT_EQ(Tools().current, c.expectCurrent) << c.current.command << " -> " << c.next;
        EXPECT_EQ(Tools().suspended, c.expectSuspended) << c.current.command << " -> " << c.next;
        EXPECT_EQ(left, c.expectLeft) << c.current.command << " -> " << c.next;
    }
}

// A refused start must have no side effect: the call returns false, the waiting tool stays current
// and the leave hook is not called. Giving the same command again is accepted, leaves the tool
// once and empties the current slot.
TEST_F(ToolStateTest, WhileAScriptWaitsForAPointNoOtherToolStarts) {
    Tools().current = {kToolWaitForPoint, 0, 1};
    EXPECT_FALSE(SetCurrentTool(scope.job(), kToolSelect));
    EXPECT_EQ(Tools().current.command, kToolWaitForPoint);
    EXPECT_TRUE(left.empty());
    // Its own command ends the wait.
    EXPECT_TRUE(SetCurrentTool(scope.job(), kToolWaitForPoint));
    EXPECT_EQ(Tools().current, TOOL_STATE{});
    EXPECT_EQ(left, std::vector<std::uint32_t>{kToolWaitForPoint});
}

TEST_F(ToolStateTest, EscStepsAnEditingToolBackThenEndsIt) {
    // The engine's element in progress is cancelled on each Esc, told the
    // step it was at.
    std::vector<TOOL_STATE> cancelled;
    // Captures a local by reference, which is fine here because the fixture's destructor resets
    // the hook before another test can run.
    ToolControlHooks().cancelToolWork = [&](const TOOL_STATE& state) {
        cancelled.push_back(state);
    };
    ToggleTool(scope.job(), 32819, 0);
    // Set by hand to stand for two steps already taken. The first Esc goes straight from step 2 to
    // step 0, not to 1, and returns true because the tool is still current; the second ends it and
    // returns false.
    Tools().current.step = 2;
    EXPECT_TRUE(EndCurrentTool(scope.job(), false, kNoTool));
    EXPECT_EQ(Tools().current, (TOOL_STATE{32819, 0, 1}));
    EXPECT_FALSE(EndCurrentTool(scope.job(), false, kNoTool));
    EXPECT_EQ(Tools().current, TOOL_STATE{});
    EXPECT_EQ(cancelled, (std::vector<TOOL_STATE>{{32819, 2, 1}, {32819, 0, 1}}));
    // With nothing current and nothing left over, nothing happens.
    EXPECT_FALSE(EndCurrentTool(scope.job(), false, kNoTool));
}

// What Esc finds depends on what zoom did earlier. With helpersEnd false, 33308 was suspended and
// returns at step 1 with the prompt of that step. With it true, starting zoom had already ended
// 33308, so nothing is left to resume.
TEST_F(ToolStateTest, ZoomSuspendsATransformWhichEscResumesWithItsPrompt) {
    for (const bool helpers : {false, true}) {
        helpersEnd = helpers;
        StartTool(scope.job(), 33308, 0);
        Tools().current.step = 1;
        ToggleTool(scope.job(), kToolZoom, 0);
        EndCurrentTool(scope.job(), false, kNoTool);
        if (helpers) {
            EXPECT_EQ(Tools().current, TOOL_STATE{});
        } else {
            EXPECT_EQ(Tools().current, (TOOL_STATE{33308, 1, 1}));
            EXPECT_EQ(LookupToolLook(33308, ContextOf(1, 0, "")).prompt,
                      "Pick first destination point");
        }
        // Clears the slots so that the second round does not start with a tool resumed in the
        // first.
        Tools() = {};
    }
}

// The exception must not escape StartTool. Its text reaches the user in exactly one box, and the
// tool whose set-up failed does not stay current. The text is searched for, not compared, so the
// box may say more.
TEST_F(ToolStateTest, ASetUpThatThrowsIsReportedAndTheToolLeft) {
    ToolControlHooks().setUp = [](std::uint32_t, std::int32_t) {
        throw std::runtime_error("No layers to move");
    };
    StartTool(scope.job(), 32840, 0);
    EXPECT_EQ(Tools().current, TOOL_STATE{});
    ASSERT_EQ(platform.BoxTexts().size(), 1u);
    EXPECT_NE(platform.BoxTexts()[0].find("No layers to move"), std::string::npos);
}

// Ending a suspended tool clears its slot and leaves the current tool running. Zoom then ends with
// nothing to resume, so both slots finish empty.
TEST_F(ToolStateTest, EndToolIfActiveForgetsASuspendedTool) {
    Tools() = {{kToolZoom, 0, 1}, {32819, 1, 1}};
    EndToolIfActive(scope.job(), 32819);
    EXPECT_EQ(Tools().current.command, kToolZoom);
    EXPECT_EQ(Tools().suspended, TOOL_STATE{});
    EndToolIfActive(scope.job(), kToolZoom);
    EXPECT_EQ(Tools().current, TOOL_STATE{});
}

// At idle the tools that work on the selection end once it is empty.
TEST_F(ToolStateTest, SelectionToolsEndOnceNothingIsSelected) {
    // A highest used layer of 0 in the selected bank stands for an empty selection, so the case
    // changes that one number and needs no real elements. With 1 the tool stays; with 0 it ends
    // and the call returns true.
    for (const std::uint32_t tool : {32831U, 32862U, 32863U, 32892U, 32893U}) {
        Tools() = {{tool, 1, 1}, {}};
        Board().banks[kSelectedBank].highestUsedLayer = 1;
        EXPECT_FALSE(EndToolWithoutSelection(scope.job())) << tool;
        Board().banks[kSelectedBank].highestUsedLayer = 0;
        EXPECT_TRUE(EndToolWithoutSelection(scope.job())) << tool;
        EXPECT_EQ(Tools().current, TOOL_STATE{}) << tool;
    }
    // The bank is still empty here from the last round, yet 32819 stays, as it is not one of the
    // tools that need a selection.
    Tools() = {{32819, 1, 1}, {}};
    EXPECT_FALSE(EndToolWithoutSelection(scope.job()));
    EXPECT_EQ(Tools().current.command, 32819U);
}

// Pairs a member with a non-member for several classes, in places right at the edge: 33451 is an
// endpoint drag tool and 33452 is not.
TEST(ToolClassesTest, EachClassHoldsItsCommands) {
    EXPECT_TRUE(IsViewingTool(33030));
    EXPECT_FALSE(IsViewingTool(32819));
    EXPECT_TRUE(IsFramingTool(33155));
    EXPECT_FALSE(IsFramingTool(33030));
    EXPECT_TRUE(IsEndpointDragTool(33451));
    EXPECT_FALSE(IsEndpointDragTool(33452));
    EXPECT_TRUE(IsTraceEditTool(33459));
    EXPECT_TRUE(IsTraceEditTool(34066));
    EXPECT_TRUE(IsEditEngineTool(32827));
    EXPECT_FALSE(IsEditEngineTool(32822));
    EXPECT_TRUE(UsesInsertionRecord(34118));
    EXPECT_FALSE(UsesInsertionRecord(33030));
    TOOL_STATE state;
    // A count of 0 is raised to 1, so a tool has at least one step.
    SetToolStepCount(state, 0);
    EXPECT_EQ(state.stepCount, 1);
}

// The same command can give different looks. For 33031 steps 1 and 3 ask for the move-to point and
// step 2 for the starting point; for 33459 Shift alone gives cursor 563, Ctrl alone 564, and both
// together fall back to 561.
TEST(ToolLooksTest, StepModifiersAndSettingsGiveTheCursorAndPrompt) {
    struct Case {
        std::uint32_t tool;
        std::int32_t step;
        unsigned bits;
        std::uint16_t cursor;
        const char* prompt;
        const char* script = "";
    };
    // Shared by the two rows that must give the same prompt: no modifier, and Shift with Ctrl.
    const char* chamferMove = "Pick the chamfer to be moved. Shift:add new, Ctrl:remove";
    const Case cases[] = {
        {33308, 1, 0, kArrowCursor, "Pick first destination point"},
        {33308, 7, 0, kArrowCursor, "Pick second destination point"},
        {33459, 0, 0, 561, chamferMove},
        {33459, 0, kShift, 563, "Pick joint where chamfer will be inserted"},
        {33459, 0, kCtrl, 564, "Pick the chamfer trace to remove"},
        // Shift with Ctrl is neither alone.
        {33459, 0, kShift | kCtrl, 561, chamferMove},
        {33189, 0, kInchUnits, kArrowCursor,
         "Move UR corner to make a 2 inch frame then press Enter"},
        {33189, 0, 0, kArrowCursor, "Move UR corner to make a 6 cm frame then press Enter"},
        {kToolZoom, 0, kAlt, 303, "Zoom up, down or drag zoom frame"},
        {kToolSelect, 0, kShift, 309, "Select or add/remove from current selection"},
        {33031, 1, 0, 307, "Pick move-to point"},
        {33031, 2, 0, 307, "Pick starting point"},
        {33031, 3, 0, 307, "Pick move-to point"},
        {32818, 0, 0, 284, "Insert pad tool"},
        {32863, 0, kPivotAtCursor, 314, "Select point"},
        {32863, 0, 0, kArrowCursor, "Rotate the selection"},
        {32893, 1, kPivotAtCursor, kArrowCursor,
         "Mirror selection vertically (in the Y direction)"},
        {kToolMeasure, 0, kMeasuringElements, 486, "Pick an element"},
        {33485, 0, kCtrl, 1356, "Click to decrement"},
        {kToolWaitForPoint, 0, 0, 452, "Pick the hole", "Pick the hole"},
        {kNoTool, 0, 0, kArrowCursor, ""},
    };
    for (const Case& c : cases) {
        const TOOL_LOOK look = LookupToolLook(c.tool, ContextOf(c.step, c.bits, c.script));
        EXPECT_EQ(look.cursor, c.cursor) << c.tool << " step " << c.step << " bits " << c.bits;
        EXPECT_EQ(look.prompt, c.prompt) << c.tool << " step " << c.step << " bits " << c.bits;
    }
}

} // namespace

} // namespace kv::view
