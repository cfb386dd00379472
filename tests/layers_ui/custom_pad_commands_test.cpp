// The M pad replacements of Edit ▸ Edit Selection in the real main window,
// chosen with the mouse from its menus.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/commands/command_table.hpp"
#include "app/ui/commands/view_commands.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/dcode_table_commands.hpp"
#include "sample_skip.hpp"

#include <QDir>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Flashes of M apertures, and of all apertures, over the whole job.
struct FLASH_COUNTS {
    std::uint32_t custom = 0;
    std::uint32_t all = 0;
};

// Adds up the flash counts kept in the D-code records instead of walking the elements. The custom
// flashes are counted in both totals, so all - custom gives the flashes of the other apertures.
FLASH_COUNTS CountFlashes() {
    FLASH_COUNTS counts;
    BoardDCodes().ForEachDCode([&counts](DIX_DESC& record) {
        counts.all += record.flashCount;
        if (record.shape.kind == kShapeCustom) {
            counts.custom += record.flashCount;
        }
    });
    return counts;
}

// A pad of a two-bar macro repeated twice by a step-and-repeat block.
constexpr char kSteppedMPad[] = "%FSLAX24Y24*%\n%MOIN*%\n"
                                "%AMCROSS*21,1,0.05,0.01,0,0,0*21,1,0.01,0.05,0,0,0*%\n"
                                "%ADD10CROSS*%\n%SRX2Y1I0.1J0*%\nD10*\nX0Y0D03*\n%SR*%\nM02*\n";

class CustomPadCommandsTest : public ShellTest {
protected:
    // The commands are installed once per process, through the static, while the layer services
    // are installed for each test because they are set up anew. The wait for the window to be
    // exposed matters because the tests click on its menus, which must be on screen first.
    CustomPadCommandsTest() {
        static const bool installed = (InstallDCodeTableCommands(), true);
        (void)installed;
        InstallLayersUiServices();
        EXPECT_TRUE(Start());
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }

    // The ampersands that mark keyboard shortcuts are stripped from a copy of the text, so "&File"
    // matches "File" and the menu itself is unchanged. Returns null when no title matches.
    QMenu* TopMenu(const QString& title) {
        for (QAction* action : Frame().menuBar()->actions()) {
            if (action->text().remove(QLatin1Char('&')) == title) {
                return action->menu();
            }
        }
        return nullptr;
    }

    // File ▸ Open of the folder's file, then Select ▸ Select All.
    void OpenAndSelectAll(const QString& folder, const QString& file) {
        // Choosing a file in another folder can change the working directory, so it is noted here
        // and put back at the end.
        const QString current = QDir::currentPath();
        UserSteps steps;
        AddFileOpenSteps(steps, TopMenu(QStringLiteral("File")), folder, file);
        // An open dialog or an empty D-code table means the file is still being read; selecting
        // before that would miss elements.
        steps.Then("the file read",
                   [] { return TopWindow() == nullptr && BoardDCodes().Count() > 0; }, {});
        ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdSelectAll));
        steps.Then("the selection", [] { return SelectionShown(); }, {});
        ASSERT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
    }
};

TEST_F(CustomPadCommandsTest, ReplacingWithPrimitivesLeavesNoMFlash) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenAndSelectAll(
        QDir::cleanPath(QString::fromStdString(SampleBoardPath("altium-composite-drill/Gerber"))),
        QStringLiteral(R"("LimeSDR-QPCIe_1v2.GTP")"));
    const FLASH_COUNTS before = CountFlashes();
    // More than one pad is required, since the expected message below uses the plural "pads".
    ASSERT_GT(before.custom, 1U);

    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdReplaceMPadsWithPrimitives));
    // The step waits for the count to reach zero, so the checks after it see the finished
    // replacement.
    steps.Then("the pads replaced",
               [] { return TopWindow() == nullptr && CountFlashes().custom == 0; }, {});
    ASSERT_EQ(steps.Run(), "");
    const std::string message =
        FormatString("%u pads replaced with primitives", static_cast<unsigned>(before.custom));
    EXPECT_EQ(StatusText(), message);
    // The primitives must add flashes of their own. With 10 flashes of which 4 are custom,
    // removing the pads alone would leave 6, so the new total has to be above 6.
    EXPECT_GT(CountFlashes().all, before.all - before.custom);
}

TEST_F(CustomPadCommandsTest, DecliningTheStepAndRepeatWarningAbortsMToC) {
    const std::string folder = root + "/stepped";
    Write("stepped/stepped.gbr", kSteppedMPad);
    OpenAndSelectAll(QDir::cleanPath(QString::fromStdString(folder)),
                     QStringLiteral(R"("stepped.gbr")"));
    const FLASH_COUNTS before = CountFlashes();
    // Without a custom flash the command would have nothing to replace, and unchanged counts would
    // prove nothing.
    ASSERT_GT(before.custom, 0U);

    // The fixture's watch on boxes is paused while the steps below read and answer the warning
    // themselves, and it is started again once they are done.
    boxWatch.stop();
    std::string warning;
    UserSteps steps;
    ASSERT_TRUE(AddCommandChoiceSteps(steps, kCmdReplaceMPadsWithRoundPads));
    steps.Then(
        "warning 36", [] { return qobject_cast<QMessageBox*>(TopWindow()) != nullptr; },
        [&warning] {
            auto& box = *qobject_cast<QMessageBox*>(TopWindow());
            // The text is copied before the click, because the box closes on it.
            warning = box.text().toStdString();
            ClickOn(*box.button(QMessageBox::No));
        });
    // Waiting for the box to go lets the command finish before the status text and the counts are
    // read.
    steps.Then("the box closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    boxWatch.start(0);
    EXPECT_NE(warning.find("Step-and-repeat blocks cannot be handled by this operation."),
              std::string::npos)
        << warning;
    EXPECT_EQ(StatusText(), "Aborted");
    // Both totals are compared: the first shows that no custom pad went away, the second that no
    // round pads were added before the command stopped.
    EXPECT_EQ(CountFlashes().custom, before.custom);
    EXPECT_EQ(CountFlashes().all, before.all);
}

} // namespace

} // namespace kv
