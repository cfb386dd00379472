// "Generate Soldermask" from the Tools menu of the real main window, driven
// by keys sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "fill_fixture.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/soldermask_commands.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTabBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

const char* const kSheetTitle = "Generate Soldermask";

// Serves as the condition a step waits for. TopWindow is null while no dialog is open, so that is
// tested before the title is read.
bool SheetShown() {
    return TopWindow() != nullptr && TopWindow()->windowTitle() == kSheetTitle;
}

// chibi's front copper opened through File ▸ Open onto layer 1.
class SoldermaskMenuTest : public ShellTest {
protected:
    SoldermaskMenuTest() {
        // The initialiser of a static local runs once per process, so the commands are installed
        // once however many tests build the fixture. The comma gives the variable a bool to hold.
        static const bool installed = (InstallSoldermaskCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        // Keys go through the window system, so the window must be exposed before the first one is
        // sent.
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        SetDisplayUnits(kUnitsMm);
        // Copied in the body and not in an initialiser, so that it holds the settings as they are
        // once the program has started.
        saved_ = CamSettings();
    }
    ~SoldermaskMenuTest() override { CamSettings() = saved_; }

    // Gives an empty text when the file was opened.
    std::string OpenFrontCopper() {
        return OpenFromMenu(QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older"))),
                            R"("chibi_2024-F.Cu.gbr")", 1);
    }

    CAM_SETTINGS saved_;
};

} // namespace

// Layer 1 as padmaster, the free layer 3 as soldermask, 0.4 mm typed as the
// fixed amount and Enter: layer 3 holds one mask pad per copper pad; Undo
// takes them all back.
TEST_F(SoldermaskMenuTest, TheFrontCopperSwollenByAFixedAmountIsOneUndoStep) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_EQ(OpenFrontCopper(), "");
    const std::size_t pads = LayerFlashes(1).size();
    // Guards the later comparisons: with no pads read, equal counts of 0 would prove nothing.
    ASSERT_GT(pads, 500u);
    const std::string result = ChooseCommand(kCmdGenerateSoldermask, [](UserSteps& steps) {
        steps.Then("the sheet", SheetShown, [] {
            auto* padmaster = TopWindow()->findChild<QComboBox*>(QStringLiteral("padmaster"));
            auto* soldermask = TopWindow()->findChild<QComboBox*>(QStringLiteral("soldermask"));
            ASSERT_NE(padmaster, nullptr);
            ASSERT_NE(soldermask, nullptr);
            // The mnemonic moves the focus to the padmaster list, and Home picks its first entry,
            // layer 1.
            PressKey(Qt::Key_P, Qt::AltModifier);
            PressKey(Qt::Key_Home);
            ASSERT_EQ(padmaster->currentData().toInt(), 1);
            PressKey(Qt::Key_S, Qt::AltModifier);
            // Home goes to the first entry and two Downs lead on to layer 3. The check after them
            // stops the step if the list is not in that order.
            PressKey(Qt::Key_Home);
            PressKey(Qt::Key_Down);
            PressKey(Qt::Key_Down);
            ASSERT_EQ(soldermask->currentData().toInt(), 3);
            QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
            ASSERT_EQ(tabs.tabText(3), QStringLiteral("Swell"));
            // The combo keeps Ctrl+Tab: Tab leaves it first.
            PressKey(Qt::Key_Tab);
            // Each Ctrl+Tab goes one page on, so three presses lead from page 0 to page 3, whose
            // title was just checked.
            for (int page = 0; page < 3; ++page) {
                PressKey(Qt::Key_Tab, Qt::ControlModifier);
            }
        });
        steps.Then(
            "the Swell page",
            [] {
                auto* fixed =
                    TopWindow() == nullptr
                        ? nullptr
                        : TopWindow()->findChild<QLineEdit*>(QStringLiteral("fixedAmount"));
                // Finding the field is not enough, because findChild also returns fields of hidden
                // pages; being visible shows that the page was reached.
                return fixed != nullptr && fixed->isVisible();
            },
            [] {
                // Alt+F chooses the fixed amount and Tab goes on to its field. Ctrl+A selects the
                // old text so that 0.4 replaces it instead of being added to it, and Return
                // accepts the sheet.
                PressKey(Qt::Key_F, Qt::AltModifier);
                PressKey(Qt::Key_Tab);
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("0.4"));
                PressKey(Qt::Key_Return);
            });
    });
    ASSERT_EQ(result, "");
    ASSERT_FALSE(boxes.empty());
    // Position 0 means that the message starts with the count; more text may follow it.
    EXPECT_EQ(boxes.back().find("Pads/traces created = " + std::to_string(pads)), 0u)
        << boxes.back();
    EXPECT_EQ(LayerFlashes(3).size(), pads);
    EXPECT_EQ(CamSettings().Get(settings::kSoldermaskFixedAmount),
              RoundToInt(0.4 * UnitsToDatabaseFactor(kUnitsMm)));
    // Named and typed after the padmaster.
    EXPECT_EQ(LayerDesc(3).cfg.type, 9);
    EXPECT_TRUE(LayerDesc(3).name.ends_with("F.Cu.msk")) << LayerDesc(3).name;
    // A single Undo has to empty layer 3 and leave the copper pads alone, which shows that the run
    // is one step.
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_TRUE(LayerFlashes(3).empty());
    EXPECT_EQ(LayerFlashes(1).size(), pads);
}

TEST_F(SoldermaskMenuTest, EscapeClosesTheSheetUnchanged) {
    DrawFSquare(5);
    const CAM_SETTINGS before = CamSettings();
    const std::string result = ChooseCommand(kCmdGenerateSoldermask, [](UserSteps& steps) {
        steps.Then("the sheet", SheetShown, [] {
            QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
            ASSERT_EQ(tabs.count(), 4);
            PressKey(Qt::Key_Escape);
        });
    });
    ASSERT_EQ(result, "");
    // The square lies on layer 1, so a mask generated on a higher layer would raise this number.
    EXPECT_EQ(HighestUsedLayer(), 1);
    EXPECT_TRUE(
        std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()));
}

} // namespace kv
