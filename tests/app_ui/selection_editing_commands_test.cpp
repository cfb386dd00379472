/*
 * Runs commands that reshape selected elements, either posted straight to the main frame or chosen
 * through the menus, and judges them by comparing text dumps of the board. Each test starts the
 * program first and then builds its elements directly in the selected bank, so no separate
 * selecting step is needed. The recorded message boxes must stay empty throughout.
 */
#include "../board/board_dump.hpp"
#include "app/document/edit_engines.hpp"
#include "app/document/layer_commands.hpp"
#include "app/document/selection_edit_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/shell/app_messages.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// 20-mil square pads selected on layer 1, their facing edges 8 mil apart.
class SelectionEditingCommandsTest : public ShellTest {
protected:
    void SelectPadsAtMil(std::initializer_list<int> xs) {
        // Kept in the fixture because the tests also need it, for the gap they type and for the
        // outlines they draw.
        mil = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMil));
        Board().dcodes->SetDCodeShape(13, MakeShape(kShapeSquare, 20 * mil, 0));
        for (const int x : xs) {
            // Each pad gets its own region on layer 1. Centres at 0 and 28 with 20-mil sides put
            // the facing edges at 10 and 18, hence the gap of 8.
            OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetDCodeIndex(13));
            AddFlashElement({x * mil, 0});
        }
    }
    std::int32_t mil = 0;
};

// Its update handler would have kept the command disabled; posted, it
// reaches the handler anyway, which asks nothing and changes nothing.
TEST_F(SelectionEditingCommandsTest, PostedShaveWithThreeElementsChangesNothing) {
    ASSERT_TRUE(Start());
    SelectPadsAtMil({0, 28, 56});
    const std::vector<std::string> before = DumpBoard();
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdShavePadsToGap)->isEnabled());
    bool asked = false;
    // Should the dialog appear after all, it is noted and rejected, so the test fails instead of
    // waiting for an answer.
    WhenModal<CDialogDim>(Frame(), [&asked](CDialogDim& dialog) {
        asked = true;
        dialog.reject();
    });
    PostCommandToMainFrame(kCmdShavePadsToGap);
    // A posted command is handled only when the event queue runs. Several rounds also give events
    // queued by the handler itself their turn.
    for (int i = 0; i < 20; ++i) {
        RunQueuedEvents();
    }
    EXPECT_FALSE(asked);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(DumpBoard(), before);
}

// Chosen in Edit ▸ Edit Selection, the command asks the gap in "Gap" and
// cuts each pad back by a mil.
TEST_F(SelectionEditingCommandsTest, ShaveFromTheMenuAsksTheGap) {
    ASSERT_TRUE(Start());
    SelectPadsAtMil({0, 28});
    const std::size_t before = DumpBoard().size();
    WhenModal<CDialogDim>(Frame(), [this](CDialogDim& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Gap");
        auto* field = dialog.findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        field->selectAll();
        // The pads stand 8 mils apart and the wanted gap is 10, so the missing 2 mils are shared
        // as 1 mil per pad.
        TypeText(dialog, DisplayLengthText(10 * mil));
        PressKey(dialog, Qt::Key_Return);
    });
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdShavePadsToGap));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    // The pads are cut by adding clear regions and not by changing their shape, so the dump grows
    // by some lines.
    EXPECT_GT(DumpBoard().size(), before) << "the clear regions are on the board";
}

// Edit ▸ Edit Selection ▸ Flash Contours In Selection: zero-width outlines of a
// rectangle and of a turned rectangle become flashes; a triangle stays drawn.
TEST_F(SelectionEditingCommandsTest, FlashContoursFromTheMenuFlashesRectangles) {
    // The engines are installed for this test only; the two assignments at its end empty them
    // again.
    InstallEditEngines();
    ASSERT_TRUE(Start());
    mil = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMil));
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 0, 0));
    const auto outline = [this](std::vector<lPOINT> corners) {
        OpenRegion({kSelectedBank, 1, 1}, kStraight, Board().dcodes->GetDCodeIndex(10));
        for (std::size_t i = 0; i < corners.size(); ++i) {
            // The modulo closes the outline: with four corners, the last draw runs from corner 3
            // back to corner 0. A shape therefore has as many draws as corners.
            AddStraightElement({corners[i], corners[(i + 1) % corners.size()]});
        }
    };
    outline({{0, 0}, {20 * mil, 0}, {20 * mil, 10 * mil}, {0, 10 * mil}});
    // Its corners lie 10 mils from the centre at (100, 10), which makes a square turned by 45
    // degrees.
    outline({{100 * mil, 0}, {110 * mil, 10 * mil}, {100 * mil, 20 * mil}, {90 * mil, 10 * mil}});
    outline({{200 * mil, 0}, {220 * mil, 0}, {210 * mil, 20 * mil}});
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdFlashContoursInSelection));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    EXPECT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << (boxes.empty() ? "" : boxes.front());
    const std::vector<std::string> lines = DumpBoard();
    const auto count = [&lines](const char* kind) {
        // The blank at the end of the prefix keeps "k1 " from also matching a longer number such
        // as "k10".
        return std::count_if(lines.begin(), lines.end(),
                             [kind](const std::string& line) { return line.starts_with(kind); });
    };
    EXPECT_EQ(count("k0 "), 2) << "two flashes";
    EXPECT_EQ(count("k1 "), 3) << "the triangle's draws";
    // Two outlines of four draws each make the 8 converted traces; the triangle's three are not
    // counted.
    EXPECT_EQ(Pane(1), "8 traces converted to 2 pads");
    SelectionEditEngines() = {};
    LayerCommandEngines() = {};
}

} // namespace

} // namespace kv
