// The polygon conversions that ask a D-code, chosen from Edit ▸ Edit Selection
// ▸ Polygons in the real main window; the conversion is a recording fake.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/module_engines.hpp"
#include "app/document/polygon_conversions.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/dcode_choosers.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_grid.hpp"
#include "layers/ui/polygon_dcode_commands.hpp"
#include "layers/ui/setup_dcodes_dialog.hpp"
#include "view/selection/current_state.hpp"

#include <QLineEdit>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Null comes back when no window is modal, when another kind of window such as a message box is
// modal, or when the chooser is hidden, so a step waiting on this simply keeps waiting.
CSetupDCodes* ShownFillChooser() {
    auto* chooser = dynamic_cast<CSetupDCodes*>(QApplication::activeModalWidget());
    return chooser != nullptr && chooser->isVisible() ? chooser : nullptr;
}

// Runs the real main window with the conversion engine swapped for one that notes its calls.
// Engines, settings and remembered values changed by a test are put back in the destructor, so
// tests do not depend on their order.
class PolygonDCodeCommandsTest : public ShellTest {
protected:
    PolygonDCodeCommandsTest() {
        // The comma expression in a static initialiser runs the installer once per process,
        // however many tests construct the fixture.
        static const bool installed = (InstallPolygonDCodeCommands(), true);
        (void)installed;
        InstallLayersUiServices();
        // A call is kept as its operation and argument with a space between, such as "8 0". The
        // returned counts are fixed, whatever is selected.
        ModuleEngines().convertSelection = [this](int operation, std::int32_t argument) {
            conversions.push_back(std::to_string(operation) + " " + std::to_string(argument));
            return CONVERSION_COUNTS{1, 1};
        };
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        // Activation arrives through the event loop, so events are run until the window is active
        // and can take keystrokes.
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // A selected pad of D11, a 10-mil round; D10 is round without a
        // width and D12 square.
        const auto mil = static_cast<std::int32_t>(UnitsToDatabaseFactor(kUnitsMil));
        DCODE_TABLE& table = *CurrentJob().board.dcodes;
        table.SetDCodeShape(10, MakeShape(kShapeRound, 0, 0));
        table.SetDCodeShape(11, MakeShape(kShapeRound, 10 * mil, 0));
        table.SetDCodeShape(12, MakeShape(kShapeSquare, 10 * mil, 0));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, table.GetDCodeIndex(11));
        AddFlashElement({0, 0});
    }
    ~PolygonDCodeCommandsTest() override {
        // The fake engine captures this fixture's address, so the saved engines must go back
        // before the object is gone.
        ModuleEngines() = savedEngines_;
        CamSettings().Set(settings::kPolygonFillDCode, savedFillDCode_);
        CamSettings().Set(settings::kToolsNewDCode, savedToolsDCode_);
        PolygonConversionValues() = savedValues_;
        SetShapeDialogs(nullptr);
        SetDCodeEditorServices(nullptr);
    }

    std::vector<std::string> conversions;

private:
    // Member initialisers run before the constructor body, so these copies are taken before the
    // fake engine and the tests' own settings go in.
    MODULE_ENGINES savedEngines_ = ModuleEngines();
    std::int32_t savedFillDCode_ = CamSettings().Get(settings::kPolygonFillDCode);
    std::int32_t savedToolsDCode_ = CamSettings().Get(settings::kToolsNewDCode);
    POLYGON_CONVERSION_VALUES savedValues_ = PolygonConversionValues();
};

// A round D-code without a width, then a square one, are refused and the
// chooser comes back until a round one with a width is picked.
TEST_F(PolygonDCodeCommandsTest, TheFillDCodeIsAskedAgainUntilItIsRoundWithAWidth) {
    CamSettings().Set(settings::kPolygonFillDCode, 10);
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdFillPolygonsWithTraces));
    const std::int32_t picks[] = {10, 12, 11};
    for (std::size_t i = 0; i < std::size(picks); ++i) {
        const std::int32_t pick = picks[i];
        // Waiting for exactly i boxes ties the step to its own chooser: with i = 1 it holds until
        // the refusal of D10 is recorded. Both values are captured by copy because the steps run
        // after the loop has ended.
        steps.Then(
            "the chooser, time " + std::to_string(i + 1),
            [this, i] { return ShownFillChooser() != nullptr && boxes.size() == i; },
            [pick] {
                CSetupDCodes& chooser = *ShownFillChooser();
                EXPECT_EQ(chooser.windowTitle().toStdString(),
                          "Select D Code for fill (must be C)");
                chooser.Grid().GoToDCode(pick);
                PressKey(chooser, Qt::Key_Return);
            });
    }
    ASSERT_EQ(steps.Run(), "");
    const std::string refusal =
        "You must pick a D Code of shape C\nand of non-zero width for filling";
    // D10 and D12 bring one refusal each, D11 none.
    EXPECT_EQ(boxes, (std::vector<std::string>{refusal, refusal}));
    // One call for three choosers: a refused pick does not reach the engine.
    EXPECT_EQ(conversions, std::vector<std::string>{"8 0"});
    EXPECT_EQ(CamSettings().Get(settings::kPolygonFillDCode), 11);
    EXPECT_EQ(view::CurrentState(CurrentJob()).dcode.number, 11U);
}

TEST_F(PolygonDCodeCommandsTest, CancelTheFillChooserConvertsNothing) {
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdFillPolygonsWithTraces));
    steps.Then(
        "the chooser", [] { return ShownFillChooser() != nullptr; },
        [] { PressKey(*ShownFillChooser(), Qt::Key_Escape); });
    ASSERT_EQ(steps.Run(), "");
    // The fixture has a pad selected, so the empty list is due to the Escape and not to an empty
    // selection.
    EXPECT_TRUE(conversions.empty());
}

TEST_F(PolygonDCodeCommandsTest, PolygonsToFTracesRemembersTheChosenDCode) {
    // The handler is armed before the command runs, because the dialog appears while the steps are
    // running.
    WhenModal<CChooseDCode>(Frame(), [](CChooseDCode& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "D Code for F traces");
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("number"));
        // A failed ASSERT inside the lambda leaves the lambda alone; the test body still goes on
        // to its own checks.
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(RunEventsUntil([field] { return field->hasFocus(); }));
        // Selecting the text first makes the typed 77 replace whatever number the field opened
        // with.
        field->selectAll();
        TypeText(dialog, "77");
        PressKey(dialog, Qt::Key_Return);
    });
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdPolygonsToFTraces));
    ASSERT_EQ(steps.Run(), "");
    EXPECT_EQ(conversions, std::vector<std::string>{"1 0"});
    EXPECT_EQ(CamSettings().Get(settings::kToolsNewDCode), 77);
}

} // namespace

} // namespace kv
