/*
 * Drives the script editor as a user would, with menu clicks and keys in the running program, and
 * checks its sheets, popups, macro runs and alerts. A test first calls Open, then opens the editor
 * from the main window by menu or Alt+F11; Editor() can be used only from then on. The main window
 * and the editor share the macro recorder, whose macro file or recorded text decides what the
 * editor opens with. Windows become active and macros advance while events are handled, so the
 * tests wait with RunEventsUntil before they check a result.
 */
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/store/board_database.hpp"
#include "foundation/reporting/messages.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"
#include "script/ui/code_sheet.hpp"
#include "script/ui/script_editor.hpp"
#include "script/ui/script_editor_commands.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QFileDialog>
#include <QInputDialog>
#include <QMenuBar>
#include <QTextBlock>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The program started in process; its menus and the editor's chosen with
// the mouse.
class ScriptEditorTest : public ShellTest {
protected:
    // The recorder outlives the test. A macro file left in it would be opened by the next test's
    // editor and appear among its recent files.
    ~ScriptEditorTest() override { TheMacroRecorder().Reset(); }

    // Called first in each test rather than done in a constructor, where ASSERT cannot be used.
    void Open() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }

    // Works for both menu bars. An empty path means the action is not under this bar, and a
    // non-empty answer from Run means the steps did not all go through. An ASSERT here leaves just
    // this method: the failure is recorded, but the calling test goes on.
    void Choose(QMenuBar& bar, QAction* action) {
        const std::vector<QAction*> path = MenuPathTo(bar, action);
        ASSERT_FALSE(path.empty());
        UserSteps steps;
        AddMenuChoiceSteps(steps, bar, path);
        ASSERT_EQ(steps.Run(), "") << action->text().toStdString();
    }

    void ChooseInFrame(int id) { Choose(*Frame().menuBar(), Frame().Commands().Find(id)); }

    // Nothing is checked for null, so the editor must have been opened, and the program must not
    // have exited yet.
    ScriptEditor& Editor() { return *TheBasicHost()->Editor(); }

    // The editor given the keyboard as a click on it would, then the item.
    void ChooseInEditor(int id) {
        if (!Editor().isActiveWindow()) {
            Editor().activateWindow();
        }
        // activateWindow only asks for activation, which arrives later as an event; the menu is
        // not touched before that.
        ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));
        Choose(*Editor().menuBar(), Editor().Action(id));
    }

    // The items the popup shows after its fixed ones.
    std::vector<std::string> OpenedPopupItems(const char* title, int fixed) {
        // The title has to match a menu of the bar exactly, with its ampersand, as the steps below
        // need the popup.
        QMenu* popup = nullptr;
        for (QAction* top : Editor().menuBar()->actions()) {
            if (top->text() == QString::fromLatin1(title)) {
                popup = top->menu();
            }
        }
        // The popup is really opened and closed before its items are read, so the list is the one
        // a user's opening leaves behind. Escape closes it again so that no popup stays on top and
        // blocks the next step.
        UserSteps steps;
        steps.Then(
            "the popup", [] { return TopWindow() == nullptr; },
            [&] {
                Click(*Editor().menuBar(),
                      Editor().menuBar()->actionGeometry(popup->menuAction()).center());
            });
        steps.Then(
            "close it", [popup] { return TopWindow() == popup; }, [] { PressKey(Qt::Key_Escape); });
        EXPECT_EQ(steps.Run(), "");
        std::vector<std::string> items;
        const QList<QAction*> actions = popup->actions();
        // Separators have no text of their own and are shown as "-". An item's text includes its
        // tab and shortcut, as in "&1 a.bas\tCtrl+1".
        for (qsizetype i = fixed; i < actions.size(); ++i) {
            items.push_back(actions[i]->isSeparator() ? "-" : actions[i]->text().toStdString());
        }
        return items;
    }

    // The temporary stream is closed at the end of its statement, so the file is complete when the
    // path is returned.
    std::string Script(const std::string& name, const std::string& body) {
        const std::string path = root + "/" + name;
        std::ofstream(path) << body;
        return path;
    }
};

// Editor while recording ends the recording and opens "*Recorded"; saving it
// replaces the kept text and writes no file. Back To App leaves the editor
// open and gives the main window the keyboard.
TEST_F(ScriptEditorTest, TheRecordedMacroIsEditedAndSavedWithoutAFile) {
    Open();
    ChooseInFrame(kCmdMacroRecord);
    // A layer change made while recording gives the recorder something to hold.
    LayerPickerService().MakeLayerCurrent(5);
    ChooseInFrame(kCmdMacroEditor);
    ASSERT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
    ASSERT_NE(TheBasicHost()->Editor(), nullptr);
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));
    EXPECT_TRUE(TheBasicHost()->IsEditorVisible());
    CodeSheet* sheet = Editor().CurrentSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Path(), kRecordedMacroName);
    // Works on a copy: the recorder ends its lines with a carriage return and line feed, while the
    // sheet's plain text has line feeds alone.
    std::string recorded = TheMacroRecorder().text;
    std::erase(recorded, '\r');
    EXPECT_EQ(sheet->toPlainText().toStdString(), recorded);
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdMacroRecord)->isEnabled());

    // The text goes after the last recorded line, and its leading apostrophe makes it a Basic
    // comment, so the macro itself stays the same.
    sheet->moveCursor(QTextCursor::End);
    TypeText(Editor(), "'edited");
    ChooseInEditor(kEdFileSave);
    EXPECT_NE(TheMacroRecorder().text.find("'edited"), std::string::npos);
    EXPECT_EQ(TheMacroRecorder().macroName, kRecordedMacroName);
    EXPECT_FALSE(std::filesystem::exists(root + "/" + std::string(kRecordedMacroName)));

    // Another file's sheet keeps the recorded macro.
    const std::string other = Script("other.bas", "Sub Main\nEnd Sub\n");
    // The file dialog is modal and has to be answered while the menu choice is still being
    // handled, so both belong to one list of steps and ChooseInEditor is not used.
    UserSteps open;
    AddMenuChoiceSteps(open, *Editor().menuBar(),
                       MenuPathTo(*Editor().menuBar(), Editor().Action(kEdFileOpen)));
    open.Then(
        "the path and Enter",
        [] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [other] {
            Type(QString::fromStdString(other));
            PressKey(Qt::Key_Return);
        });
    ASSERT_EQ(open.Run(), "");
    ASSERT_EQ(Editor().CurrentSheet()->Path(), other);
    // Opening a file in the editor does not make it the recorder's macro.
    EXPECT_EQ(TheMacroRecorder().macroName, kRecordedMacroName);
    EXPECT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
    ChooseInEditor(kEdBackToApp);
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    EXPECT_TRUE(Editor().isVisible());
    EXPECT_TRUE(boxes.empty());
}

// The File popup lists the recent files once, numbered 1.. with a
// separator; the Sheet popup lists the open sheets with their keys and the
// modified ones marked.
TEST_F(ScriptEditorTest, ThePopupsListRecentFilesAndSheets) {
    Open();
    // The editor opens with the recorder's macro file, which puts a.bas first among the recent
    // files.
    TheMacroRecorder().SetMacroFile(Script("a.bas", "Sub Main\nEnd Sub\n"));
    ChooseInFrame(kCmdMacroEditor);
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));
    const int fileFixed = 9;
    EXPECT_EQ(OpenedPopupItems("&File", fileFixed),
              (std::vector<std::string>{"-", "&1 a.bas", "-", "&Print", "P&rint Setup...", "-",
                                        "&Back To App", "E&xit"}));
    // The newest file comes first, so b.bas takes number 1 and a.bas moves to 2.
    Editor().OpenSheet(Script("b.bas", "Sub Main\nEnd Sub\n"));
    // The new sheet has no file and so stays out of the recent files; the typed letter marks it as
    // modified with " *" in the Sheet popup.
    ChooseInEditor(kEdFileNew);
    TypeText(Editor(), "x");
    const std::vector<std::string> file = OpenedPopupItems("&File", fileFixed);
    // Guards begin() + 4 in the next check.
    ASSERT_GE(file.size(), 4U);
    EXPECT_EQ(std::vector<std::string>(file.begin(), file.begin() + 4),
              (std::vector<std::string>{"-", "&1 b.bas", "&2 a.bas", "-"}));
    // The sheets stand in the order they were opened, unlike the recent files, where b.bas is now
    // first.
    EXPECT_EQ(OpenedPopupItems("&Sheet", 3),
              (std::vector<std::string>{"-", "&1 a.bas\tCtrl+1", "&2 b.bas\tCtrl+2",
                                        "&3 (untitled) *\tCtrl+3"}));
}

// The editor's Run holds at a breakpoint; a step moves on; End ends it.
// Quitting with macros running in the editor and the shared engine exits.
TEST_F(ScriptEditorTest, TheEditorRunsStepsAndQuitsWithMacrosRunning) {
    Open();
    TheMacroRecorder().SetMacroFile(Script(
        "steps.bas",
        "Sub Main\n Dim CAM As New Kelvarine.Tool\n CAM.CurrentLayer = 3\n CAM.CurrentLayer = 4\n"
        " Do\n Loop\nEnd Sub\n"));
    ChooseInFrame(kCmdMacroEditor);
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));
    CodeSheet* sheet = Editor().CurrentSheet();
    sheet->GoToLine(4);
    ChooseInEditor(kEdToggleBreak);
    EXPECT_EQ(sheet->Breaks(), std::set<int>{4});
    ChooseInEditor(kEdRun);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 3; }));
    // Held at the breakpoint: its mark and the held line's.
    ASSERT_TRUE(RunEventsUntil([sheet] { return sheet->extraSelections().size() == 2; }));
    // Gives a macro that had not really stopped the chance to go on and set layer 4, so that the
    // check after it means something.
    RunQueuedEvents();
    EXPECT_EQ(CurrentLayer(), 3);
    ChooseInEditor(kEdStepOver);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 4; }));
    ASSERT_TRUE(RunEventsUntil([sheet] { return sheet->CursorLine() == 5; }));

    // The first macro is still held in the editor. The main window's Run takes the recorder's
    // macro file, so this starts a second one beside it.
    TheMacroRecorder().SetMacroFile(Script("endless.bas", "Sub Main\n Do\n Loop\nEnd Sub\n"));
    Editor().OpenSheet(TheMacroRecorder().macroName);
    ChooseInEditor(kEdBackToApp);
    ChooseInFrame(kCmdMacroRun);
    ASSERT_TRUE(
        RunEventsUntil([] { return TheMacroRecorder().State() == MacroRecorderState::Running; }));
    EXPECT_TRUE(Editor().IsRunning());
    // Neither macro would end by itself, so Exit has to end both. The host is gone afterwards, and
    // Editor() must not be called any more.
    Exit();
    EXPECT_EQ(TheBasicHost(), nullptr);
}

// Alt+F11 opens the editor from the main window and goes back from it. Ten
// sheets list nine in the Sheet popup; a run-time error of the editor's
// macro shows its alert; Exit during a run ends the macro, then closes.
TEST_F(ScriptEditorTest, KeysSheetsAlertsAndExitDuringARun) {
    Open();
    PressKey(Frame(), Qt::Key_F11, Qt::AltModifier);
    // The editor's pointer is tested first, because the key has yet to create it.
    ASSERT_TRUE(RunEventsUntil([] {
        return TheBasicHost()->Editor() != nullptr && TheBasicHost()->Editor()->isActiveWindow();
    }));
    PressKey(Editor(), Qt::Key_F11, Qt::AltModifier);
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    EXPECT_TRUE(Editor().isVisible());
    Editor().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));

    // No recent files: no separator of theirs, also when opened again.
    const std::vector<std::string> bare = {"-", "&Print",       "P&rint Setup...",
                                           "-", "&Back To App", "E&xit"};
    // Read twice to catch items that would be added anew at each opening.
    EXPECT_EQ(OpenedPopupItems("&File", 9), bare);
    EXPECT_EQ(OpenedPopupItems("&File", 9), bare);

    for (int i = 0; i < 10; ++i) {
        PressKey(Editor(), Qt::Key_N, Qt::ControlModifier);
    }
    // Exactly ten, so opening the editor with no macro file gave it no sheet of its own.
    ASSERT_EQ(Editor().SheetCount(), 10);
    const std::vector<std::string> sheets = OpenedPopupItems("&Sheet", 3);
    // One separator and nine sheets make ten entries; the tenth sheet is left out.
    ASSERT_EQ(sheets.size(), 10U);
    EXPECT_EQ(sheets.back(), "&9 (untitled)\tCtrl+9");

    Editor().CurrentSheet()->setPlainText("Sub Main\n Dim n As Long\n n = 1 / 0\nEnd Sub\n");
    PressKey(Editor(), Qt::Key_F5);
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes, std::vector<std::string>{"Error: Division by zero: line 3"});

    // The alert can show before the run is over, so the end is awaited before another is started.
    // The editor is then made active again to receive F5.
    ASSERT_TRUE(RunEventsUntil([this] { return !Editor().IsRunning(); }));
    Editor().activateWindow();
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().isActiveWindow(); }));
    Editor().CurrentSheet()->setPlainText("Sub Main\n Do\n Loop\nEnd Sub\n");
    PressKey(Editor(), Qt::Key_F5);
    ASSERT_TRUE(RunEventsUntil([this] { return Editor().IsRunning(); }));
    // The loop cannot end by itself, so the window can close only if Exit stops the macro.
    ChooseInEditor(kEdExit);
    ASSERT_TRUE(RunEventsUntil([this] { return !Editor().isVisible(); }));
    EXPECT_FALSE(Editor().IsRunning());
}

// Edit's items on a sheet: indent and outdent the selected lines, find and
// replace through their dialogs, undo.
TEST_F(ScriptEditorTest, EditItemsChangeTheSheetAsAskedFor) {
    Open();
    ChooseInFrame(kCmdMacroEditor);
    ChooseInEditor(kEdFileNew);
    // Taken after File New, so it refers to the new sheet, which stays open to the end of the
    // test.
    CodeSheet& sheet = *Editor().CurrentSheet();
    sheet.setPlainText("a\nb\nc\n");
    const auto text = [&sheet] { return sheet.toPlainText().toStdString(); };
    // Builds the action of a step: select what the dialog's field holds, type over it and press
    // Enter. It keeps just the pointer, which is enough for the string literals passed here.
    const auto answer = [](const char* typed) {
        return [typed] {
            PressKey(Qt::Key_A, Qt::ControlModifier);
            Type(QString::fromLatin1(typed));
            PressKey(Qt::Key_Return);
        };
    };
    const auto inputShown = [] { return qobject_cast<QInputDialog*>(TopWindow()) != nullptr; };

    // The selection covers three lines and the empty one after the last line end; that empty line
    // gets no tab.
    PressKey(Editor(), Qt::Key_A, Qt::ControlModifier);
    ChooseInEditor(kEdIndent);
    EXPECT_EQ(text(), "\ta\n\tb\n\tc\n");
    ChooseInEditor(kEdOutdent);
    EXPECT_EQ(text(), "a\nb\nc\n");

    UserSteps find;
    AddMenuChoiceSteps(find, *Editor().menuBar(),
                       MenuPathTo(*Editor().menuBar(), Editor().Action(kEdFind)));
    find.Then("b and Enter", inputShown, answer("b"));
    ASSERT_EQ(find.Run(), "");
    EXPECT_EQ(sheet.textCursor().selectedText().toStdString(), "b");

    UserSteps replace;
    AddMenuChoiceSteps(replace, *Editor().menuBar(),
                       MenuPathTo(*Editor().menuBar(), Editor().Action(kEdReplace)));
    replace.Then("b and Enter", inputShown, answer("b"));
    // Replace asks twice with the same type of dialog. The label tells the second from the first,
    // which could otherwise receive the "x".
    replace.Then(
        "x and Enter",
        [] {
            auto* input = qobject_cast<QInputDialog*>(TopWindow());
            return input != nullptr && input->labelText() == QStringLiteral("Replace with:");
        },
        answer("x"));
    ASSERT_EQ(replace.Run(), "");
    EXPECT_EQ(text(), "a\nx\nc\n");
    ChooseInEditor(kEdUndo);
    EXPECT_EQ(text(), "a\nb\nc\n");
}

// The macro members from the editor's macro while the program runs none:
// MacroFileExecuting = False does nothing; StartMacroFileExecution of a
// missing file is error 25 and False.
TEST_F(ScriptEditorTest, TheMacroMembersWithNoMacroRunning) {
    Open();
    const std::string missing = root + "/missing.bas";
    // Puts the recorder in its Kept state, so the check at the end can show that the failed call
    // left it alone.
    TheMacroRecorder().SetMacroFile(Script("kept.bas", "Sub Main\nEnd Sub\n"));
    ChooseInFrame(kCmdMacroEditor);
    ChooseInEditor(kEdFileNew);
    // The result of the call is printed, so it can be read from the debug pane.
    Editor().CurrentSheet()->setPlainText(
        QString::fromStdString("Sub Main\n Dim CAM As New Kelvarine.Tool\n"
                               " CAM.MacroFileExecuting = False\n"
                               " Debug.Print CAM.StartMacroFileExecution(\"" +
                               missing + "\")\nEnd Sub\n"));
    ChooseInEditor(kEdRun);
    // The output appears before the run ends, so each is awaited in turn.
    ASSERT_TRUE(RunEventsUntil([this] { return !Editor().DebugPane().toPlainText().isEmpty(); }));
    ASSERT_TRUE(RunEventsUntil([this] { return !Editor().IsRunning(); }));
    // The value is printed after the error box, which shows that error 25 did not stop the
    // editor's macro.
    EXPECT_EQ(Editor().DebugPane().toPlainText().toStdString(), "False");
    EXPECT_EQ(boxes, std::vector<std::string>{"Error 25:\nCan't read file '" + missing + "'"});
    EXPECT_EQ(TheMacroRecorder().State(), MacroRecorderState::Kept);
    EXPECT_NE(StatusText(), "Macro aborted");
}

} // namespace
} // namespace kv
