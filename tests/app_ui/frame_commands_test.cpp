/*
 * Exercises the main frame's commands from the user's side: prompts in the status pane, enabling,
 * recent files, open, save and exit. Actions come from Frame().Commands(), whose UpdateEnablers
 * has to run before an enabled state that depends on changed data is read. Message boxes are
 * collected in boxes, so a test checks both their texts and their number. Work that opens menus or
 * dialogs is queued as steps first and then run, since those windows hold the caller. The idle
 * step is tested without a shell, through replaceable functions that log what was called.
 */
#include "app/document/job_document.hpp"
#include "app/document/job_save.hpp"
#include "app/document/open_document.hpp"
#include "app/document/recent_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/shell/run_state.hpp"
#include "app/ui/dialogs/custom_file_dialog.hpp"
#include "app/ui/frame/idle_step.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/files/paths.hpp"
#include "job/file/job_file.hpp"
#include "sample_skip.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/recent_commands.hpp"
#include "view/input/tool_control.hpp"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <algorithm>
#include <gmock/gmock.h>
#include <optional>
#include <stdexcept>
#include <vector>

namespace kv {

namespace {

class FrameCommandsTest : public ShellTest {
protected:
    // The googletest ASSERT macros can't be used in a constructor, so a failed start is reported
    // by EXPECT and the test body still runs.
    FrameCommandsTest() { EXPECT_TRUE(Start()); }

    // Sends the event Qt uses when the pointer enters an action; an empty tip stands for leaving
    // it. sendEvent delivers at once, so the pane can be read on the next line.
    void Hover(const QString& tip) {
        QStatusTipEvent event(tip);
        QCoreApplication::sendEvent(&Frame(), &event);
    }
};

TEST_F(FrameCommandsTest, PromptsReachPaneZeroByThePromptRules) {
    Hover(Frame().Commands().Find(kCmdFileNew)->statusTip());
    EXPECT_EQ(Pane(0), "Close current job and create a new one");
    Hover({});
    EXPECT_EQ(Pane(0), "Ready");
    // With no tip to show, the pane falls back in order: the prompt of a waiting click, then this
    // pending prompt, then "Ready".
    Frame().Prompts().pendingPromptId = kStrRunningMacro;
    Hover({});
    EXPECT_EQ(Pane(0), "Running macro...");
    // A script waiting for a click wins.
    ASSERT_TRUE(view::StartPointWait(CurrentJob(), "Click a point", [](std::optional<lPOINT>) {}));
    Hover({});
    EXPECT_EQ(Pane(0), "Click a point");
    // The prompt must not be a temporary message of QStatusBar, which would cover the bar's normal
    // widgets.
    EXPECT_TRUE(Frame().statusBar()->currentMessage().isEmpty());
    // Ends the wait without a point. The pending prompt was never cleared, so it comes back.
    view::EndPointWait(CurrentJob(), std::nullopt);
    Hover({});
    EXPECT_EQ(Pane(0), "Running macro...");
}

TEST_F(FrameCommandsTest, CommandsOfLaterSubsystemsShowDisabledAndDoNothing) {
    // The action exists and sits in the menus; only its disabled state and the false from Run show
    // that nothing handles it.
    ASSERT_NE(Frame().Commands().Find(kCmdHelpTopics), nullptr);
    EXPECT_FALSE(Frame().Commands().Find(kCmdHelpTopics)->isEnabled());
    EXPECT_FALSE(Frame().Commands().Run(kCmdHelpTopics));
    EXPECT_TRUE(Frame().Commands().Find(kCmdFileNew)->isEnabled());
}

TEST_F(FrameCommandsTest, MenuCommandsAreRememberedForTheViewsContextMenu) {
    // The list outlives a single test, so it is emptied before the choices and again at the end.
    view::ForgetRecentCommands();
    Frame().activateWindow();
    // The menu steps use real mouse and key input, which needs the frame to be the active window
    // first.
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    UserSteps steps;
    for (const int id : {kCmdSetReferenceZoom, kCmdShowAllData}) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        ASSERT_FALSE(path.empty()) << id;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
    }
    ASSERT_EQ(steps.Run(), "");
    // Show All is offered by the context menu anyway.
    EXPECT_EQ(view::RecentCommandList(), (view::RecentCommands{kCmdSetReferenceZoom, 0}));
    view::ForgetRecentCommands();
}

TEST_F(FrameCommandsTest, FileOpenLandsEachChosenFileInANewLayer) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString current = QDir::currentPath();
    const QString folder = QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
    UserSteps steps;
    AddFileOpenSteps(steps, Frame().menuBar()->actions().front()->menu(), folder,
                     R"("chibi_2024-F.Cu.gbr" "chibi_2024-B.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")");
    // No top window left means the dialog and any box have closed, so the import is over before
    // the layers are read.
    steps.Then("the files opened", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    // File Open moves the process into the chosen folder, which would otherwise carry over to the
    // next test.
    QDir::setCurrent(current);
    std::vector<std::string> names;
    // Looks one layer past the three files, so an extra layer filled by mistake fails the check.
    // Names are sorted because the layer each file gets is not part of the promise.
    for (int layer = 1; layer <= 4; ++layer) {
        if (LayerHasData(layer)) {
            names.push_back(GetLayerName(layer));
        }
    }
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, testing::ElementsAre(testing::EndsWith("chibi_2024-B.Cu.gbr"),
                                            testing::EndsWith("chibi_2024-Edge.Cuts.gbr"),
                                            testing::EndsWith("chibi_2024-F.Cu.gbr")));
}

TEST_F(FrameCommandsTest, AnOpenedFileShowsFirstAmongTheFileMenusRecentFiles) {
    KV_SKIP_WITHOUT_SAMPLES();
    // The recent file commands have consecutive ids, so entry i is the first id plus i.
    const auto recent = [this](int i) { return Frame().Commands().Find(kCmdRecentFileFirst + i); };
    const QMenu* file = Frame().menuBar()->actions().front()->menu();
    ASSERT_NE(file, nullptr);
    // All ten actions are in the menu from the start and are merely hidden while they have no
    // entry.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(file->actions().contains(recent(i))) << i;
        EXPECT_FALSE(recent(i)->isVisible()) << i;
    }
    const QString current = QDir::currentPath();
    EXPECT_TRUE(OpenDocumentFile(SampleBoardPath("kicad-older/chibi_2024-Edge.Cuts.gbr")));
    QDir::setCurrent(current);
    ASSERT_EQ(RecentFiles().Entries().size(), 1U);
    EXPECT_THAT(RecentFiles().Entries().front(), testing::EndsWith("chibi_2024-Edge.Cuts.gbr"));
    EXPECT_TRUE(recent(0)->isVisible());
    // Entry 0 is labelled 1, and the ampersand makes that digit its keyboard shortcut in the menu.
    EXPECT_EQ(recent(0)->text().toStdString(), "&1 " + RecentFiles().Entries().front());
    EXPECT_FALSE(recent(1)->isVisible());
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(recent(0)->isEnabled());
}

TEST_F(FrameCommandsTest, FileNewStartsAFreshJobAndAThrowingCommandStaysInside) {
    shell->Document().title = "old";
    // Only a modified job makes File New ask, and the question uses the title set just above.
    shell->Document().modified = true;
    EXPECT_EQ(ChooseCommand(kCmdFileNew), "");
    EXPECT_EQ(shell->Document().title, "New_job");
    EXPECT_FALSE(shell->Document().modified);
    // The question's default answer is No: the changes are dropped.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "Save changes to old?");

    // The exception's text has to end up in a message box, while the choice itself still reports
    // success with an empty string.
    Frame().Commands().SetHooks(kCmdFileSaveAs, {[] { throw std::runtime_error("disk"); }, {}, {}});
    EXPECT_EQ(ChooseCommand(kCmdFileSaveAs), "");
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_NE(boxes[1].find("disk"), std::string::npos) << boxes[1];
    // Now the second hook answers false, which disables the action and makes Run refuse without
    // calling the first hook.
    Frame().Commands().SetHooks(kCmdFileSaveAs, {[] {}, [] { return false; }, {}});
    EXPECT_FALSE(Frame().Commands().Find(kCmdFileSaveAs)->isEnabled());
    EXPECT_FALSE(Frame().Commands().Run(kCmdFileSaveAs));
}

TEST_F(FrameCommandsTest, FileExitClosesTheFrameOnceTheCommandIsOver) {
    EXPECT_EQ(ChooseCommand(kCmdAppExit), "");
    // The frame is not closed inside the command but by a later event, so the loop has to run
    // before it disappears.
    ASSERT_TRUE(RunEventsUntil([this] { return !Frame().isVisible(); }));
    EXPECT_EQ(GetRunState(), kRunClosing);
}

TEST_F(FrameCommandsTest, SaveWritesTheJobAndClosingAModifiedJobAsksAboutItsChanges) {
    const std::string path = root + "/saved.bin";
    // With a path already set, Save can write without asking for a name, which is why no box or
    // dialog is expected.
    shell->Document().SetPathName(path, false);
    shell->Document().modified = true;
    EXPECT_EQ(ChooseCommand(kCmdFileSave), "");
    EXPECT_EQ(IdentifyJobFile(path), 0);
    EXPECT_FALSE(shell->Document().modified);
    EXPECT_TRUE(boxes.empty());

    // The save cleared the flag, so it is set again; the single box then comes from the exit
    // alone.
    shell->Document().modified = true;
    Exit();
    EXPECT_THAT(boxes, ::testing::ElementsAre("Save changes to saved.bin?"));
}

// The name is typed into the dialog's window without an extension; the job
// file gets the one of its filter, and Reload is offered once it exists.
TEST_F(FrameCommandsTest, SaveAsAddsTheJobExtensionAndReloadWaitsForTheFile) {
    const QAction& reload = *Frame().Commands().Find(kCmdFileReload);
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(reload.isEnabled());
    WhenModal<CCustomFileDialog>(Frame(), [this](CCustomFileDialog& dialog) {
        EXPECT_EQ(dialog.selectedNameFilter(), "Job Files (*.bin)");
        auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(name->text(), "New_job");
        // Clicking and selecting everything makes the typed text replace the proposed "New_job"
        // instead of being added to it.
        ClickOn(*name);
        PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
        TypeText(dialog, "saved");
        PressKey(dialog, Qt::Key_Return);
    });
    // The dialog opens in the current folder.
    const CCurrentFolderScope here((root + "/").c_str());
    // The shell's Save As question; the command would hold input while it runs.
    const std::optional<std::string> path = DocumentShellHooks().askSavePath();
    // Stops the test when no path came back, because the lines below dereference the optional.
    ASSERT_EQ(path, root + "/saved.bin");
    ASSERT_TRUE(SaveDocumentAs(*path));
    EXPECT_EQ(IdentifyJobFile(*path), 0);
    EXPECT_EQ(shell->Document().pathName, *path);
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(reload.isEnabled());
}

// One idle step does at most one thing. A pending name is opened even while drawing is suspended;
// otherwise suspension stops everything, and after that routing, contrast and tool are asked in
// turn until one returns true, which then leads to the idle task.
TEST(IdleStep, APendingNameGoesFirstThenTheFirstSeamThatApplies) {
    struct Case {
        const char* pending;
        bool suspended;
        bool routing;
        bool contrast;
        const char* expected;
    };
    for (const Case& c :
         {Case{"a.gbr", true, true, true, "open a.gbr"}, Case{"", true, true, true, ""},
          Case{"", false, true, true, "routing task"},
          Case{"", false, false, true, "contrast task"},
          Case{"", false, false, false, "tool task"}}) {
        JobDocument document;
        document.pendingName = c.pending;
        std::string seen;
        IdleSeams seams;
        seams.drawingSuspended = [&] { return c.suspended; };
        // The text is appended only when the case applies, and the result is then true because the
        // string is not empty. With routing and contrast both set, the log reads "routing task":
        // contrast was never asked.
        seams.rebuildRoutingOutlines = [&] { return c.routing && !(seen += "routing").empty(); };
        seams.advancePadsContrastScan = [&] { return c.contrast && !(seen += "contrast").empty(); };
        seams.endToolWithoutSelection = [&] { return !(seen += "tool").empty(); };
        seams.runIdleTask = [&] { seen += " task"; };
        // Opening assigns the log instead of appending, so anything run afterwards would show
        // behind "open a.gbr".
        RunIdleStep(document, seams, [&](const std::string& name) { seen = "open " + name; });
        EXPECT_EQ(seen, c.expected) << c.pending << c.suspended << c.routing << c.contrast;
        // The name has to be taken out of the document, or the next idle step would open the same
        // file again.
        EXPECT_TRUE(document.pendingName.empty());
    }
}

} // namespace

} // namespace kv
