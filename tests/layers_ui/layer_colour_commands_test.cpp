#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_fixture.hpp"
#include "app/menus/command_ids.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "job/settings/cam_settings.hpp"
#include "layers/ui/custom_property_dialogs.hpp"
#include "layers/ui/layer_colour_commands.hpp"
#include "layers/ui/layer_colour_dialog.hpp"
#include "view/colours/layer_colors.hpp"

#include <QApplication>
#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class LayerColourCommandsTest : public ShellTest {
protected:
    LayerColourCommandsTest() {
        static const bool installed = (InstallLayerColourCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    }
    ~LayerColourCommandsTest() override {
        QDir::setCurrent(savedFolder_);
        CamSettings() = savedSettings_;
        view::CurrentPalette() = savedPalette_;
    }

    bool Enabled(int id) {
        Frame().Commands().UpdateEnablers();
        return Frame().Commands().Find(id)->isEnabled();
    }
    // The item chosen with the mouse through the menus, then the further
    // steps in the dialogs it opens; "" when every step ran.
    std::string Choose(int id, const std::function<void(UserSteps&)>& inDialogs = {}) {
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(id));
        if (path.empty()) {
            return "no menu item";
        }
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        if (inDialogs) {
            inDialogs(steps);
        }
        return steps.Run();
    }
    // Escape in the modal dialog of the type once it shows.
    template <typename T>
    static std::function<void(UserSteps&)> Dismissed(std::string* title) {
        return [title](UserSteps& steps) {
            steps.Then(
                "the dialog", [] { return dynamic_cast<T*>(TopWindow()) != nullptr; },
                [title] {
                    *title = TopWindow()->windowTitle().toStdString();
                    PressKey(Qt::Key_Escape);
                });
        };
    }

private:
    QString savedFolder_ = QDir::currentPath();
    CAM_SETTINGS savedSettings_ = CamSettings();
    PALETTE savedPalette_ = view::CurrentPalette();
};

// Each colour-setup item is greyed while the colours already equal the setup
// it would give.
TEST_F(LayerColourCommandsTest, ColourSetupItemsGreyWhileTheColoursMatchTheirSetup) {
    EXPECT_EQ(Choose(kCmdSaveColorsAsDefault), "");
    EXPECT_FALSE(Enabled(kCmdSaveColorsAsDefault));
    EXPECT_FALSE(Enabled(kCmdSetColorsToDefault));

    const std::uint8_t saved = LayerDesc(1).color;
    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    EXPECT_TRUE(Enabled(kCmdSaveColorsAsDefault));
    EXPECT_TRUE(Frame().Commands().Run(kCmdSetColorsToDefault));
    EXPECT_EQ(LayerDesc(1).color, saved);
    EXPECT_FALSE(Enabled(kCmdSetColorsToDefault));

    WritableLayerDesc(1).color = static_cast<std::uint8_t>(saved % 15 + 1);
    ASSERT_TRUE(Enabled(kCmdRestoreFactoryColors));
    EXPECT_TRUE(Frame().Commands().Run(kCmdRestoreFactoryColors));
    for (const int id :
         {kCmdSaveColorsAsDefault, kCmdSetColorsToDefault, kCmdRestoreFactoryColors}) {
        EXPECT_FALSE(Enabled(id)) << id;
    }
}

TEST_F(LayerColourCommandsTest, TheColourDialogOpensOnTheCurrentLayer) {
    std::string title;
    SetCurrentLayer(3);
    EXPECT_EQ(Choose(kCmdChangeCurrentLayerColor, Dismissed<CLayerColor>(&title)), "");
    EXPECT_EQ(title, "Set Layer 3 Color");
}

TEST_F(LayerColourCommandsTest, TheCustomPropertiesWaitForASelection) {
    std::string title;
    EXPECT_FALSE(Enabled(kCmdSelectionCustomProperties));
    OpenRegion({kSelectedBank, 2, 1}, kRegionKind, 0);
    AddRegionElement(NewSquareGroup({0, 0}, 1000));
    ASSERT_TRUE(Enabled(kCmdSelectionCustomProperties));
    EXPECT_EQ(Choose(kCmdSelectionCustomProperties, Dismissed<CSelCustomPropDlg>(&title)), "");
    EXPECT_EQ(title, "Selection Custom Properties");
}

} // namespace

} // namespace kv
