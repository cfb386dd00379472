/*
 * Runs the copper area command as a user would and checks the report file, its permissions and the
 * two messages for a bad frame and a missing file name. SetUp builds a board whose result can be
 * worked out by hand, RunFromMenu answers the dialog and tells whether it stayed open, and the
 * tests then look at the file, at that flag and at the messages in boxes. The view frame and the
 * report file name belong to the whole program, so TearDown restores the one and clears the other.
 */
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/copper_area_dialog.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/overlays/view_frame.hpp"

#include <QLineEdit>
#include <QMenuBar>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace kv {

namespace {

// A shown layer 1 of the program's job whose square pad covers the frame of
// 1 x 0.5 inch.
class CopperAreaDialogTest : public ShellTest {
protected:
    // If an assertion fails here the test body is skipped, but TearDown still runs.
    void SetUp() override {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // Turns inches into whole board units, so the sizes below hold whatever the scale of a
        // unit is.
        const auto inch = [](double value) { return RoundToInt(value * UnitsPerDisplayUnit()); };
        Board().dcodes->SetDCodeShape(10, MakeShape(kShapeSquare, inch(2), 0));
        // AddFlashElement is given no region and adds to the one opened here, so this call has to
        // come first.
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, Board().dcodes->GetDCodeIndex(10));
        // The 2 inch square centred here spans -0.5 to 1.5 in x and -0.75 to 1.25 in y, which
        // covers the whole frame of 0 to 1 by 0 to 0.5.
        AddFlashElement({inch(0.5), inch(0.25)});
        WritableLayerDesc(1).cfg.bnum = 1;
        SetLayerName(WritableLayerDesc(1), "TOP");
        SetLayerFlagBits(1, true, kLayerVisible);
        view::TheFrame().rect = {0, 0, inch(1), inch(0.5)};
        ReportFileName().clear();
    }
    void TearDown() override {
        view::TheFrame() = savedFrame_;
        ReportFileName().clear();
    }

    // Chooses the command from the menu and answers the dialog with the
    // report file and the resolution typed.
    std::string RunFromMenu(const std::string& report, bool& stayedOpen) {
        // stayedOpen is written in the last step alone. A test that checks it starts it with the
        // opposite value, so that a step never reached cannot pass for a result.
        UserSteps steps;
        if (!AddCommandChoiceSteps(steps, kCmdCalculateCopperArea)) {
            return "no menu item";
        }
        steps.Then(
            "the dialog", [] { return dynamic_cast<CCopperAreaDlg*>(TopWindow()) != nullptr; },
            [report] {
                QWidget& dialog = *TopWindow();
                // The fields are found by object name: 1530 takes the report file, 1409 the
                // resolution.
                for (const auto& [name, text] :
                     {std::pair{"1530", report}, std::pair{"1409", std::string("10")}}) {
                    auto* edit = dialog.findChild<QLineEdit*>(name);
                    Click(*edit, edit->rect().center());
                    PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                    // Typing an empty text would leave the selected old name in place, so it is
                    // deleted by key.
                    if (text.empty()) {
                        PressKey(dialog, Qt::Key_Delete);
                    } else {
                        TypeText(dialog, text);
                    }
                }
                PressKey(dialog, Qt::Key_Return);
            });
        steps.Then(
            "closed or refused",
            [this] {
                // A refusal leaves the dialog open, so a recorded message ends the wait as well.
                return dynamic_cast<CCopperAreaDlg*>(TopWindow()) == nullptr || !boxes.empty();
            },
            [&stayedOpen] {
                auto* dialog = dynamic_cast<CCopperAreaDlg*>(TopWindow());
                stayedOpen = dialog != nullptr;
                if (dialog != nullptr) {
                    // Closes a dialog that refused its input, so that it does not outlive the
                    // steps.
                    dialog->reject();
                }
            });
        return steps.Run();
    }

private:
    // Copied while the fixture is constructed, before SetUp changes the frame.
    view::VIEW_FRAME savedFrame_ = view::TheFrame();
};

TEST_F(CopperAreaDialogTest, TheToolsMenuRunsTheCopperAreaIntoTheReportFile) {
    const std::string report = root + "/copper.txt";
    bool stayedOpen = true;
    ASSERT_EQ(RunFromMenu(report, stayedOpen), "");
    EXPECT_FALSE(stayedOpen);
    const std::string text = Read(report);
    EXPECT_NE(text.find("Method: Layer by layer"), std::string::npos) << text;
    // The pad fills the frame: 100 percent of 1 x 0.5 inch is 0.500.
    EXPECT_NE(text.find("1   P    100.000%       0.500    TOP"), std::string::npos) << text;
    EXPECT_EQ(ReportFileName(), report);
}

// The report is the user's file: it takes the user's umask, not 0600.
TEST_F(CopperAreaDialogTest, TheReportFileTakesTheUsersUmask) {
    const std::string report = root + "/copper.txt";
    const mode_t saved = umask(022);
    bool stayedOpen = true;
    const std::string failed = RunFromMenu(report, stayedOpen);
    // The umask belongs to the whole process, so it is put back before an assertion can leave the
    // test; the outcome of the run is kept in failed until then.
    umask(saved);
    ASSERT_EQ(failed, "");
    struct stat facts {};
    ASSERT_EQ(stat(report.c_str(), &facts), 0);
    // The mask drops the file type bits. A file created with 0666 under umask 022 ends up as 0644.
    EXPECT_EQ(facts.st_mode & 0777, 0644U);
}

// Without a frame the error says where to set one.
TEST_F(CopperAreaDialogTest, AFrameWithoutAreaSaysToSetTheFrame) {
    // Replaces the frame that SetUp made, with the pad still on the board.
    view::TheFrame().rect = {0, 0, 0, 0};
    bool stayedOpen = true;
    ASSERT_EQ(RunFromMenu(root + "/copper.txt", stayedOpen), "");
    EXPECT_FALSE(stayedOpen);
    // The steps end as soon as the dialog is gone, which can be before the error is shown.
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes.back(), "Error 120:\nFrame must have non-zero area\nPlease set the frame "
                            "first (\"Setup/Frame\")");
}

TEST_F(CopperAreaDialogTest, AnEmptyReportNameKeepsTheDialogOpen) {
    bool stayedOpen = false;
    ASSERT_EQ(RunFromMenu("", stayedOpen), "");
    EXPECT_TRUE(stayedOpen);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes.back(), "Report File name cannot be empty");
}

} // namespace

} // namespace kv
