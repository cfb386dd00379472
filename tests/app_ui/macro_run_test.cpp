#include "app/document/open_document.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/reporting/messages.hpp"
#include "io/import/import_request.hpp"
#include "io/open/open_file.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_skip.hpp"
#include "script/ui/basic_host.hpp"
#include "script/ui/code_sheet.hpp"
#include "script/ui/script_editor.hpp"
#include "script/ui/script_editor_commands.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The program started in process; the Macro menu chosen with the mouse.
class MacroRunTest : public ShellTest {
protected:
    // The recorder outlives the program started by each test; a resume file
    // left named would enable Macro/Resume in the next one.
    ~MacroRunTest() override {
        TheMacroRecorder().Reset();
        TheMacroRecorder().nameOfResumeFile.clear();
    }

    void Open() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    bool Enabled(int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isEnabled();
    }

    static MacroRecorderState State() { return TheMacroRecorder().State(); }

    // A macro file that sets the current layer to 3 in an endless loop.
    void KeepEndlessMacro() {
        const std::string path = root + "/endless.bas";
        std::ofstream(path) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n\tDo\r\n"
                               "\t\tCAM.CurrentLayer = 3\r\n\tLoop\r\nEnd Sub\r\n";
        TheMacroRecorder().SetMacroFile(path);
    }
};

TEST_F(MacroRunTest, ARecordedMacroRunsFromTheMacroMenu) {
    Open();
    EXPECT_FALSE(Enabled(kCmdMacroRun));
    Choose(kCmdMacroRecord);
    LayerPickerService().MakeLayerCurrent(5);
    Choose(kCmdMacroRecord);
    ASSERT_EQ(State(), MacroRecorderState::Kept);
    EXPECT_NE(TheMacroRecorder().text.find("\tCAM.CurrentLayer=5\r\n"), std::string::npos);
    LayerPickerService().MakeLayerCurrent(2);

    ASSERT_TRUE(Enabled(kCmdMacroRun));
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 5; }));
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
    RunQueuedEvents();
    EXPECT_EQ(State(), MacroRecorderState::Kept);
    EXPECT_TRUE(boxes.empty());
}

// The UI thread keeps serving the macro's member calls and the menu; Stop
// ends the run before its next statement.
TEST_F(MacroRunTest, StopEndsAnEndlessMacro) {
    Open();
    KeepEndlessMacro();
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 3; }));
    ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Running; }));
    EXPECT_FALSE(Enabled(kCmdMacroRun));
    ASSERT_TRUE(Enabled(kCmdMacroStop));
    Choose(kCmdMacroStop);
    ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Kept; }));
    EXPECT_FALSE(TheBasicHost()->IsMacroActive());
    EXPECT_EQ(StatusText(), "Macro aborted");
    EXPECT_TRUE(boxes.empty());
}

// Quitting while a macro waits on its member calls ends the run and exits.
TEST_F(MacroRunTest, ExitEndsARunningMacro) {
    Open();
    KeepEndlessMacro();
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Running; }));
    Exit();
    EXPECT_EQ(TheBasicHost(), nullptr);
}

// MsgBox shows its box from the macro's thread; the default button's answer
// comes back to the script.
TEST_F(MacroRunTest, MsgBoxAsksTheUser) {
    Open();
    const std::string path = root + "/ask.bas";
    std::ofstream(path) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                           "\tIf MsgBox(\"Go on?\", vbYesNo + vbQuestion + 256) = vbNo Then\r\n"
                           "\t\tCAM.CurrentLayer = 7\r\n\tEnd If\r\nEnd Sub\r\n";
    TheMacroRecorder().SetMacroFile(path);
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 7; }));
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{"Go on?"});
}

// "--run" with a script: the window opens and the script runs.
TEST_F(MacroRunTest, RunOnTheCommandLineRunsTheScript) {
    const std::string path = root + "/start.bas";
    std::ofstream(path) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                           "\tCAM.CurrentLayer = 7\r\nEnd Sub\r\n";
    ASSERT_TRUE(Start({"--run", path}));
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 7; }, 10000));
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
    RunQueuedEvents();
    EXPECT_EQ(State(), MacroRecorderState::Kept);
    EXPECT_EQ(TheMacroRecorder().macroName, path);
    EXPECT_TRUE(boxes.empty());
}

// A run-time error shows the macro's error box naming the line; the macro
// stays kept.
TEST_F(MacroRunTest, ARunTimeErrorShowsTheMacroErrorBox) {
    Open();
    const std::string path = root + "/broken.bas";
    std::ofstream(path) << "Sub Main\r\n\tDim n As Long\r\n\tn = 1 / 0\r\nEnd Sub\r\n";
    TheMacroRecorder().SetMacroFile(path);
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes,
              std::vector<std::string>{"Macro '" + path + "'\nError: Division by zero: line 3"});
    ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Kept; }));
}

// --automation --run: no window shown, the script's output on the output
// stream, its alert on the error stream, its status as the exit code.
TEST_F(MacroRunTest, ABatchRunEndsWithTheScriptsStatus) {
    const std::string path = root + "/batch.bas";
    const std::string saved = root + "/saved.bin";
    const struct {
        std::string script;
        int exitCode;
        std::string out;
        std::string err;
    } rows[] = {
        {"Sub Main\n Dim CAM As New Kelvarine.Tool\n CAM.LayerName(2) = \"batch\"\n"
         " Debug.Print CAM.LayerName(2)\nEnd Sub\n",
         0, "batch\n", ""},
        {"Sub Main\n Dim CAM As New Kelvarine.Tool\n CAM.LayerName(2) = \"kept\"\n"
         " If Not CAM.SaveJob(\"" +
             saved +
             "\") Then Err.Raise 5\n CAM.NewJob\n"
             " Debug.Print CAM.LayerName(2)\n Debug.Print CAM.LoadJob(\"" +
             saved +
             "\")\n"
             " Debug.Print CAM.LayerName(2)\n Debug.Print CAM.JobName\nEnd Sub\n",
         0, "\nTrue\nkept\n" + saved + "\n", ""},
        // MsgBox answers its default button: No, the second.
        {"Sub Main\n Debug.Print MsgBox(\"Go on?\", vbYesNo + 256)\nEnd Sub\n", 0, "Go on?\n7\n",
         ""},
        {"Sub Main\n Dim n As Long\n n = 1 / 0\nEnd Sub\n", 1, "",
         "Macro '" + path + "'\nError: Division by zero: line 3\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.script);
        std::ofstream(path) << row.script;
        out.str("");
        err.str("");
        ASSERT_TRUE(Start({"--automation", "--run", path}));
        EXPECT_FALSE(Frame().isVisible());
        ASSERT_TRUE(RunEventsUntil([this] { return !out.str().empty() || !err.str().empty(); }));
        ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
        RunQueuedEvents();
        EXPECT_EQ(shell->ExitCode(), row.exitCode);
        EXPECT_EQ(out.str(), row.out);
        // The status texts come first; the alert, if any, ends the stream.
        const std::string errors = err.str();
        EXPECT_EQ(errors.substr(errors.size() - std::min(errors.size(), row.err.size())), row.err);
        EXPECT_EQ(errors.find("Error") != std::string::npos, !row.err.empty()) << errors;
    }
}

// The batch a user writes: a sample board's Gerber imported, the job saved
// and the layer written as GERBER Extended. The saved job and the written
// file read back with what a direct import of the sample holds; a missing
// input ends the run with the script's error.
TEST_F(MacroRunTest, ABatchRunImportsSavesAndExportsASampleBoard) {
    KV_SKIP_WITHOUT_SAMPLES();
    const std::string sample = SampleBoardPath("kicad-older/chibi_2024-F.Cu.gbr");
    const std::string path = root + "/convert.bas";
    const std::string job = root + "/chibi.job";
    const std::string written = root + "/chibi-out.gbr";
    const auto script = [&](const std::string& input) {
        return "Sub Main\n Dim CAM As New Kelvarine.Tool\n"
               " If Not CAM.ImportX(\"" +
               input +
               "\", \"Gerber\", 1, 0, 0) Then Err.Raise 5\n"
               " If Not CAM.SaveJob(\"" +
               job +
               "\") Then Err.Raise 5\n"
               " If Not CAM.Export(\"" +
               written +
               "\", \"GerberX\", \"1\") Then Err.Raise 5\n"
               " Debug.Print CAM.LayersOr(4, 1) > 0\nEnd Sub\n";
    };
    const auto runBatch = [&](const std::string& input) {
        std::ofstream(path) << script(input);
        out.str("");
        err.str("");
        EXPECT_TRUE(Start({"--automation", "--run", path}));
        // A sample board under the sanitizers on a loaded machine takes a while.
        EXPECT_TRUE(RunEventsUntil(
            [&] {
                return !out.str().empty() || err.str().find("Macro '" + path) != std::string::npos;
            },
            240000));
        EXPECT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
        RunQueuedEvents();
    };

    runBatch(sample);
    EXPECT_EQ(shell->ExitCode(), 0) << err.str();
    EXPECT_EQ(out.str(), "True\n");
    const KindCounts imported = GetLayerKindCounts(1, false);
    EXPECT_GT(imported[0] + imported[1] + imported[2] + imported[3], 0U);
    ASSERT_TRUE(OpenDocumentFile(job));
    EXPECT_EQ(GetLayerKindCounts(1, false), imported);
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                 ImportRequest{.path = written, .targetLayer = 2}, false));
    EXPECT_EQ(GetLayerKindCounts(2, false), imported);
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber,
                                 ImportRequest{.path = sample, .targetLayer = 3}, false));
    EXPECT_EQ(GetLayerKindCounts(3, false), imported);
    const auto extent = [](int layer) {
        SET_OF_SMALL_INTS set;
        set.Set(layer, true);
        return GetLayerSetExtent(set, true, true);
    };
    EXPECT_EQ(extent(2), extent(3));
    EXPECT_EQ(extent(1), extent(3));

    const std::string missing = root + "/missing.gbr";
    runBatch(missing);
    EXPECT_EQ(shell->ExitCode(), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("Error 25: Can't read file '" + missing + "'\n"), std::string::npos)
        << err.str();
    EXPECT_NE(err.str().find("Macro '" + path + "'\nError: "), std::string::npos) << err.str();
}

TEST_F(MacroRunTest, ABatchRunWithoutAReadableScriptEndsWithStatus3) {
    const std::string text = root + "/notes.txt";
    std::ofstream(text) << "Sub Main\nEnd Sub\n";
    const std::string missing = root + "/missing.bas";
    const struct {
        std::string path;
        std::string err;
    } rows[] = {
        {missing, "Error 25: Can't read file '" + missing + "'\n"},
        {text, "Not a BASIC script: '" + text + "'\n"},
    };
    for (const auto& row : rows) {
        err.str("");
        EXPECT_FALSE(Start({"--automation", "--run", row.path}));
        EXPECT_EQ(shell->ExitCode(), 3);
        EXPECT_EQ(err.str(), row.err);
    }
}

// A running macro cannot start another, keeps the resume file it names and
// stops itself through MacroFileExecuting.
TEST_F(MacroRunTest, TheMacroMembersDriveTheRunningMacro) {
    Open();
    const std::string other = root + "/other.bas";
    std::ofstream(other) << "Sub Main\r\nEnd Sub\r\n";
    const std::string path = root + "/self.bas";
    std::ofstream(path)
        << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
           "\tCAM.NameOfResumeFile = \"resume.bas\"\r\n"
           "\tIf CAM.StartMacroFileExecution(\"" +
               other +
               "\") Then CAM.NameOfResumeFile = \"wrong\"\r\n"
               "\tIf Not CAM.MacroFileExecuting Then CAM.NameOfResumeFile = \"no\"\r\n"
               "\tCAM.MacroFileExecuting = False\r\n\tDo\r\n\tLoop\r\nEnd Sub\r\n";
    TheMacroRecorder().SetMacroFile(path);
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] {
        return !TheMacroRecorder().nameOfResumeFile.empty() && !TheBasicHost()->IsMacroActive();
    }));
    RunQueuedEvents();
    EXPECT_EQ(State(), MacroRecorderState::Kept);
    EXPECT_EQ(TheMacroRecorder().nameOfResumeFile, "resume.bas");
    EXPECT_EQ(TheMacroRecorder().macroName, path);
    EXPECT_EQ(StatusText(), "Macro aborted");
}

// An endless "Do: Loop" leaves the UI thread serving what is posted to it;
// Macro/Stop, and MacroFileExecuting = False from the editor's macro, each
// end it with "Macro aborted" and the macro kept.
TEST_F(MacroRunTest, AnEndlessLoopEndsByStopOrByTheMember) {
    Open();
    const std::string path = root + "/spin.bas";
    std::ofstream(path) << "Sub Main\r\n\tDo: Loop\r\nEnd Sub\r\n";
    const struct {
        const char* how;
        std::function<void()> stop;
    } rows[] = {
        {"Macro/Stop", [this] { Choose(kCmdMacroStop); }},
        {"MacroFileExecuting = False",
         [this] {
             Choose(kCmdMacroEditor);
             ScriptEditor& editor = *TheBasicHost()->Editor();
             ASSERT_TRUE(RunEventsUntil([&] { return editor.isActiveWindow(); }));
             editor.CurrentSheet()->setPlainText(
                 "Sub Main\n Dim CAM As New Kelvarine.Tool\n CAM.MacroFileExecuting = False\n"
                 "End Sub\n");
             const std::vector<QAction*> run = MenuPathTo(*editor.menuBar(), editor.Action(kEdRun));
             UserSteps steps;
             AddMenuChoiceSteps(steps, *editor.menuBar(), run);
             ASSERT_EQ(steps.Run(), "");
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.how);
        TheMacroRecorder().SetMacroFile(path);
        SetStatusText("");
        Choose(kCmdMacroRun);
        ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Running; }));
        // The window still answers the user: the Macro menu opens and closes.
        QMenuBar& bar = *Frame().menuBar();
        QAction* macroMenu = MenuPathTo(bar, Frame().Commands().Find(kCmdMacroStop)).front();
        Click(bar, bar.actionGeometry(macroMenu).center());
        ASSERT_TRUE(RunEventsUntil([macroMenu] { return TopWindow() == macroMenu->menu(); }));
        PressKey(*macroMenu->menu(), Qt::Key_Escape);
        ASSERT_TRUE(RunEventsUntil([] { return TopWindow() == nullptr; }));
        EXPECT_TRUE(TheBasicHost()->IsMacroActive());
        row.stop();
        ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Kept; }));
        EXPECT_FALSE(TheBasicHost()->IsMacroActive());
        EXPECT_EQ(StatusText(), "Macro aborted");
    }
    EXPECT_TRUE(boxes.empty());
}

// How the host starts runs: the kept text before the kept file, the resume
// file emptied, a path with blanks and quotes whole, an error without a line
// shown without a trailing ": ".
TEST_F(MacroRunTest, TheHostRunsTheKeptMacroAsKept) {
    Open();
    const std::string quoted = root + "/my \"quoted\" macro.bas";
    std::ofstream(quoted) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                             "\tCAM.CurrentLayer = 6\r\nEnd Sub\r\n";
    const std::string noMain = root + "/nomain.bas";
    std::ofstream(noMain) << "Sub Other\r\nEnd Sub\r\n";
    const struct {
        const char* what;
        std::string file;
        std::string text;
        int layer;
        std::vector<std::string> boxes;
    } rows[] = {
        {"the text wins",
         quoted,
         "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n\tCAM.CurrentLayer = 8\r\nEnd Sub\r\n",
         8,
         {}},
        {"a quoted path", quoted, "", 6, {}},
        {"no line",
         noMain,
         "",
         2,
         {"Macro '" + noMain + "'\nError: Sub or Function not defined: Main"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        boxes.clear();
        LayerPickerService().MakeLayerCurrent(2);
        TheMacroRecorder().SetMacroFile(row.file);
        TheMacroRecorder().text = row.text;
        TheMacroRecorder().nameOfResumeFile = "resume.bas";
        Choose(kCmdMacroRun);
        ASSERT_TRUE(RunEventsUntil([&] { return CurrentLayer() == row.layer; }));
        ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }));
        ASSERT_TRUE(RunEventsUntil([] { return State() == MacroRecorderState::Kept; }));
        RunQueuedEvents();
        EXPECT_TRUE(TheMacroRecorder().nameOfResumeFile.empty());
        EXPECT_EQ(boxes, row.boxes);
    }
}

} // namespace
} // namespace kv
