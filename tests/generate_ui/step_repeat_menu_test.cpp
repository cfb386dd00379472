// Step and repeat in the real main window: Shift+K in the view and the Edit
// menu's Step And Repeat popup, driven by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/step/step_repeat_memory.hpp"
#include "generate/step/step_repeat_run.hpp"
#include "generate/ui/step_repeat_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "step_repeat_fixture.hpp"
#include "view/ui/view_window.hpp"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

// Counts plain polygon regions on layer 1 in both banks, so the result does not depend on whether
// the polygon is selected. Only the layer's own region chains are followed; the contents of a
// step-and-repeat block are not entered.
std::size_t PlainPolygons() {
    std::size_t count = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                count += r->kind == kRegionKind ? 1 : 0;
            }
        }
    }
    return count;
}

// The null check matters because the user steps poll this while no dialog is open yet.
bool DialogShown(const char* title) {
    return TopWindow() != nullptr && TopWindow()->windowTitle() == QString::fromUtf8(title);
}

// Ctrl+A then the text, into the field that has the focus.
void Retype(const QString& text) {
    PressKey(Qt::Key_A, Qt::ControlModifier);
    Type(text);
}

// A selected 10 x 5 mm polygon on layer 1; blocks kept, steps between
// corresponding elements.
class StepRepeatMenuTest : public ShellTest {
protected:
    StepRepeatMenuTest() {
        // A function-local static runs its initializer once per process, so the commands are
        // installed once although a fixture is built for each test. It comes before Start() so
        // that they are in place when the window is started.
        static const bool installed = (InstallStepRepeatCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Input goes through the window system, so the test waits until the main window is really
        // on the screen.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        // Copied before the first change below, so that the destructor can put every setting back
        // for later tests.
        saved_ = CamSettings();
        // The units the texts are written in and the word that names them.
        CamSettings().Set(settings::kDisplayUnits, std::int8_t{kUnitsMm});
        SetDisplayUnits(kUnitsMm);
        SetLayerFlagBits(1, true, kLayerVisible);
        AddSelectedTenByFive();
        // Only the keep-blocks bit is set. With the gap bit clear, a typed step is the distance
        // between corresponding elements.
        CamSettings().Set(settings::kStepRepeatOptions, settings::kStepKeepBlocksBit);
    }
    ~StepRepeatMenuTest() override {
        CamSettings() = saved_;
        // The display units are also held outside the settings, so they are set again from the
        // restored value.
        SetDisplayUnits(CamSettings().Get(settings::kDisplayUnits));
    }

    CAM_SETTINGS saved_;
};

} // namespace

// Types the whole dialog by keyboard, then checks the stored block and takes it back with Undo.
// The window must be active and the view focused first, or the shortcut would not arrive where the
// test means it to.
TEST_F(StepRepeatMenuTest, ShiftKInTheViewStepsTheSelectionAndUndoRemovesIt) {
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
    UserSteps steps;
    // The first condition is always true, so the shortcut is sent as soon as the steps run. It
    // goes to the window handle rather than to the view widget, which leaves the routing to Qt as
    // for a real key.
    steps.Then(
        "the view", [] { return true; },
        [this] { QTest::keyClick(Frame().windowHandle(), Qt::Key_K, Qt::ShiftModifier); });
    steps.Then(
        "the dialog", [] { return DialogShown("Step And Repeat Selected Elements"); },
        [] {
            PressKey(Qt::Key_X, Qt::AltModifier);
            Retype(QStringLiteral("3"));
            PressKey(Qt::Key_Y, Qt::AltModifier);
            Retype(QStringLiteral("2"));
            // On through the step radios to the two steps.
            PressKey(Qt::Key_Tab);
            PressKey(Qt::Key_Tab);
            Retype(QStringLiteral("20"));
            PressKey(Qt::Key_Tab);
            Retype(QStringLiteral("10"));
            PressKey(Qt::Key_Return);
        });
    // Has no action of its own; it holds the run until the dialog has closed, so the board is read
    // only after the step is done.
    steps.Then("the step", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    const std::vector<SR_PARAMS> blocks = LayerOneBlocks(kUnselectedBank);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].nx, 3);
    EXPECT_EQ(blocks[0].ny, 2);
    // The typed 20 and 10 are stored unchanged, without the polygon's size added.
    EXPECT_EQ(blocks[0].stepX, StepMm(20));
    EXPECT_EQ(blocks[0].stepY, StepMm(10));
    EXPECT_EQ(Pane(1), "One element step-and-repeated");

    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_TRUE(LayerOneBlocks(kUnselectedBank).empty());
    // Undo must bring back the single original polygon as well as remove the block.
    EXPECT_EQ(PlainPolygons(), 1u);
}

// The change command is offered only for a selected block; in the edge mode
// it shows the gaps again, and Esc leaves the block as it was.
TEST_F(StepRepeatMenuTest, ChangeShowsTheGapsAndEscapeChangesNothing) {
    // Only the plain polygon is selected at this point, so there is no block to change.
    EXPECT_EQ(ChooseCommand(kCmdChangeStepAndRepeat), "greyed");
    CamSettings().Set(settings::kStepRepeatOptions,
                      std::uint8_t(settings::kStepKeepBlocksBit | settings::kStepGapBit));
    const std::string made = ChooseCommand(kCmdStepAndRepeat, [](UserSteps& steps) {
        steps.Then(
            "the dialog", [] { return DialogShown("Step And Repeat Selected Elements"); },
            [] {
                auto* dx = TopWindow()->findChild<QLineEdit*>(QStringLiteral("dx"));
                auto* dy = TopWindow()->findChild<QLineEdit*>(QStringLiteral("dy"));
                ASSERT_NE(dx, nullptr);
                ClickOn(*dx);
                Retype(QStringLiteral("2"));
                ClickOn(*dy);
                Retype(QStringLiteral("2"));
                PressKey(Qt::Key_Return);
            });
    });
    ASSERT_EQ(made, "");
    ASSERT_EQ(LayerOneBlocks(kUnselectedBank).size(), 1u);
    // The gaps typed were 2 and 2, but the block stores full steps: 10 + 2 = 12 across and 5 + 2 =
    // 7 up.
    EXPECT_EQ(LayerOneBlocks(kUnselectedBank)[0].stepX, StepMm(12));
    EXPECT_EQ(LayerOneBlocks(kUnselectedBank)[0].stepY, StepMm(7));
    const SR_PARAMS before = LayerOneBlocks(kUnselectedBank)[0];

    // The new block was found in the unselected bank; selecting all brings it into the selected
    // one, which the change command needs.
    Choose(kCmdSelectAll);
    const std::string changed = ChooseCommand(kCmdChangeStepAndRepeat, [](UserSteps& steps) {
        steps.Then(
            "the dialog", [] { return DialogShown("Change Step And Repeat Parameters"); },
            [] {
                // The dialog turns the stored steps back into gaps by taking off the size: 12 - 10
                // = 2 and 7 - 5 = 2.
                EXPECT_EQ(TopWindow()->findChild<QLineEdit*>(QStringLiteral("dx"))->text(),
                          QStringLiteral("2"));
                EXPECT_EQ(TopWindow()->findChild<QLineEdit*>(QStringLiteral("dy"))->text(),
                          QStringLiteral("2"));
                // The choice between blocks and plain copies does not exist when an existing block
                // is changed.
                EXPECT_EQ(TopWindow()->findChild<QWidget*>(QStringLiteral("useBlocks")), nullptr);
                PressKey(Qt::Key_Escape);
            });
    });
    ASSERT_EQ(changed, "");
    // The comparison covers the whole parameter set, ID included, so a block replaced by an equal
    // one with a new ID would fail here.
    EXPECT_EQ(LayerOneBlocks(kSelectedBank), std::vector<SR_PARAMS>{before});
}

// Made one-up from the menu, a selected block's parameters head the recent
// entries; choosing the entry steps the selection by them again.
TEST_F(StepRepeatMenuTest, ARecentEntryStepsTheSelectionAgain) {
    // Emptied so that the entries checked below can come only from this test.
    StepRepeatMemory().recent.clear();
    ASSERT_GT(
        CreateStepAndRepeat({3, 2, StepMm(20), StepMm(10), 0}, StepMode::Corresponding, false), 0);
    Choose(kCmdSelectAll);
    // Turning the block back into one polygon is what puts its parameters, 3 X 2 with steps 20 and
    // 10, into the recent list.
    Choose(kCmdRemoveSelectedStepAndRepeat);
    ASSERT_TRUE(LayerOneBlocks(kSelectedBank).empty());
    EXPECT_EQ(PlainPolygons(), 1u);

    // Refreshes the menu entries from the recent list before their text and visibility are read.
    Frame().Commands().UpdateEnablers();
    const QAction* first = Frame().Commands().Find(kCmdRecentStepAndRepeatFirst);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->text().startsWith(QStringLiteral("&1 3 X 2, 20 10")))
        << first->text().toStdString();
    // One remembered set fills one entry; the next command in the range stays hidden.
    EXPECT_FALSE(Frame().Commands().Find(kCmdRecentStepAndRepeatFirst + 1)->isVisible());

    Choose(kCmdRecentStepAndRepeatFirst);
    const std::vector<SR_PARAMS> blocks = LayerOneBlocks(kUnselectedBank);
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].nx, 3);
    EXPECT_EQ(blocks[0].stepX, StepMm(20));
    EXPECT_EQ(blocks[0].stepY, StepMm(10));
    // Stepping by parameters that are already in the list adds no duplicate.
    EXPECT_EQ(StepRepeatMemory().recent.size(), 1u);
}

} // namespace kv
