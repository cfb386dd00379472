// The fill commands of the Tools menu in the real main window, driven by keys
// and mouse clicks sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "cam_script_run.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "generate/tool_layers.hpp"
#include "generate/ui/fill_commands.hpp"
#include "generate/ui/fill_settings.hpp"
#include "io/open/open_file.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"

#include <QLineEdit>
#include <QListWidget>
#include <QTabBar>
#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

std::vector<END_PTS> Straights(int layer) {
    std::vector<END_PTS> found;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->kind == kStraight ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                found.push_back(static_cast<const STRAIGHT_RECORD*>(r)->segment);
            }
        }
    }
    return found;
}

// A 10 mm square drawn with an F D-code on layer 1; fills go to layer 2.
class FillMenuTest : public ShellTest {
protected:
    FillMenuTest() {
        static const bool installed = (InstallFillCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        SetDisplayUnits(kUnitsMm);
        // Nothing picked, so that the sheet's first page picks layer 1.
        SetPickedLayers({});
        FillRunValues().sourceLayers = {};
        DrawSquare();
        ToolsDestinationLayer() = 2;
        saved_ = CamSettings();
    }
    ~FillMenuTest() override {
        CamSettings() = saved_;
        FillRunValues() = savedRun_;
    }

    static void DrawSquare() {
        BoardDCodes().SetDCodeShape(20, MakeShape(kShapePolygon, 1, 0));
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(20));
        const std::int32_t h = RoundToInt(5 * UnitsToDatabaseFactor(kUnitsMm));
        const std::vector<lPOINT> corners{{-h, -h}, {h, -h}, {h, h}, {-h, h}, {-h, -h}};
        for (std::size_t i = 1; i < corners.size(); ++i) {
            EXPECT_TRUE(AddStraightElement({corners[i - 1], corners[i]}));
        }
        SetLayerFlagBits(1, true, kLayerVisible);
    }

    // The Solid fill with D310 of 0.5 mm, chosen from the menu.
    std::string SolidFillFromTheMenu() {
        return ChooseCommand(kCmdPolygonFillFirst, [this](UserSteps& steps) {
            OpenSolidSheet(steps, true, [] {
                // Each field by its label's mnemonic, which selects its text.
                PressKey(Qt::Key_D, Qt::AltModifier);
                Type(QStringLiteral("310"));
                PressKey(Qt::Key_S, Qt::AltModifier);
                Type(QStringLiteral("0.5"));
                PressKey(Qt::Key_Return);
            });
        });
    }

    // The Solid sheet (layer 1 picked when asked), its D Code page shown and
    // answered.
    void OpenSolidSheet(UserSteps& steps, bool pickLayer, const std::function<void()>& answer) {
        steps.Then(
            "the sheet",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Fill Polygons"; },
            [pickLayer] {
                auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
                ASSERT_NE(sources, nullptr);
                ASSERT_GE(sources->count(), 1);
                // Layer 1 picked from the keyboard: the list by its label's
                // mnemonic, its first line made current and chosen.
                ASSERT_EQ(sources->item(0)->data(Qt::UserRole).toInt(), 1);
                if (pickLayer) {
                    PressKey(Qt::Key_S, Qt::AltModifier);
                    PressKey(Qt::Key_Home);
                    PressKey(Qt::Key_Space);
                }
                QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
                ASSERT_EQ(tabs.tabText(3), QStringLiteral("D Code"));
                // Ctrl+Tab steps through the pages, as the tabs may not all fit.
                for (int page = 0; page < 3; ++page) {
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
            answer);
    }

    CAM_SETTINGS saved_;
    FILL_RUN_VALUES savedRun_ = FillRunValues();
};

} // namespace

TEST_F(FillMenuTest, SolidFillFromTheMenuIsOneUndoStep) {
    ASSERT_EQ(SolidFillFromTheMenu(), "");
    EXPECT_EQ(boxes, std::vector<std::string>{});
    const std::vector<END_PTS> traces = Straights(2);
    // 18 rows and the four sides of the offset outline.
    EXPECT_EQ(traces.size(), 22u);
    const DIX_DESC* pen = BoardDCodes().FindDCode(310);
    ASSERT_NE(pen, nullptr);
    EXPECT_EQ(pen->shape.x, RoundToInt(0.5 * UnitsToDatabaseFactor(kUnitsMm)));
    EXPECT_EQ(CamSettings().Get(settings::kFillDCode), 310);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_TRUE(Straights(2).empty());
}

// The statements recorded over the sheet replay on a fresh job to the same
// traces.
TEST_F(FillMenuTest, ARecordedSheetRunReplaysToTheSameTraces) {
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    ASSERT_EQ(SolidFillFromTheMenu(), "");
    const std::string recorded = TheMacroRecorder().text;
    TheMacroRecorder().Reset();
    const std::vector<END_PTS> filled = Straights(2);
    ASSERT_FALSE(filled.empty());
    EXPECT_NE(recorded.find("CAM.FillSetupGeneral("), std::string::npos) << recorded;
    EXPECT_NE(recorded.find("CAM.FillPolygons( \"Solid\", \"2\""), std::string::npos) << recorded;

    ASSERT_EQ(ChooseCommand(kCmdFileNew), "");
    ASSERT_TRUE(Straights(2).empty());
    CamSettings() = saved_;
    FillRunValues() = savedRun_;
    ToolsDestinationLayer() = 0;
    DrawSquare();
    RunCamScript(recorded);
    EXPECT_EQ(Straights(2), filled);
}

TEST_F(FillMenuTest, EscapeClosesTheSheetWithTheSettingsUnchanged) {
    const CAM_SETTINGS before = CamSettings();
    const std::string result = ChooseCommand(kCmdPolygonFillFirst, [this](UserSteps& steps) {
        OpenSolidSheet(steps, false, [] {
            Type(QStringLiteral("7"));
            PressKey(Qt::Key_Escape);
        });
    });
    ASSERT_EQ(result, "");
    EXPECT_TRUE(Straights(2).empty());
    EXPECT_TRUE(
        std::equal(before.Image().begin(), before.Image().end(), CamSettings().Image().begin()));
}

// A plotter file's filled square, read by File Import, becomes rows of traces
// of its pen inside the square.
TEST_F(FillMenuTest, AnHpglFillImportsAsTracesInsideItsPolygon) {
    const std::string path = root + "/fill.plt";
    std::ofstream(path) << "IN;SP1;PU0,0;PM0;PD400,0,400,400,0,400;PM2;FT;FP;";
    ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kHpgl, {.path = path}, false));
    const double unit = 0.025 * UnitsToDatabaseFactor(kUnitsMm);
    const auto side = static_cast<std::int32_t>(400 * unit);
    // The import joins layer 1, beside the F square of the fixture (4 draws).
    const std::vector<END_PTS> all = Straights(1);
    int inside = 0;
    int rows = 0;
    for (const END_PTS& s : all) {
        const auto within = [side](lPOINT p) {
            return p.x >= -1 && p.x <= side + 1 && p.y >= -1 && p.y <= side + 1;
        };
        if (within(s.start) && within(s.end)) {
            ++inside;
            rows += s.start.y == s.end.y ? 1 : 0;
        }
    }
    EXPECT_EQ(inside + 4, static_cast<int>(all.size()));
    // Far more rows than the square's two horizontal edges.
    EXPECT_GT(rows, 10);
}

} // namespace kv
