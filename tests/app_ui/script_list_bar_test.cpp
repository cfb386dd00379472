/*
 * Drives the Scripts bar of the real main window with clicks and typed paths, and checks the list
 * order, the enabled buttons, the tooltip and what a restart brings back. Each test macro sets its
 * own layer number, so the current layer after a run tells which file was executed. The buttons
 * show the state of the list only after the enablers have been updated, which is why the helpers
 * refresh them before they look or click.
 */
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/layers/layer_sets.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"

#include <QComboBox>
#include <QToolBar>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The Scripts bar driven by clicks and the file dialog, as a user keeps a
// list of favourite macros.
class ScriptListBarTest : public ShellTest {
protected:
    // The recorder is not a member of the fixture, so what a run leaves in it would carry over
    // into the next test without this reset.
    ~ScriptListBarTest() override { TheMacroRecorder().Reset(); }

    void Open() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        Choose(kCmdBarsAllOn);
    }
    QToolBar& Bar() { return *Frame().Bars().ToolBar(BarId::kScripts); }
    QToolButton& Button(const char* name) {
        return *Bar().findChild<QToolButton*>(QString::fromLatin1(name));
    }
    QComboBox& List() { return *Bar().findChild<QComboBox*>(QStringLiteral("scriptList")); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (int i = 0; i < List().count(); ++i) {
            names.push_back(List().itemText(i).toStdString());
        }
        return names;
    }
    bool Enabled(const char* name) {
        Frame().Commands().UpdateEnablers();
        return Button(name).isEnabled();
    }
    // A button still disabled from an earlier state would swallow the click, hence the refresh
    // first; the queued events run afterwards so that the list has changed before the caller
    // looks.
    void Press(const char* name) {
        Frame().Commands().UpdateEnablers();
        ClickOn(Button(name));
        RunQueuedEvents();
    }
    // The add button, the path typed into its file dialog and Enter.
    void AddScript(const std::string& path) {
        UserSteps steps;
        steps.Then(
            "the add button", [] { return true; }, [this] { ClickOn(Button("scriptAdd")); });
        // Typing has to wait for the file dialog, or the path would go to whatever window has the
        // keyboard.
        steps.Then(
            "the path and Enter", [] { return ShownFileDialog() != nullptr; },
            [path] {
                Type(QString::fromStdString(path));
                PressKey(Qt::Key_Return);
            });
        ASSERT_EQ(steps.Run(), "") << path;
    }
    std::string Script(const std::string& folder, const std::string& name, int layer) {
        std::filesystem::create_directories(root + "/" + folder);
        const std::string path = root + "/" + folder + "/" + name;
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // when the path is returned.
        std::ofstream(path)
            << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n\tCAM.CurrentLayer = " << layer
            << "\r\nEnd Sub\r\n";
        return path;
    }
};

TEST_F(ScriptListBarTest, AUserKeepsOrdersAndRunsFavouriteMacros) {
    Open();
    EXPECT_EQ(List().toolTip().toStdString(), "No script is selected");
    EXPECT_FALSE(Enabled("scriptRun"));
    const std::string three = Script("a", "three.bas", 3);
    AddScript(Script("a", "one.bas", 1));
    AddScript(Script("a", "two.bas", 2));
    AddScript(three);
    // A new script goes in at the top, so adding one, two and three gives three, two, one.
    EXPECT_EQ(Names(), (std::vector<std::string>{"three.bas", "two.bas", "one.bas"}));
    EXPECT_EQ(List().currentIndex(), 0) << "the new one selected";
    EXPECT_EQ(List().toolTip().toStdString(), three);
    EXPECT_FALSE(Enabled("scriptUp"));
    EXPECT_TRUE(Enabled("scriptDown"));

    // The same name from another folder is refused, another case is not.
    AddScript(Script("b", "two.bas", 5));
    EXPECT_EQ(boxes, std::vector<std::string>{"There is already a script with the name two.bas"});
    AddScript(Script("b", "TWO.bas", 6));
    EXPECT_EQ(Names(), (std::vector<std::string>{"TWO.bas", "three.bas", "two.bas", "one.bas"}));

    // Row 2 is two.bas; going up it changes places with three.bas, and the selection follows it to
    // row 1.
    List().setCurrentIndex(2);
    Press("scriptUp");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TWO.bas", "two.bas", "three.bas", "one.bas"}));
    EXPECT_EQ(List().currentIndex(), 1);
    List().setCurrentIndex(3);
    EXPECT_FALSE(Enabled("scriptDown")) << "the last cannot go down";
    Press("scriptRemove");
    EXPECT_EQ(List().currentIndex(), -1) << "the last removed, nothing selected";
    EXPECT_FALSE(Enabled("scriptRemove"));
    // Row 1 is two.bas; once it is gone three.bas takes row 1 and stays selected, which makes it
    // the script run below.
    List().setCurrentIndex(1);
    Press("scriptRemove");
    EXPECT_EQ(Names(), (std::vector<std::string>{"TWO.bas", "three.bas"}));
    EXPECT_EQ(List().currentIndex(), 1) << "the next one moved into its place";

    // Run loads and runs the selected file.
    LayerPickerService().MakeLayerCurrent(9);
    Press("scriptRun");
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 3; }));
    // The layer changes while the macro may still be running, so host and recorder must both have
    // finished before the name is read and the program closed.
    ASSERT_TRUE(RunEventsUntil([] {
        return !TheBasicHost()->IsMacroActive() &&
               TheMacroRecorder().State() != MacroRecorderState::Running;
    }));
    EXPECT_EQ(TheMacroRecorder().macroName, three);

    // The list comes back in its order.
    Exit();
    Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"TWO.bas", "three.bas"}));
    // The order is kept but not the selection: row 1 was selected before the restart, row 0 is
    // now.
    EXPECT_EQ(List().currentIndex(), 0);
}

} // namespace

} // namespace kv
