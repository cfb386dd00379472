// The Swell command in the real main window (Edit > Edit Selection), driven
// by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "edit/ui/swell_dialog.hpp"
#include "job/settings/cam_settings.hpp"

#include <QTest>
#include <gtest/gtest.h>

namespace kv {

namespace {

class SwellMenuTest : public ShellTest {
protected:
    SwellMenuTest() {
        static const bool installed = (InstallSwellCommand(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~SwellMenuTest() override { CamSettings() = saved_; }

private:
    CAM_SETTINGS saved_ = CamSettings();
};

// A selected flash whose aperture nothing else uses: "10%" typed into "By"
// swells the aperture itself; Undo gives the old size back.
TEST_F(SwellMenuTest, APercentageTypedIntoTheDialogSwellsTheSelectedAperture) {
    Board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    OpenRegion({kSelectedBank, 1, 1}, kFlash, Board().dcodes->GetOrAddDCodeIndex(10));
    AddFlashElement({5000, 5000});
    RecountBankTopLayers(BankBit(kSelectedBank));

    ExpectMenuPlace(kCmdSwellSelection, "Edit Selection");
    ASSERT_EQ(ChooseCommand(kCmdSwellSelection,
                            [](UserSteps& steps) {
                                steps.Then(
                                    "the swell dialog",
                                    [] {
                                        return TopWindow() != nullptr &&
                                               TopWindow()->windowTitle() == "Swell Selection";
                                    },
                                    [] {
                                        PressKey(Qt::Key_A, Qt::ControlModifier);
                                        Type(QStringLiteral("10%"));
                                        PressKey(Qt::Key_Return);
                                    });
                                steps.Then("closed", [] { return TopWindow() == nullptr; }, {});
                            }),
              "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1).rfind("One element swelled by 10%", 0), 0U) << Pane(1);
    EXPECT_EQ(Board().dcodes->GetDCodeShape(10)->x, 1100);
    PressUndo();
    EXPECT_EQ(Board().dcodes->GetDCodeShape(10)->x, 1000);
}

} // namespace

} // namespace kv
