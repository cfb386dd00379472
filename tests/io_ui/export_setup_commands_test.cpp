/*
 * Drives the NC export setup sheet as a user would, from the main menu to its OK button, and
 * checks that the change reaches the shared CAM settings. The clicks inside the sheet are queued
 * beforehand as steps, which pair a condition to wait for with an action, and then run in one go.
 * The fixture puts the shared settings, export options and crosshair back afterwards.
 */
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "io/drive/export_options.hpp"
#include "io/ui/export_commands.hpp"
#include "io/ui/nc_export_setup_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/navigation/view_state.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <vector>

namespace kv {
namespace {

class ExportSetupCommandsTest : public ShellTest {
protected:
    ExportSetupCommandsTest() {
        // The static makes the installation happen once per process, however many fixtures are
        // built.
        static const bool installed = (InstallExportCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~ExportSetupCommandsTest() override {
        CamSettings() = savedSettings_;
        ExportOptions() = EXPORT_OPTIONS{};
        view::TheView().crosshair = {};
    }

private:
    // Initialised before the constructor's body runs, so it holds the settings as they were before
    // Start().
    CAM_SETTINGS savedSettings_ = CamSettings();
};

// Null unless the sheet is the active modal widget and its window is exposed, so it serves both to
// wait for the sheet and, later, to see it gone.
CNCExportSetupSheet* ShownNcSheet() {
    auto* sheet = dynamic_cast<CNCExportSetupSheet*>(QApplication::activeModalWidget());
    return sheet != nullptr && sheet->windowHandle() != nullptr &&
                   sheet->windowHandle()->isExposed()
               ? sheet
               : nullptr;
}

TEST_F(ExportSetupCommandsTest, TheSetupMenuOpensTheNcSheetWhoseOkStoresIntoTheLiveBlock) {
    view::TheView().crosshair = {1'000'000, 2'000'000};
    const std::uint8_t optionBits = CamSettings().NcExportFormat()[1];
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdSetupNCExport));
    ASSERT_FALSE(path.empty());
    UserSteps steps;
    AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    bool cursorShown = false;
    steps
        .Then(
            "the Origin tab", [] { return ShownNcSheet() != nullptr; },
            [&cursorShown] {
                const QString cursor = CursorPositionText({1'000'000, 2'000'000});
                for (const QLabel* label : ShownNcSheet()->findChildren<QLabel*>()) {
                    cursorShown = cursorShown || label->text() == cursor;
                }
                QTabBar* bar = ShownNcSheet()->findChild<QTabWidget*>()->tabBar();
                Click(*bar, bar->tabRect(2).center());
            })
        .Then(
            "the Options page's first check box",
            [] { return ShownNcSheet()->findChild<QTabWidget*>()->currentIndex() == 2; },
            [] {
                auto* box = ShownNcSheet()->findChild<QCheckBox*>(QStringLiteral("bothXY"));
                // A check box can be wider than its indicator and text, so the click lands half a
                // height in from the left edge instead of in the middle.
                Click(*box, QPoint(box->height() / 2, box->height() / 2));
            })
        .Then(
            "OK",
            [optionBits] {
                // Waits until the box differs from the stored bit, so the step works whether the
                // box started ticked or not.
                return ShownNcSheet()
                           ->findChild<QCheckBox*>(QStringLiteral("bothXY"))
                           ->isChecked() != ((optionBits & 0x02) != 0);
            },
            [] {
                ClickOn(
                    *ShownNcSheet()->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok));
            });
    ASSERT_EQ(steps.Run(), "");
    RunQueuedEvents();
    EXPECT_TRUE(cursorShown);
    EXPECT_EQ(ShownNcSheet(), nullptr);
    // Only bit 0x02 may flip: 0x05 would become 0x07.
    EXPECT_EQ(CamSettings().NcExportFormat()[1], optionBits ^ 0x02);
}

} // namespace
} // namespace kv
