/*
 * Drives the Macro menu of the running program from the user's side and reads the results back
 * from the macro recorder, the current layer, the status bar and the message boxes caught in
 * boxes. Each test calls Open first, because the helpers work through the main window's menu bar
 * and command table. The macros are small Basic files written under root, and a change of layer is
 * the usual proof that one ran. Runs go on while events are pumped, so tests wait for a sign of
 * the run and then for its end. The recorder is shared by all tests.
 */
#include "app/document/recent_files.hpp"
#include "app/menus/command_ids.hpp"
#include "app/menus/string_table.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QFileDialog>
#include <QMenuBar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Null until the active modal widget is a file dialog whose window is exposed, so it can be polled
// as a step's condition. qobject_cast also gives null for another kind of modal box or for none.
QFileDialog* ShownFileDialog() {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    return dialog != nullptr && dialog->windowHandle()->isExposed() ? dialog : nullptr;
}

// The program started in process; the Macro menu chosen with the mouse.
class MacroMenuTest : public ShellTest {
protected:
    // The recorder outlives the program started by each test; a resume file
    // left named would enable Macro/Resume in the next one.
    ~MacroMenuTest() override {
        TheMacroRecorder().Reset();
        TheMacroRecorder().nameOfResumeFile.clear();
    }

    void Open() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        // Activation arrives as an event from the window system, so it is waited for before a test
        // sends keys or mouse input.
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    std::vector<QAction*> PathTo(int id) {
        return MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
    }

    // The menu item, the path typed into the file dialog and Enter.
    void ChooseFile(int id, const std::string& path) {
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), PathTo(id));
        // The typing waits for its own condition, since the dialog appears only after the menu
        // choice has been handled. An empty string from Run counts as success.
        steps.Then(
            "the path and Enter", [] { return ShownFileDialog() != nullptr; },
            [path] {
                Type(QString::fromStdString(path));
                PressKey(Qt::Key_Return);
            });
        ASSERT_EQ(steps.Run(), "") << id;
    }

    bool Enabled(int id) {
        // The enabled flags are refreshed first, otherwise the answer could date from an earlier
        // recorder state.
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isEnabled();
    }

    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = root + "/" + name;
        // The body brings its own tabs and CRLF line ends. The temporary stream is closed at the
        // end of this statement, so the file is complete before its path is returned.
        std::ofstream(path) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                            << body << "End Sub\r\n";
        return path;
    }

    void WaitForTheEnd() {
        // The host finishing and the recorder leaving Running are two separate conditions, and
        // both must hold before the next choice. They also hold before a macro has started, so a
        // caller first waits for an effect, such as layer 7 after Load And Run.
        ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
        ASSERT_TRUE(RunEventsUntil(
            [] { return TheMacroRecorder().State() != MacroRecorderState::Running; }));
    }

    static MacroRecorderState State() { return TheMacroRecorder().State(); }
};

// Load And Run keeps the chosen file, runs it and lists it first among the
// recent macros; a recent entry runs its file again, and one whose file has
// gone is error 25, leaves the menu and runs nothing.
TEST_F(MacroMenuTest, LoadAndRunAndTheRecentMacros) {
    Open();
    const std::string seven = Script("seven.bas", "\tCAM.CurrentLayer = 7\r\n");
    const std::string four = Script("four.bas", "\tCAM.CurrentLayer = 4\r\n");
    ChooseFile(kCmdMacroLoadAndRun, seven);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 7; }));
    WaitForTheEnd();
    EXPECT_EQ(TheMacroRecorder().macroName, seven);
    ChooseFile(kCmdMacroLoad, four);
    EXPECT_EQ(State(), MacroRecorderState::Kept);
    EXPECT_EQ(StatusText(), "Macro loaded from '" + four + "'");
    // Load only keeps the file: had four.bas run, the layer would be 4.
    EXPECT_EQ(CurrentLayer(), 7);
    ASSERT_EQ(RecentMacros().Entries(), (std::vector<std::string>{four, seven}));
    // Slots count from zero and labels from one, so slot 1 is the second entry, seven.bas,
    // labelled "&2 ". With two entries, slot 2 stays hidden.
    QAction* second = Frame().Commands().Find(kCmdRecentMacroFirst + 1);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->text().toStdString(), "&2 " + seven);
    EXPECT_FALSE(Frame().Commands().Find(kCmdRecentMacroFirst + 2)->isVisible());

    Choose(kCmdRecentMacroFirst + 1);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 7; }));
    WaitForTheEnd();
    std::filesystem::remove(four);
    LayerPickerService().MakeLayerCurrent(2);
    // Running seven.bas moved it to the front, so the same slot now holds four.bas, whose file has
    // just been removed. Layer 2 is set by neither script, so a run of either would show.
    Choose(kCmdRecentMacroFirst + 1);
    EXPECT_EQ(boxes, std::vector<std::string>{"Error 25:\nCan't read file '" + four + "'"});
    EXPECT_EQ(RecentMacros().Entries(), std::vector<std::string>{seven});
    EXPECT_FALSE(Frame().Commands().Find(kCmdRecentMacroFirst + 1)->isVisible());
    RunQueuedEvents();
    EXPECT_EQ(CurrentLayer(), 2);
    EXPECT_EQ(TheMacroRecorder().macroName, seven);
}

// Which Macro items a user may choose in each recorder state.
TEST_F(MacroMenuTest, TheItemsFollowTheRecorderState) {
    Open();
    const std::string endless = Script("endless.bas", "\tDo\r\n\tLoop\r\n");
    // The rows are a sequence: each enter starts from the state the row before it left, so they
    // can't be reordered. The second Record in "kept", for instance, ends the recording begun in
    // "recording". Items in neither list are not checked for that state.
    const struct {
        const char* state;
        std::function<void()> enter;
        std::vector<int> enabled;
        std::vector<int> disabled;
    } rows[] = {
        {"idle",
         [] {},
         {kCmdMacroRecord, kCmdMacroLoad, kCmdMacroLoadAndRun, kCmdMacroLibrary},
         {kCmdMacroRun, kCmdMacroStop, kCmdMacroPause, kCmdMacroUnload, kCmdMacroResume,
          kCmdMacroDone, kCmdRecentMacroFirst}},
        {"recording",
         [this] { Choose(kCmdMacroRecord); },
         {kCmdMacroRecord, kCmdMacroPause},
         {kCmdMacroRun, kCmdMacroStop, kCmdMacroUnload}},
        {"kept",
         [this] { Choose(kCmdMacroRecord); },
         {kCmdMacroRun, kCmdMacroUnload, kCmdMacroRecord, kCmdMacroLoad},
         {kCmdMacroStop, kCmdMacroPause}},
        {"running",
         [&] {
             // The endless script replaces the recorded macro, so that the Running state lasts
             // until the next row chooses Stop.
             TheMacroRecorder().SetMacroFile(endless);
             Choose(kCmdMacroRun);
             ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Running; }));
         },
         {kCmdMacroStop},
         {kCmdMacroRun, kCmdMacroRecord, kCmdMacroUnload, kCmdMacroLoad, kCmdMacroLoadAndRun}},
        {"stopped",
         [this] {
             Choose(kCmdMacroStop);
             WaitForTheEnd();
         },
         {kCmdMacroRun, kCmdMacroUnload},
         {kCmdMacroStop}},
        {"unloaded",
         [this] { Choose(kCmdMacroUnload); },
         {kCmdMacroRecord},
         {kCmdMacroRun, kCmdMacroUnload, kCmdMacroStop}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.state);
        row.enter();
        for (const int id : row.enabled) {
            EXPECT_TRUE(Enabled(id)) << id;
        }
        for (const int id : row.disabled) {
            EXPECT_FALSE(Enabled(id)) << id;
        }
    }
    EXPECT_EQ(State(), MacroRecorderState::Idle);
}

// A macro that names a resume file leaves the idle prompt asking for
// Macro/Resume, which runs that file and keeps it.
TEST_F(MacroMenuTest, ResumeRunsTheFileTheMacroNamed) {
    Open();
    const std::string resume = Script("resume.bas", "\tCAM.CurrentLayer = 6\r\n");
    TheMacroRecorder().SetMacroFile(
        Script("first.bas", "\tCAM.NameOfResumeFile = \"" + resume + "\"\r\n"));
    // The name is set by the script's own statement, so loading first.bas is not enough to enable
    // Resume; it has to run.
    EXPECT_FALSE(Enabled(kCmdMacroResume));
    Choose(kCmdMacroRun);
    WaitForTheEnd();
    RunQueuedEvents();
    EXPECT_EQ(Pane(0), PromptText(kStrWaitingToResumeMacro));
    ASSERT_TRUE(Enabled(kCmdMacroResume));
    Choose(kCmdMacroResume);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 6; }));
    WaitForTheEnd();
    // resume.bas sets no name itself, so this is still the one left by first.bas.
    EXPECT_EQ(TheMacroRecorder().nameOfResumeFile, resume);
    EXPECT_TRUE(boxes.empty());
}

// Esc in the main window while a macro runs only raises the abort flag,
// which a long member call polls; the macro goes on.
TEST_F(MacroMenuTest, EscDuringARunOnlyRaisesTheAbortFlag) {
    Open();
    TheMacroRecorder().SetMacroFile(Script("endless.bas", "\tDo\r\n\tLoop\r\n"));
    // Starts from a lowered flag, so the first check shows that Esc with no macro running doesn't
    // raise it.
    ClearUserAbort();
    PressKey(Frame(), Qt::Key_Escape);
    EXPECT_FALSE(PollUserAbort());
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Running; }));
    PressKey(Frame(), Qt::Key_Escape);
    EXPECT_TRUE(PollUserAbort());
    // Gives a stop that Esc might have queued the chance to take effect before the state is read.
    RunQueuedEvents();
    EXPECT_EQ(State(), MacroRecorderState::Running);
    Choose(kCmdMacroStop);
    WaitForTheEnd();
}

TEST_F(MacroMenuTest, TheLibraryProgramIsNamedWhenNotInstalled) {
    Open();
    Choose(kCmdMacroLibrary);
    ASSERT_EQ(boxes.size(), 1U);
    // rfind from position 0 can match only at the start, so this compares the opening of the
    // message and leaves the quoted part open.
    EXPECT_EQ(boxes[0].rfind("Scriptorn is not installed (\"", 0), 0U) << boxes[0];
}

} // namespace
} // namespace kv
