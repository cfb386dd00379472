/*
 * Drives the colour commands for layers through the running main window: the tests choose menu
 * items, answer the dialogs with real keys and clicks, then compare the layer table, the settings,
 * the written files or the message boxes. The fixture starts the program for each test and
 * afterwards puts back the current folder, the settings and the palette, which the whole process
 * shares. Dialogs run modally, so what answers them is queued as steps before the command is
 * chosen; the helpers build those steps and the tests combine them.
 */
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_fixture.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/layers_context_menu.hpp"
#include "app/ui/bars/layers_list_box.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/colours/type_color_map.hpp"
#include "layers/dcodes/dcode_editor_services.hpp"
#include "layers/dcodes/shape_parameters.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "layers/ui/dcode_editor_windows.hpp"
#include "layers/ui/layer_colour_commands.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "view/colours/layer_colors.hpp"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QMenu>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayerColourCommandsTest : public ShellTest {
protected:
    LayerColourCommandsTest() {
        // Static, so the commands are installed a single time however many tests construct the
        // fixture; the comma expression only supplies a value for the flag.
        static const bool installed = (InstallLayerColourCommands(), true);
        (void)installed;
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        // Keys go to the active window, so a test may not begin before the window manager has
        // activated the main window.
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~LayerColourCommandsTest() override {
        QDir::setCurrent(savedFolder_);
        CamSettings() = savedSettings_;
        view::CurrentPalette() = savedPalette_;
    }

    // Runs the enablers first, because the action otherwise still shows the state of their last
    // run. The id has to be one that Find knows.
    bool Enabled(int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isEnabled();
    }
    // Escape in the modal dialog of the type once it shows.
    template <typename T>
    static std::function<void(UserSteps&)> Dismissed(std::string* title) {
        // Only the pointer is captured, so the caller's string has to live until the steps have
        // run. The title is read before Escape, while the dialog is still there.
        return [title](UserSteps& steps) {
            steps.Then(
                "the dialog", [] { return dynamic_cast<T*>(TopWindow()) != nullptr; },
                [title] {
                    *title = TopWindow()->windowTitle().toStdString();
                    PressKey(Qt::Key_Escape);
                });
        };
    }

    // The item's file dialog answered with the path typed and Enter; with a
    // folder, the folder typed and Enter first, then the name.
    std::string ChooseWithFile(int id, const std::string& path, const std::string& name = {}) {
        // Path and name are captured by value, as the steps run later, inside the dialog's own
        // event loop.
        return ChooseCommand(id, [path, name](UserSteps& steps) {
            steps.Then(
                "the file dialog", [] { return ShownFileDialog() != nullptr; },
                [path] {
                    Type(QString::fromStdString(path));
                    PressKey(Qt::Key_Return);
                });
            if (!name.empty()) {
                // Waits until the dialog shows the new folder; a name typed earlier would be
                // looked up in the folder it opened on.
                steps.Then(
                    "the folder",
                    [path] {
                        return ShownFileDialog() != nullptr &&
                               ShownFileDialog()->directory() == QDir(QString::fromStdString(path));
                    },
                    [name] {
                        Type(QString::fromStdString(name));
                        PressKey(Qt::Key_Return);
                    });
            }
            steps.Then("the file dialog closed", [] { return ShownFileDialog() == nullptr; }, {});
        });
    }
    // Binary mode keeps the CR of the line ends, so a test that compares the text with LF lines
    // strips it first.
    static std::string FileText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    // These initialisers run before the constructor's body and so hold the state from before
    // Start; the destructor writes it back.
    QString savedFolder_ = QDir::currentPath();
    CAM_SETTINGS savedSettings_ = CamSettings();
    PALETTE savedPalette_ = view::CurrentPalette();
};

// Each colour-setup item is greyed while the colours already equal the setup
// it would give.
TEST_F(LayerColourCommandsTest, ColourSetupItemsGreyWhileTheColoursMatchTheirSetup) {
    // The remainder plus one yields another colour within 1 to 15: 7 becomes 8 and 15 wraps to 1.
    // Without such a difference the save item could be greyed already.
    WritableLayerDesc(1).color = static_cast<std::uint8_t>(LayerDesc(1).color % 15 + 1);
    EXPECT_EQ(ChooseCommand(kCmdSaveColorsAsDefault), "");
    EXPECT_FALSE(Enabled(kCmdSaveColorsAsDefault));
    EXPECT_FALSE(Enabled(kCmdSetColorsToDefault));

    const std::uint8_t saved = LayerDesc(1).color;
    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    EXPECT_TRUE(Enabled(kCmdSaveColorsAsDefault));
    EXPECT_EQ(ChooseCommand(kCmdSetColorsToDefault), "");
    EXPECT_EQ(LayerDesc(1).color, saved);
    EXPECT_FALSE(Enabled(kCmdSetColorsToDefault));

    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    ASSERT_TRUE(Enabled(kCmdRestoreFactoryColors));
    EXPECT_EQ(ChooseCommand(kCmdRestoreFactoryColors), "");
    // All three being off also shows that the factory command leaves the saved default equal to
    // the factory colours; a default that still differed would keep the first two items enabled.
    for (const int id :
         {kCmdSaveColorsAsDefault, kCmdSetColorsToDefault, kCmdRestoreFactoryColors}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(LayerColourCommandsTest, TheColourDialogOpensOnTheCurrentLayer) {
    std::string title;
    SetCurrentLayer(3);
    EXPECT_EQ(ChooseCommand(kCmdChangeCurrentLayerColor, Dismissed<CLayerColor>(&title)), "");
    EXPECT_EQ(title, "Set Layer 3 Color");
}

// The Layers bar's Color item opens the colour dialog of its line's layer
// once the layers library installed it.
TEST_F(LayerColourCommandsTest, TheLayersBarColourItemOpensThatLayersDialog) {
    InstallLayersUiServices();
    Frame().Bars().Bar(BarId::kLayers)->show();
    auto* list = Frame().Bars().Dock(BarId::kLayers)->findChild<CLayersListBox*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(RunEventsUntil([list] { return list->isVisible(); }));
    // Rows count from zero, so row 2 is layer 3, the number expected in the title.
    const QRect line = list->visualRect(list->model()->index(2, 0));
    std::string title;
    UserSteps steps;
    // The right click, the menu item and the dialog belong to one run, because the menu and the
    // dialog each block in an event loop of their own. Dismissed appends the last step, which
    // reads the title and presses Escape.
    steps
        .Then(
            "the right click", [] { return TopWindow() == nullptr; },
            [&] {
                // Sent to the main window at mapped coordinates, so Qt finds the widget under the
                // point as it does for a real click.
                QTest::mouseClick(Frame().windowHandle(), Qt::RightButton, {},
                                  list->viewport()->mapTo(&Frame(), line.center()));
            })
        .Then(
            "the menu", [] { return qobject_cast<QMenu*>(TopWindow()) != nullptr; },
            [] {
                auto* menu = qobject_cast<QMenu*>(TopWindow());
                for (QAction* action : menu->actions()) {
                    if (action->text() == "&Color...") {
                        Click(*menu, menu->actionGeometry(action).center());
                    }
                }
            });
    Dismissed<CLayerColor> (&title)(steps);
    EXPECT_EQ(steps.Run(), "");
    // These hooks are shared by the process; clearing them keeps later tests from finding the
    // services installed at the start of this one.
    TheLayerMenuDialogs() = {};
    SetShapeDialogs(nullptr);
    SetDCodeEditorServices(nullptr);
    EXPECT_EQ(title, "Set Layer 3 Color");
}

TEST_F(LayerColourCommandsTest, TheCustomPropertiesWaitForASelection) {
    std::string title;
    EXPECT_FALSE(Enabled(kCmdSelectionCustomProperties));
    // An element added to the selected bank is what counts as a selection here; nothing is picked
    // with the mouse.
    OpenRegion({kSelectedBank, 2, 1}, kRegionKind, 0);
    AddRegionElement(NewSquareGroup({0, 0}, 1000));
    ASSERT_TRUE(Enabled(kCmdSelectionCustomProperties));
    EXPECT_EQ(ChooseCommand(kCmdSelectionCustomProperties, Dismissed<CSelCustomPropDlg>(&title)),
              "");
    EXPECT_EQ(title, "Selection Custom Properties");
}

// The colours written to a file chosen in the file dialog come back from it;
// the current folder stays where it was, though the dialog went elsewhere.
TEST_F(LayerColourCommandsTest, ColoursSavedToAChosenFileComeBackFromIt) {
    const QString folder = QDir::currentPath();
    const std::string path = root + "/home/board colours.txt";
    const std::uint8_t saved = LayerDesc(1).color;
    ASSERT_EQ(ChooseWithFile(kCmdSaveColorsToFile, path), "");
    ASSERT_FALSE(FileText(path).empty());
    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    // Folder and name are entered separately, so the dialog itself changes folder before the file
    // is read; a full path, as in the save above, would not put the current folder to the test in
    // the same way.
    ASSERT_EQ(ChooseWithFile(kCmdRestoreColorsFromFile, root + "/home", "board colours.txt"), "");
    EXPECT_EQ(LayerDesc(1).color, saved);
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_EQ(boxes,
              (std::vector<std::string>{"Current color settings saved to:\n'" + path + "'",
                                        "Current color settings restored from:\n'" + path + "'"}));
}

// The type colour map goes to the chosen file as its text; a file with a bad
// line keeps the lines before it and says which line, and the current folder
// follows the file.
TEST_F(LayerColourCommandsTest, TheTypeColourMapFileKeepsTheLinesBeforeABadOne) {
    const std::string saved = root + "/home/map.txt";
    ASSERT_EQ(ChooseWithFile(kCmdSaveTypeColorMap, saved), "");
    const std::string text = LayerTypeColorMapText(CamSettings());
    std::string lines = FileText(saved);
    // The file ends its lines with CR LF, the text in memory with LF alone.
    std::erase(lines, '\r');
    EXPECT_EQ(lines, text);
    // Splits the first line at its equals sign. For a first line K=7 the key is K, the index 7 and
    // the changed line K=8; stoi stops at the line end.
    const std::string key = text.substr(0, text.find('='));
    const int index = std::stoi(text.substr(key.size() + 1));
    const std::string changed = key + "=" + std::to_string(index % 15 + 1);
    const std::string bad = root + "/tmp/bad map.txt";
    // 16 lies just past the fifteen colours, so the second line is refused after the first has
    // taken effect.
    std::ofstream(bad, std::ios::binary) << changed << "\r\n" << key << "=16\r\n";
    ASSERT_EQ(ChooseWithFile(kCmdRestoreTypeColorMap, root + "/tmp", "bad map.txt"), "");
    ASSERT_EQ(boxes.size(), 2U);
    EXPECT_EQ(boxes.front(), "Saved to \"" + saved + "\"");
    EXPECT_EQ(boxes.back(), "Invalid line: " + key + "=16");
    EXPECT_EQ(LayerTypeColorMapText(CamSettings()).substr(0, changed.size()), changed);
    EXPECT_EQ(QDir::current(), QDir(QString::fromStdString(root + "/tmp")));
}

} // namespace

} // namespace kv
