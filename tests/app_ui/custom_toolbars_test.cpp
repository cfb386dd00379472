/*
 * Drives the two bars that a user fills with buttons of their own, one for menu commands and one
 * for macro files, through clicks, keys, menus and dropped files. An action may open a menu, then
 * a dialog, so the helpers queue steps that each wait for the window they need. The buttons are
 * kept in the registry: a test either writes them before Open, which starts the program, or uses
 * Exit and Open to see that they were kept. The helpers count buttons from 0, while the stored
 * values, the menu texts and the messages count from 1. What the program reports is collected in
 * boxes.
 */
#include "app/frame/custom_button_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_commands.hpp"
#include "app/ui/bars/command_tool_bar.hpp"
#include "app/ui/bars/script_tool_bar.hpp"
#include "app/ui/controls/layer_picker_services.hpp"
#include "board/layers/layer_sets.hpp"
#include "foundation/files/paths.hpp"
#include "foundation/files/program_folders.hpp"
#include "foundation/files/registry.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/tool_control.hpp"
#include "view/ui/display_option_dialogs.hpp"

#include <QAction>
#include <QDropEvent>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Each bar's buttons have consecutive command ids, so button index n is the first id plus n.
constexpr int kFirstScriptButton = kCmdScriptButtonFirst;
constexpr int kFirstCommandButton = kCmdCommandButtonFirst;

// The two bars of the user's own buttons, driven with the mouse and keys.
class CustomToolbarsTest : public ShellTest {
protected:
    // The loaded macro belongs to the program-wide recorder and would carry over into the next
    // test.
    ~CustomToolbarsTest() override { TheMacroRecorder().Reset(); }

    // Called at the start of a test and again after Exit for a second run. Anything a test stores
    // for the program to find has to be written before it.
    void Open() {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // Gives the rows room before all bars are switched on, though a row may still overflow.
        Frame().showMaximized();
        Choose(kCmdBarsAllOn);
    }
    QToolBar& Bar(BarId id) { return *Frame().Bars().ToolBar(id); }
    // Goes from the index to the command and from there to the widget the bar made for it. The
    // result is null if the bar does not hold the command, so tests check it before using a new
    // button. Pointers should be fetched anew after the bar has changed.
    QToolButton* Button(BarId id, int index) {
        const int first = id == BarId::kFavorites ? kFirstCommandButton : kFirstScriptButton;
        return qobject_cast<QToolButton*>(
            Bar(id).widgetForAction(Frame().Commands().Find(first + index)));
    }
    // The button as a user reaches it, behind the bar's extension button
    // when the row is full.
    void Press(BarId id, int index) {
        // Brings the enabled states up to date first, since a click on a disabled button does
        // nothing.
        Frame().Commands().UpdateEnablers();
        const int first = id == BarId::kFavorites ? kFirstCommandButton : kFirstScriptButton;
        QWidget* button = ToolBarButton(id, first + index);
        ASSERT_NE(button, nullptr);
        ClickOn(*button);
        RunQueuedEvents();
    }
    // The right click on the bar at the point, its menu's texts and the item
    // chosen, then `then`'s steps.
    std::vector<std::string> ChooseInBarMenu(BarId id, QPoint at, const std::string& item,
                                             const std::function<void(UserSteps&)>& then = {}) {
        // Filled while the steps run and returned whole, so a test can check what the menu offered
        // as well as what was chosen.
        std::vector<std::string> texts;
        UserSteps steps;
        steps.Then(
            // The bar takes clicks again once the update pass after a
            // macro run has enabled it.
            "the right click", [this, id] { return TopWindow() == nullptr && Bar(id).isEnabled(); },
            [this, id, at] {
                // The point is given in the bar's coordinates and mapped to the main window, which
                // receives the click.
                QTest::mouseClick(Frame().windowHandle(), Qt::RightButton, {},
                                  Bar(id).mapTo(&Frame(), at));
            });
        steps.Then(
            "the item " + item, [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
            [&texts, item] {
                auto* menu = qobject_cast<QMenu*>(TopWindow());
                QAction* chosen = nullptr;
                for (QAction* action : menu->actions()) {
                    // Records all texts, also those after the match, so the loop does not stop
                    // early.
                    texts.push_back(action->text().toStdString());
                    chosen = action->text().toStdString() == item ? action : chosen;
                }
                // With no entry of that exact text the menu is closed, as an open one would hold
                // up whatever follows.
                if (chosen == nullptr) {
                    menu->close();
                    return;
                }
                Click(*menu, menu->actionGeometry(chosen).center());
            });
        // Steps for the windows that the chosen item opens. They have to be queued before Run,
        // because the click may not return until such a window is closed.
        if (then) {
            then(steps);
        }
        EXPECT_EQ(steps.Run(), "") << item;
        RunQueuedEvents();
        return texts;
    }
    // A button's geometry is relative to its bar, which is the coordinate system ChooseInBarMenu
    // expects.
    QPoint OnButton(BarId id, int index) { return Button(id, index)->geometry().center(); }
    // Writes a macro whose one effect is to set the current layer, so a test can tell from the
    // layer which macro ran. Returns the full path.
    std::string Macro(const std::string& name, int layer) {
        const std::string path = root + "/m/" + name;
        std::filesystem::create_directories(root + "/m");
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement.
        std::ofstream(path)
            << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n\tCAM.CurrentLayer = " << layer
            << "\r\nEnd Sub\r\n";
        return path;
    }
    // Makes a plain square picture of the given side, in BMP format whatever the file name says,
    // and creates the folder first if needed.
    static void Image(const std::string& path, int size) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
    }
    // Sends the events of one drag in the order Qt needs them: enter, move, drop. A drop without
    // an accepted enter would not reach the bar. sendEvent returns after delivery, so the mime
    // data on the stack lives long enough.
    void Drop(BarId id, const std::vector<std::string>& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& path : paths) {
            urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        }
        data.setUrls(urls);
        // The middle of the bar, in main window coordinates, because the events go to the main
        // window's handle.
        const QPointF at = Bar(id).mapTo(&Frame(), Bar(id).rect().center());
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Frame().windowHandle(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Frame().windowHandle(), &move);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Frame().windowHandle(), &drop);
        RunQueuedEvents();
    }
    // Waits for both the host and the recorder, since either may still count the macro as running
    // when the other has finished.
    void WaitForMacroEnd() {
        ASSERT_TRUE(RunEventsUntil([] {
            return !TheBasicHost()->IsMacroActive() &&
                   TheMacroRecorder().State() != MacroRecorderState::Running;
        }));
    }
    // Restore Milestone is offered once a milestone exists.
    bool MilestoneSaved() {
        return RunEventsUntil([this] {
            // The enabled state is refreshed by the update pass, so the pass runs at each look;
            // otherwise the wait could go on with an old state.
            Frame().Commands().UpdateEnablers();
            return Frame().Commands().Find(kCmdRestoreMilestone)->isEnabled();
        });
    }
    // Ends in a slash, because file names are appended to it directly.
    static std::string BitmapFolder() { return JoinPath({GetAppDataFolder(), "Bitmaps"}) + "/"; }
    // Set through registryRootOf, which reads no member and so can be called while the fixture is
    // still being constructed.
    const std::string favourites = registryRootOf("CustomBar2");
    // The tests write and look up the buttons under this key, so it has to match the program's own
    // key letter for letter. CustomBar1 is the macro bar, CustomBar2 the favourites bar.
    std::string registryRootOf(const char* bar) const {
        return "Software/Brisvel/Kelvarine/Persistance/" + std::string(bar);
    }
};

// The default button opens the view settings by click and by Alt+1; a menu
// item picked by keyboard in the picker becomes the second button and runs
// its command.
TEST_F(CustomToolbarsTest, TheFavoritesBarRunsPickedMenuItems) {
    Open();
    ASSERT_NE(Button(BarId::kFavorites, 0), nullptr);
    EXPECT_EQ(Button(BarId::kFavorites, 0)->toolTip().toStdString(),
              "Visibility and display settings (Alt+1)");
    for (const bool byKey : {false, true}) {
        UserSteps steps;
        // The press is a step of its own, so that the next step can deal with the dialog while the
        // press is still being handled.
        steps.Then(
            "the button", [] { return true; },
            [this, byKey] {
                if (byKey) {
                    // The dialog of the first round took the activation, and a shortcut works in
                    // the active window alone.
                    Frame().activateWindow();
                    RunEventsUntil([this] { return Frame().isActiveWindow(); });
                    // Qt does not fire the shortcut of a disabled action, so the states are
                    // refreshed before the key.
                    Frame().Commands().UpdateEnablers();
                    QTest::keyClick(Frame().windowHandle(), Qt::Key_1, Qt::AltModifier);
                } else {
                    Press(BarId::kFavorites, 0);
                }
            });
        steps.Then(
            "the settings dialog",
            [] { return dynamic_cast<view::CVisibilityDlg*>(TopWindow()) != nullptr; },
            [] { qobject_cast<QDialog*>(TopWindow())->reject(); });
        EXPECT_EQ(steps.Run(), "") << (byKey ? "Alt+1" : "the click");
    }
    EXPECT_TRUE(boxes.empty());

    // Restore is off at this point, so finding it on later shows that the new button really saved
    // a milestone.
    EXPECT_FALSE(Frame().Commands().Find(kCmdRestoreMilestone)->isEnabled());
    // The picker cancelled: nothing added.
    ChooseInBarMenu(
        BarId::kFavorites, OnButton(BarId::kFavorites, 0), "Add A New Button",
        [](UserSteps& steps) {
            steps.Then(
                "the picker",
                [] { return TopWindow() && TopWindow()->windowTitle() == "Pick a menu item"; },
                [] { PressKey(Qt::Key_Escape); });
        });
    // The default button is still the only one on the bar.
    EXPECT_EQ(Bar(BarId::kFavorites).actions().size(), 1);
    EXPECT_TRUE(boxes.empty());
    const std::vector<std::string> offered = ChooseInBarMenu(
        BarId::kFavorites, OnButton(BarId::kFavorites, 0), "Add A New Button",
        [](UserSteps& steps) {
            steps.Then(
                "the picker",
                [] { return TopWindow() && TopWindow()->windowTitle() == "Pick a menu item"; },
                [] {
                    // The typed name finds the item and Enter picks it; the message below shows
                    // the whole path that is stored.
                    Type(QStringLiteral("Save Milestone"));
                    PressKey(Qt::Key_Return);
                });
        });
    // Read while there was one button, so the entries name #1.
    EXPECT_EQ(offered,
              (std::vector<std::string>{"Info", "Add A New Button", "Change Button #1",
                                        "Change Text #1", "Change Image #1", "Close the toolbar"}))
        << "one button: no Remove entry";
    EXPECT_EQ(boxes, std::vector<std::string>{"Added button #2:\n\"File | Save Milestone\""});
    ASSERT_NE(Button(BarId::kFavorites, 1), nullptr);
    EXPECT_EQ(Button(BarId::kFavorites, 1)->toolTip().toStdString(), "Save Milestone (Alt+2)");
    Press(BarId::kFavorites, 1);
    ASSERT_TRUE(MilestoneSaved());

    // Kept for the next run.
    Exit();
    Open();
    ASSERT_NE(Button(BarId::kFavorites, 1), nullptr);
    // Without an image the button shows its number, counted from 1.
    EXPECT_EQ(Button(BarId::kFavorites, 1)->text().toStdString(), "2");
}

// Paths as a user's store may hold them: written another way, naming a
// popup, naming an item that was renamed; images by the whole path, one of
// them too large; the tenth button has no key.
TEST_F(CustomToolbarsTest, StoredMenuPathsRunShowImagesAndTips) {
    // The checks below use the positions in this list. Indexes 3 and 5 get images, 3 and 4 differ
    // in their first part alone, and 8 and 9 lie on either side of the last button with a key.
    const std::vector<std::string> actions{"file | save MILESTONE...",
                                           "View | Grid",
                                           "File | Save The Milestone",
                                           "A | ../x",
                                           "B | ../x",
                                           "Edit | Undo",
                                           "Edit | Redo",
                                           "View | Zoom In",
                                           "View | Zoom Out",
                                           "File | New"};
    // Has to equal the number of entries written below, and both have to be in place before Open
    // reads them.
    RegWriteDword(HKEY_CURRENT_USER, favourites, "NumButtons", 10);
    for (std::size_t i = 0; i < actions.size(); ++i) {
        // The value names run from "1" to "10", one more than the index.
        RegWriteString(HKEY_CURRENT_USER, favourites, std::to_string(i + 1), actions[i].c_str());
    }
    // 26 pixels is the largest side accepted, so this image is shown and the one of 27 pixels is
    // not.
    Image(CommandButtonBitmapPath(BitmapFolder(), actions[3], 3), 26);
    Image(CommandButtonBitmapPath(BitmapFolder(), actions[5], 5), 27);
    Open();
    // The slash is dropped from the name: "A | ../x" becomes "A | ..x.bmp", which cannot lead out
    // of the folder.
    EXPECT_TRUE(std::filesystem::exists(BitmapFolder() + "A | ..x.bmp")) << "inside the folder";
    EXPECT_FALSE(Button(BarId::kFavorites, 3)->icon().isNull()) << "its own image";
    EXPECT_EQ(Button(BarId::kFavorites, 3)->size(), QSize(50, 32));
    // The image belongs to the whole path, so "B | ../x" does not pick up the image of "A | ../x".
    EXPECT_TRUE(Button(BarId::kFavorites, 4)->icon().isNull()) << "the same last name, no image";
    EXPECT_EQ(Button(BarId::kFavorites, 4)->text().toStdString(), "5");
    EXPECT_TRUE(Button(BarId::kFavorites, 5)->icon().isNull()) << "27 pixels: the text";
    // Index 8 is the ninth button, with Alt+9; the tenth shows its name without a key.
    EXPECT_EQ(Button(BarId::kFavorites, 8)->toolTip().toStdString(), "Zoom Out (Alt+9)");
    EXPECT_EQ(Button(BarId::kFavorites, 9)->toolTip().toStdString(), "New");

    // "file | save MILESTONE..." still finds the Save Milestone item.
    Press(BarId::kFavorites, 0);
    ASSERT_TRUE(MilestoneSaved()) << "case, dots and '&' do not matter";

    // The stored path names a submenu, so the button opens it as a popup. The step after the press
    // checks it and closes it.
    UserSteps popup;
    popup.Then(
        "the button", [] { return true; }, [this] { Press(BarId::kFavorites, 1); });
    popup.Then(
        "the Grid popup",
        [] {
            // The title is compared without its mnemonic marks.
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr && menu->title().remove('&') == "Grid";
        },
        [] { QApplication::activePopupWidget()->close(); });
    EXPECT_EQ(popup.Run(), "");

    Press(BarId::kFavorites, 2);
    // The whole list is compared, so the two buttons pressed before reported nothing.
    EXPECT_EQ(boxes, std::vector<std::string>{"Cannot execute:\n\"File | Save The Milestone\""});
}

// Dropped files become buttons with one report; a button's macro runs while
// the macro loaded before stays the one Macro > Run runs; Change Text takes
// the image beside that macro away only; Remove All brings the demo back.
TEST_F(CustomToolbarsTest, TheScriptBarRunsDroppedMacros) {
    // A run without any changes comes first, as a baseline for the registry check.
    Open();
    Exit();
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, registryRootOf("CustomBar1")))
        << "nothing customised, nothing written";
    Open();
    EXPECT_EQ(Button(BarId::kCustomScripts, 0)->toolTip().toStdString(), "demo");
    const std::string one = Macro("one.bas", 1);
    const std::string two = Macro("two.bas", 2);
    const std::string notes = root + "/m/notes.txt";
    std::ofstream(notes) << "notes\n";
    Image(root + "/m/one.bmp", 16);
    Image(root + "/m/two.bmp", 16);
    // The text file is refused and the macros are added in drop order, so two.bas becomes button
    // #2 (index 1) and one.bas button #3 (index 2). The report is a single message with one line
    // for each file.
    Drop(BarId::kCustomScripts, {notes, two, one});
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.back(),
              notes + ": Not a '.bas' file\n" + two + ": Added\n" + one + ": Added\n");
    // Differs from one.bas in letter case alone and is recognised as the macro of button #3.
    Drop(BarId::kCustomScripts, {root + "/m/ONE.bas"});
    EXPECT_EQ(boxes.back(), root + "/m/ONE.bas: Is already mapped to button #3\n");
    ASSERT_NE(Button(BarId::kCustomScripts, 2), nullptr);
    EXPECT_FALSE(Button(BarId::kCustomScripts, 2)->icon().isNull()) << "the image beside it";

    // One loaded, two pressed: two runs, one stays loaded.
    ASSERT_EQ(ChooseCommand(kCmdMacroLoad,
                            [one](UserSteps& steps) {
                                steps.Then(
                                    "the path", [] { return ShownFileDialog() != nullptr; },
                                    [one] {
                                        Type(QString::fromStdString(one));
                                        PressKey(Qt::Key_Return);
                                    });
                            }),
              "");
    // Neither macro sets layer 9, so a change to 2 or 1 below has to come from the run being
    // checked.
    LayerPickerService().MakeLayerCurrent(9);
    // Index 1 is two.bas, which sets layer 2.
    Press(BarId::kCustomScripts, 1);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 2; }));
    WaitForMacroEnd();
    // The button's run has not replaced the loaded macro, so Macro > Run sets layer 1 next.
    EXPECT_EQ(TheMacroRecorder().macroName, one);
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return CurrentLayer() == 1; }));
    WaitForMacroEnd();

    ChooseInBarMenu(BarId::kCustomScripts, OnButton(BarId::kCustomScripts, 1), "Change Text #2",
                    [](UserSteps& steps) {
                        steps.Then(
                            "the text", [] { return dynamic_cast<CTextDialog*>(TopWindow()); },
                            [] {
                                // Selects the text already in the dialog, so that "Two" replaces
                                // it.
                                PressKey(Qt::Key_A, Qt::ControlModifier);
                                Type(QStringLiteral("Two"));
                                PressKey(Qt::Key_Return);
                            });
                    });
    // A button with an image shows that instead of its text, so the image has to go for the new
    // text to appear.
    EXPECT_FALSE(std::filesystem::exists(root + "/m/two.bmp"));
    EXPECT_TRUE(std::filesystem::exists(root + "/m/one.bmp")) << "the other macro's image kept";
    EXPECT_EQ(Button(BarId::kCustomScripts, 1)->text().toStdString(), "Two");

    ChooseInBarMenu(BarId::kCustomScripts, OnButton(BarId::kCustomScripts, 0), "Info");
    CShowTextDialog* info = nullptr;
    // Info opens a window that stays open after the steps have ended, so it is looked up here and
    // closed below.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        info = info != nullptr ? info : dynamic_cast<CShowTextDialog*>(window);
    }
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->windowTitle().toStdString(), "Custom Toolbar");
    EXPECT_NE(info->TextEdit().toPlainText().toStdString().find("Button 2: " + two + "\n"),
              std::string::npos);
    info->close();

    // Kept for the next run, then all removed: the demo comes back.
    Exit();
    Open();
    ASSERT_NE(Button(BarId::kCustomScripts, 2), nullptr);
    EXPECT_EQ(Button(BarId::kCustomScripts, 1)->text().toStdString(), "Two");
    ChooseInBarMenu(BarId::kCustomScripts, OnButton(BarId::kCustomScripts, 2), "Remove All");
    // The bar is not left empty: the one action is the demo button.
    EXPECT_EQ(Bar(BarId::kCustomScripts).actions().size(), 1);
    EXPECT_EQ(Button(BarId::kCustomScripts, 0)->toolTip().toStdString(), "demo");
}

// While a button's macro runs the bar is disabled and hovering says
// nothing; afterwards the hint is back.
TEST_F(CustomToolbarsTest, TheScriptBarRestsWhileAMacroRuns) {
    // WaitForClick keeps this macro running until the test ends it, which leaves time to look at
    // the bar.
    const std::string wait = root + "/wait.bas";
    std::ofstream(wait) << "Sub Main\r\n\tDim CAM As New Kelvarine.Tool\r\n"
                           "\tCAM.WaitForClick(\"Pick a point\")\r\nEnd Sub\r\n";
    // Stored before Open, so that the macro is the bar's first button from the start.
    RegWriteDword(HKEY_CURRENT_USER, registryRootOf("CustomBar1"), "NumButtons", 1);
    RegWriteString(HKEY_CURRENT_USER, registryRootOf("CustomBar1"), "1", wait.c_str());
    Open();
    // The first move takes the pointer to the corner of the window, so that the second one enters
    // the button afresh and can bring up the hint.
    const auto hover = [this] {
        QTest::mouseMove(Frame().windowHandle(), Bar(BarId::kCustomScripts).rect().topLeft());
        QTest::mouseMove(Frame().windowHandle(),
                         Button(BarId::kCustomScripts, 0)->mapTo(&Frame(), QPoint(5, 5)));
        RunQueuedEvents();
    };
    Press(BarId::kCustomScripts, 0);
    // Once the macro waits for its point it is certain to be running.
    ASSERT_TRUE(RunEventsUntil([] { return view::IsWaitingForPoint(); }));
    // The bar is switched off, and later on again, in the update pass, so the test runs one before
    // each check.
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Bar(BarId::kCustomScripts).isEnabled());
    hover();
    EXPECT_NE(Pane(0), "Right click to customize toolbar");

    // Escape ends the wait for a point and with it the macro.
    QTest::keyClick(Frame().windowHandle(), Qt::Key_Escape);
    WaitForMacroEnd();
    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Bar(BarId::kCustomScripts).isEnabled());
    hover();
    EXPECT_EQ(Pane(0), "Right click to customize toolbar");
}

// Change Image refuses the button's own file and images it cannot take,
// with nothing changed, and shows one it can.
TEST_F(CustomToolbarsTest, ChangeImageTakesOnlySmallBitmaps) {
    Open();
    // Where the program keeps the image of the default button; it appears when an image has been
    // taken over.
    const std::string own = CommandButtonBitmapPath(BitmapFolder(), kDefaultCommandAction, 0);
    const std::string large = root + "/large.bmp";
    const std::string small = root + "/small.png";
    // One pixel over the limit of 26.
    Image(large, 27);
    // Neither square nor in BMP format, but within 26 by 26, so it is accepted.
    QImage png(20, 12, QImage::Format_RGB32);
    png.fill(Qt::red);
    ASSERT_TRUE(png.save(QString::fromStdString(small), "PNG"));
    ASSERT_FALSE(std::filesystem::exists(own)) << "the button shows its text";
    // Runs Change Image on the first button and types the path into the file dialog. The outcome
    // is seen in boxes and in the folder.
    const auto pick = [this](const std::string& path) {
        ChooseInBarMenu(BarId::kFavorites, OnButton(BarId::kFavorites, 0), "Change Image #1",
                        [path](UserSteps& steps) {
                            steps.Then(
                                "the path", [] { return ShownFileDialog() != nullptr; },
                                [path] {
                                    Type(QString::fromStdString(path));
                                    PressKey(Qt::Key_Return);
                                });
                        });
    };
    pick(large);
    ASSERT_EQ(boxes.size(), 1U);
    // Compares the text up to the second line break, so whatever the message adds after its first
    // two lines is left open.
    EXPECT_EQ(boxes.back().substr(0, boxes.back().find('\n', boxes.back().find('\n') + 1)),
              "\"" + large +
                  "\" is not a valid bitmap file.\nLargest supported bitmap is 26 by 26 pixels.");
    // A refused image leaves no file behind.
    EXPECT_FALSE(std::filesystem::exists(own));

    pick(small);
    // Still the one message from before: taking over an image is not reported.
    EXPECT_EQ(boxes.size(), 1U);
    ASSERT_TRUE(std::filesystem::exists(own)) << "copied in";
    EXPECT_FALSE(Button(BarId::kFavorites, 0)->icon().isNull());
    EXPECT_EQ(Button(BarId::kFavorites, 0)->size(), QSize(50, 32));

    // The source and the destination would be the same file here, so the pick is refused with a
    // message.
    pick(own);
    EXPECT_EQ(boxes.back(), "This bitmap is already mapped to the button");
}

// A right click off the buttons (on the bar's handle) still offers a new
// button, from a dialog with no file; Remove Button asks, then removes.
TEST_F(CustomToolbarsTest, ButtonsComeAndGoFromTheBarsMenu) {
    Open();
    const std::string one = Macro("one.bas", 1);
    // Two pixels in from the left edge at half height is on the handle, not on a button.
    const std::vector<std::string> offered =
        ChooseInBarMenu(BarId::kCustomScripts, QPoint(2, Bar(BarId::kCustomScripts).height() / 2),
                        "Add A New Button", [one](UserSteps& steps) {
                            steps.Then(
                                "the path", [] { return ShownFileDialog() != nullptr; },
                                [one] {
                                    EXPECT_EQ(ShownFileDialog()->windowTitle(), "Add To Toolbar");
                                    Type(QString::fromStdString(one));
                                    PressKey(Qt::Key_Return);
                                });
                        });
    // The entries for a single button, such as Change Text, are missing because the click hit
    // none.
    EXPECT_EQ(offered, (std::vector<std::string>{"Info", "Add A New Button", "Close the toolbar"}));
    EXPECT_EQ(boxes, std::vector<std::string>{"Added button #2:\n\"" + one + "\""});
    ASSERT_NE(Button(BarId::kCustomScripts, 1), nullptr);

    // With two buttons on the bar the menu does offer the Remove entry.
    ChooseInBarMenu(BarId::kCustomScripts, OnButton(BarId::kCustomScripts, 0), "Remove Button #1");
    // The message names the macro by its full path, which depends on the machine, so its start and
    // its end are checked separately.
    EXPECT_EQ(boxes.back().substr(0, 8), "Remove \"");
    EXPECT_NE(boxes.back().find("demo.bas\"?"), std::string::npos) << boxes.back();
    EXPECT_EQ(Bar(BarId::kCustomScripts).actions().size(), 1);
    // The remaining button has moved up from index 1 to index 0.
    EXPECT_EQ(Button(BarId::kCustomScripts, 0)->toolTip().toStdString(), "one");
}

} // namespace

} // namespace kv
