// Special Modules > Compare Layers in the real main window, driven by keys
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "checks/compare/layer_compare.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "io/open/open_file.hpp"
#include "view/navigate/navigator_state.hpp"

#include <QLineEdit>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Layer 1 holds two pads; layer 2 the same with the second moved by 10 mil.
class CompareLayersWindowTest : public ShellTest {
protected:
    CompareLayersWindowTest() {
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        const char* pads[] = {"X10000Y20000D03*\nX30000Y20000D03*\n",
                              "X10000Y20000D03*\nX31000Y20000D03*\n"};
        for (int layer = 1; layer <= 2; ++layer) {
            const std::string path = root + "/pads" + std::to_string(layer) + ".gbr";
            std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n%ADD11C,0.0500*%\nD11*\n"
                                << pads[layer - 1] << "M02*\n";
            SetCurrentLayer(layer);
            EXPECT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
        }
    }

    // The dialog's tolerance typed, then Enter.
    static void TypeTolerance(UserSteps& steps, const std::string& what, const std::string& text) {
        steps.Then(
            what,
            [] {
                // The dialog's own focus: the window may not be active again
                // yet once a box is answered.
                QWidget* dialog = TopWindow();
                return dialog != nullptr &&
                       dialog->windowTitle() == QStringLiteral("Compare Layers") &&
                       dialog->focusWidget() != nullptr;
            },
            [text] {
                QWidget& dialog = *TopWindow();
                PressKey(dialog, Qt::Key_T, Qt::AltModifier);
                PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                TypeText(dialog, text);
                PressKey(dialog, Qt::Key_Return);
            });
    }
};

TEST_F(CompareLayersWindowTest, FindDifferencesRefusesANegativeToleranceThenMarksTheMovedPad) {
    EXPECT_EQ(ChooseCommand(kCmdCompareShowDifferences), "greyed");
    EXPECT_EQ(ChooseCommand(kCmdCompareFindDifferences,
                            [](UserSteps& steps) {
                                TypeTolerance(steps, "the dialog", "-3");
                                // Half a mil in the display units, inches.
                                TypeTolerance(steps, "the dialog after the refusal", "0.0005");
                            }),
              "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.front().find("is not a valid dimension"), std::string::npos) << boxes.front();
    // The moved pad's old place on layer 1 and its new one on layer 2.
    ASSERT_EQ(CurrentJob().markers.items.size(), 2u);
    EXPECT_EQ(CurrentJob().markers.title, kLayerCompareTitle);
    EXPECT_EQ(view::TheNavigator().kind, view::kNavigatorLayerCompare);
    EXPECT_EQ(ChooseCommand(kCmdCompareShowDifferences), "");
}

} // namespace

} // namespace kv
