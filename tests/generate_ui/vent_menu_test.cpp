// The vent commands of the Tools menu in the real main window, driven by keys
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/vent_commands.hpp"
#include "generate/ui/vent_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabBar>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

std::vector<lPOINT> Flashes(int layer) {
    std::vector<lPOINT> found;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kFlash ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                found.push_back(static_cast<const FLASH_RECORD*>(r)->point);
            }
        }
    }
    std::sort(found.begin(), found.end(),
              [](lPOINT a, lPOINT b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return found;
}

// A 10 mm square drawn with an F D-code on layer 1.
class VentMenuTest : public ShellTest {
protected:
    VentMenuTest() {
        static const bool installed = (InstallFillCommands(), InstallVentCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        SetDisplayUnits(kUnitsMm);
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        const std::int32_t h = Mm(5);
        const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        for (std::size_t i = 1; i < corners.size(); ++i) {
            EXPECT_TRUE(AddStraightElement({corners[i - 1], corners[i]}));
        }
        SetLayerFlagBits(1, true, kLayerVisible);
        saved_ = CamSettings();
        savedRun_ = VentRunValues();
    }
    ~VentMenuTest() override {
        CamSettings() = saved_;
        VentRunValues() = savedRun_;
    }

    static std::int32_t Mm(double mm) { return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm)); }

    CAM_SETTINGS saved_;
    VENT_RUN_VALUES savedRun_;
};

} // namespace

TEST_F(VentMenuTest, PadsIntoTwoVentLayersFromTheMenuAreOneUndoStep) {
    const std::string result = ChooseCommand(kCmdVentingFirst, [](UserSteps& steps) {
        steps.Then(
            "the sheet",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Venting"; },
            [] {
                auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
                ASSERT_NE(sources, nullptr);
                ASSERT_EQ(sources->selectedItems().size(), 1);
                // Two vent layers from layer 5: the count by its label's
                // mnemonic, the first layer stepped to from "Same".
                PressKey(Qt::Key_N, Qt::AltModifier);
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("2"));
                PressKey(Qt::Key_V, Qt::AltModifier);
                auto* first = TopWindow()->findChild<QComboBox*>(QStringLiteral("firstVentLayer"));
                ASSERT_NE(first, nullptr);
                ASSERT_EQ(first->currentData().toInt(), 0);
                for (int i = 0; i < 255 && first->currentData().toInt() != 5; ++i) {
                    PressKey(Qt::Key_Down);
                }
                ASSERT_EQ(first->currentData().toInt(), 5);
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                ASSERT_EQ(tabs.tabText(4), QStringLiteral("D Code"));
                // Ctrl+Tab steps through the pages from the layer list.
                PressKey(Qt::Key_S, Qt::AltModifier);
                for (int page = 0; page < 4; ++page) {
                    PressKey(Qt::Key_Tab, Qt::ControlModifier);
                }
            });
        steps.Then(
            "the D Code page",
            [] {
                auto* size = TopWindow() == nullptr
                                 ? nullptr
                                 : TopWindow()->findChild<QLineEdit*>(QStringLiteral("size"));
                return size != nullptr && size->isVisible();
            },
            [] {
                PressKey(Qt::Key_D, Qt::AltModifier);
                Type(QStringLiteral("150"));
                PressKey(Qt::Key_S, Qt::AltModifier);
                Type(QStringLiteral("1"));
                PressKey(Qt::Key_Return);
            });
    });
    ASSERT_EQ(result, "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(VentRunValues().layersText, "5-6");
    EXPECT_EQ(CamSettings().Get(settings::kVentDCode), 150);
    const std::vector<lPOINT> five = Flashes(5);
    const std::vector<lPOINT> six = Flashes(6);
    ASSERT_FALSE(five.empty());
    ASSERT_FALSE(six.empty());
    // Layer 5, odd, has its lattice shifted by half a column against 6.
    EXPECT_NE(five.front().x, six.front().x);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_TRUE(Flashes(5).empty());
    EXPECT_TRUE(Flashes(6).empty());
}

TEST_F(VentMenuTest, EscapeLeavesTheSettingsUnchanged) {
    const CAM_SETTINGS before = CamSettings();
    const std::string result = ChooseCommand(kCmdVentingFirst + 3, [](UserSteps& steps) {
        steps.Then(
            "the sheet",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Venting"; },
            [] {
                // Starburst: no Circuit page, a Starburst page last.
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                ASSERT_EQ(tabs.count(), 5);
                ASSERT_EQ(tabs.tabText(4), QStringLiteral("Starburst"));
                PressKey(Qt::Key_Escape);
            });
    });
    ASSERT_EQ(result, "");
    EXPECT_TRUE(Flashes(2).empty());
    EXPECT_TRUE(
        std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()));
    EXPECT_EQ(VentRunValues().layersText, savedRun_.layersText);
}

} // namespace kv
