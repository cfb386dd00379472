/*
 * Starts and exits the program's shell within one test process and checks what a start sets up and
 * what an exit leaves behind. Start takes the command line and brings up the main window, and Exit
 * writes values out, so several tests run Start, Exit, Start and compare. The state travels
 * through a registry key of the current user and a settings file below the fixture's root folder.
 * Start has to succeed before Frame() or Pane() are used, which is why it is asserted and not just
 * expected.
 */
#include "app/shell/app_identity.hpp"
#include "app/shell/program_objects.hpp"
#include "app/shell/window_placement.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/files/report_file.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/navigation/view_state.hpp"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <filesystem>

namespace kv {

namespace {

// The placement is stored under this key, and the spelling is part of the key's path: a corrected
// spelling here would read and write a different key.
const std::string kPersistance = "Software/Brisvel/Kelvarine/Persistance";

// Qt marks a menu's shortcut letter with an ampersand, so "&File" is compared as "File". text()
// returns a copy, which leaves the menu itself unchanged.
std::vector<std::string> MenuTitles(QMainWindow& window) {
    std::vector<std::string> titles;
    for (const QAction* action : window.menuBar()->actions()) {
        titles.push_back(action->text().remove(QLatin1Char('&')).toStdString());
    }
    return titles;
}

// Takes the key as present when its showCmd value can be read. The value itself is dropped, and a
// key without showCmd counts as missing.
bool KeyExists(const std::string& key) {
    std::int32_t value = 0;
    return CRegistry(HKEY_CURRENT_USER).ReadDword(key, "showCmd", value);
}

TEST_F(ShellTest, HelpPrintsItsTextAndEndsWithoutAWindow) {
    for (const char* flag : {"--help", "-?"}) {
        // Empties the captured output, or the second flag's text would follow the first one's and
        // the comparison would fail.
        out.str({});
        EXPECT_FALSE(Start({flag}));
        EXPECT_EQ(shell->ExitCode(), 0);
        EXPECT_EQ(out.str(), CommandLineHelpText());
        EXPECT_EQ(shell->Frame(), nullptr);
    }
}

TEST_F(ShellTest, StartsWithTheMenusInOrderAndTellsWhereTheSettingsCameFrom) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(
        MenuTitles(Frame()),
        (std::vector<std::string>{"File", "Edit", "View", "Go", "Select", "Insert", "Components",
                                  "Setup", "Tools", "DFM", "AOI", "Macro", "3DView", "Help"}));
    EXPECT_EQ(Pane(1), "Settings loaded from: " + SettingsPath());
    // Beside the registry store, never in the home folder itself.
    const std::string settingsFile = root + "/config/Tessaralon/Kelvarine/kelvarine.cfg";
    EXPECT_EQ(SettingsPath(), settingsFile);
    EXPECT_EQ(Pane(0), "Ready");
    EXPECT_TRUE(IsMainFrameReady());
    EXPECT_EQ(Frame().windowTitle().toStdString(), "New_job - Kelvarine");
    Exit();
    EXPECT_TRUE(std::filesystem::exists(settingsFile));
    EXPECT_FALSE(std::filesystem::exists(root + "/home/kelvarine.cfg"));
    EXPECT_FALSE(IsMainFrameReady());
}

TEST_F(ShellTest, ClosingWritesThePlacementAndTheNextStartRestoresIt) {
    ASSERT_TRUE(Start());
    // Wider than the bars need: without an icon theme some buttons show their
    // commands' names.
    Frame().setGeometry(100, 120, 700, 450);
    Exit();
    WindowPlacementValues stored;
    LoadWindowPlacement(stored, kPersistance);
    EXPECT_EQ(stored.showCmd, 1);
    // The stored rectangle holds edges, not a size: left 100 and top 120, then right 100 + 700 =
    // 800 and bottom 120 + 450 = 570.
    EXPECT_EQ(stored.normal, (WindowRect{100, 120, 800, 570}));

    ASSERT_TRUE(Start());
    EXPECT_EQ(Frame().geometry(), QRect(100, 120, 700, 450));
}

TEST_F(ShellTest, TheApplicationValuesComeBackFromTheStore) {
    ASSERT_TRUE(Start());
    EXPECT_EQ(Program()->application.appFlags, 0U) << "missing values give 0";
    // Values other than the 0 just checked, so that finding them after the second start shows they
    // were stored.
    Program()->application.appFlags = 1;
    Program()->application.viewFlags = 1;
    Program()->startupDirectory = "/jobs";
    ReportFileName() = "/jobs/report.txt";
    Exit();
    // The name outlives the run in memory. Cleared here, it can only come back by being loaded in
    // the next start.
    ReportFileName().clear();

    ASSERT_TRUE(Start());
    EXPECT_EQ(Program()->application.appFlags, 1U);
    EXPECT_EQ(Program()->application.viewFlags, 1U);
    EXPECT_EQ(Program()->startupDirectory, "/jobs");
    EXPECT_EQ(ReportFileName(), "/jobs/report.txt");
    ReportFileName().clear();
}

// The screen's logical resolution until a calibration is stored, which the
// next start takes; the prompt pane is 90 characters of the frame's font.
TEST_F(ShellTest, TheViewsResolutionIsTheStoredCalibrationElseTheScreens) {
    ASSERT_TRUE(Start());
    const QScreen& screen = *QGuiApplication::primaryScreen();
    // An inch is 25.4 mm, so a screen of 96 dots per inch gives about 3.78 pixels per mm.
    EXPECT_DOUBLE_EQ(view::TheView().pixelsPerMm.x, screen.logicalDotsPerInchX() / 25.4);
    EXPECT_DOUBLE_EQ(view::TheView().pixelsPerMm.y, screen.logicalDotsPerInchY() / 25.4);
    EXPECT_EQ(Frame().Panes().prompt->width(),
              90 * QFontMetrics(Frame().font()).averageCharWidth());
    view::SetScreenCalibrationSetting({4.25, 4.5});
    Exit();

    ASSERT_TRUE(Start());
    EXPECT_EQ(view::TheView().pixelsPerMm.x, 4.25);
    EXPECT_EQ(view::TheView().pixelsPerMm.y, 4.5);
    // The calibration replaces the view's resolution only; the system's own value still follows
    // the screen.
    EXPECT_DOUBLE_EQ(view::ScreenMetrics().systemPixelsPerMm.x,
                     screen.logicalDotsPerInchX() / 25.4);
    // Takes the calibration out of the setting again, so that 4.25 by 4.5 does not stay behind
    // when the test ends.
    view::SetScreenCalibrationSetting({0.0, 0.0});
}

TEST_F(ShellTest, APlacementOutsideEveryScreenLandsInTheAvailableArea) {
    // A window of 2000 by 1500 (52000 - 50000 and 41500 - 40000), placed far beyond the usual
    // desktop.
    SaveWindowPlacement({0, 1, {50000, 40000, 52000, 41500}}, kPersistance);
    ASSERT_TRUE(Start());
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect placed = Frame().geometry();
    EXPECT_TRUE(available.contains(placed.topLeft())) << placed.x() << "," << placed.y();
    EXPECT_LE(placed.width(), available.width());
    EXPECT_LE(placed.height(), available.height());
}

TEST_F(ShellTest, ExitActionsThreeWipeTheKeysAndTheSettingsFile) {
    const std::string settingsFile = root + "/config/Tessaralon/Kelvarine/kelvarine.cfg";
    ASSERT_TRUE(Start());
    // An ordinary exit first creates the key and the file. Without this run their absence at the
    // end would prove nothing.
    Exit();
    ASSERT_TRUE(KeyExists(kPersistance));
    ASSERT_TRUE(std::filesystem::exists(settingsFile));

    ASSERT_TRUE(Start());
    // Set after the start and just before the exit that acts on it; the two flags are combined by
    // or.
    Program()->application.exitActions = kExitWipeStoredState | kExitResetBarLayout;
    Exit();
    EXPECT_FALSE(KeyExists(kPersistance));
    EXPECT_FALSE(std::filesystem::exists(settingsFile));
}

TEST_F(ShellTest, TheConfigurationFolderHoldsTheSettingsAndIsNeverOpened) {
    const std::string folder = root + "/cfg";
    // A board file inside the folder gives the program something it could open if it took the
    // folder for a job.
    Write("cfg/board.gbr", "%FSLAX24Y24*%\nM02*\n");
    ASSERT_TRUE(Start({"--cfg", folder}));
    RunQueuedEvents();
    EXPECT_TRUE(shell->Document().pendingName.empty());
    EXPECT_EQ(Pane(1), "Settings loaded from: " + folder + "/kelvarine.cfg");
    Exit();
    EXPECT_TRUE(std::filesystem::exists(folder + "/kelvarine.cfg"));
}

TEST_F(ShellTest, AFileArgumentIsLeftForTheIdleStepWhichOpensIt) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string file = root + "/board.gbr";
    // Works on a copy in the test's root, because the document's path ends up beside the file it
    // was opened from.
    std::filesystem::copy_file(SampleBoardPath("kicad-older/chibi_2024-Edge.Cuts.gbr"), file);
    ASSERT_TRUE(Start({file}));
    // Start only notes the name. The file is opened once events run, and the emptied name is the
    // sign that this step has taken it.
    EXPECT_EQ(shell->Document().pendingName, file);
    ASSERT_TRUE(RunEventsUntil([this] { return shell->Document().pendingName.empty(); }));
    EXPECT_EQ(shell->Document().title, "board.bin");
    EXPECT_EQ(shell->Document().pathName, root + "/board.bin");
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_TRUE(Frame().windowTitle().startsWith("board.bin - "));
}

} // namespace

} // namespace kv
