// The vent commands of the Tools menu in the real main window, driven by keys
// sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "fill_fixture.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/vent_commands.hpp"
#include "generate/ui/vent_settings.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"
#include "script/ui/basic_host.hpp"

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

// The straight draws of a layer other than the F outline's, sorted.
std::vector<END_PTS> Traces(int layer) {
    std::vector<END_PTS> found;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    const std::uint32_t outline = BoardDCodes().GetDCodeIndex(20);
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            const bool trace = region->kind == kStraight && region->dcode != outline;
            for (const ELEMENT_RECORD* r = trace ? region->records : nullptr; r != nullptr;
                 r = r->next) {
                found.push_back(static_cast<const STRAIGHT_RECORD*>(r)->segment);
            }
        }
    }
    std::sort(found.begin(), found.end(), [](const END_PTS& a, const END_PTS& b) {
        return std::tie(a.start.y, a.start.x, a.end.y, a.end.x) <
               std::tie(b.start.y, b.start.x, b.end.y, b.end.x);
    });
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
        DrawFSquare(5);
        SetLayerFlagBits(1, true, kLayerVisible);
        saved_ = CamSettings();
        savedRun_ = VentRunValues();
    }
    ~VentMenuTest() override {
        CamSettings() = saved_;
        VentRunValues() = savedRun_;
    }

    static std::int32_t Mm(double mm) { return RoundToInt(mm * UnitsToDatabaseFactor(kUnitsMm)); }

    // The sheet of the command: from the layer list to the D Code page at
    // index dcodePage, where the D code and size are typed and Enter pressed.
    static void AnswerSheet(UserSteps& steps, int dcodePage,
                            const std::function<void()>& onLayerPage) {
        steps.Then(
            "the sheet",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Venting"; },
            [dcodePage, onLayerPage] {
                if (onLayerPage) {
                    onLayerPage();
                }
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                ASSERT_EQ(tabs.tabText(dcodePage), QStringLiteral("D Code"));
                // Ctrl+Tab steps through the pages from the layer list.
                PressKey(Qt::Key_S, Qt::AltModifier);
                for (int page = 0; page < dcodePage; ++page) {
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
    }

    CAM_SETTINGS saved_;
    VENT_RUN_VALUES savedRun_;
};

} // namespace

TEST_F(VentMenuTest, PadsIntoTwoVentLayersFromTheMenuAreOneUndoStep) {
    const std::string result = ChooseCommand(kCmdVentingFirst, [](UserSteps& steps) {
        AnswerSheet(steps, 4, [] {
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
        });
    });
    ASSERT_EQ(result, "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    EXPECT_EQ(VentRunValues().layersText, "5-6");
    EXPECT_EQ(CamSettings().Get(settings::kVentDCode), 150);
    const std::vector<lPOINT> five = LayerFlashes(5);
    const std::vector<lPOINT> six = LayerFlashes(6);
    ASSERT_FALSE(five.empty());
    ASSERT_FALSE(six.empty());
    // Layer 5, odd, has its lattice shifted by half a column against 6.
    EXPECT_NE(five.front().x, six.front().x);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_TRUE(LayerFlashes(5).empty());
    EXPECT_TRUE(LayerFlashes(6).empty());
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
    EXPECT_TRUE(LayerFlashes(2).empty());
    EXPECT_TRUE(
        std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()));
    EXPECT_EQ(VentRunValues().layersText, savedRun_.layersText);
}

// While a macro is recorded, a Hatched vent from the menu (into the
// polygon's own layer) is recorded as its setups and the VentPolygons
// statement; undone and replayed from the Macro menu, it gives the same
// traces.
TEST_F(VentMenuTest, ARecordedVentReplaysToTheSameTraces) {
    Choose(kCmdMacroRecord);
    const std::string result =
        ChooseCommand(kCmdVentingFirst + 5, [](UserSteps& steps) { AnswerSheet(steps, 4, {}); });
    ASSERT_EQ(result, "");
    Choose(kCmdMacroRecord);
    const std::vector<END_PTS> vented = Traces(1);
    ASSERT_FALSE(vented.empty());
    const std::string& macro = TheMacroRecorder().text;
    for (const char* statement :
         {"\tCAM.VentSetup( ", "\tCAM.VentSetupHatch( ",
          "\tCAM.VentPolygons( \"Hatched\", \"Same\", True, 150, 1 )\r\n"}) {
        EXPECT_NE(macro.find(statement), std::string::npos) << statement << "\n" << macro;
    }
    Choose(kCmdUndo);
    ASSERT_TRUE(Traces(1).empty());
    Choose(kCmdMacroRun);
    ASSERT_TRUE(RunEventsUntil([] { return !Traces(1).empty(); }, 10'000));
    ASSERT_TRUE(RunEventsUntil([] { return !TheBasicHost()->IsMacroActive(); }, 10'000));
    EXPECT_EQ(Traces(1), vented);
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

} // namespace kv
