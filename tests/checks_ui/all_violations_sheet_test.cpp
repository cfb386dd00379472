// DFM > All Violations in the real main window over a real board opened
// through File > Open, driven by keys and clicks sent through the window
// system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "macro/macro_recorder.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/navigator_windows.hpp"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

QDialog* Sheet(const char* title = "DFM") {
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return sheet != nullptr && sheet->windowTitle() == QString::fromUtf8(title) &&
                   sheet->windowHandle() != nullptr && sheet->windowHandle()->isExposed()
               ? sheet
               : nullptr;
}

// The sheet's page of that tab text, brought to the front by a click on its
// tab.
QWidget& ShowPage(QDialog& sheet, const char* text) {
    auto* tabs = sheet.findChild<QTabWidget*>();
    int index = 0;
    while (index < tabs->count() - 1 && tabs->tabText(index) != QString::fromUtf8(text)) {
        ++index;
    }
    Click(*tabs->tabBar(), tabs->tabBar()->tabRect(index).center());
    return *tabs->widget(index);
}

// The typed text replaces the edit's.
void TypeInto(QDialog& sheet, QLineEdit& edit, const std::string& text) {
    ClickOn(edit);
    PressKey(sheet, Qt::Key_A, Qt::ControlModifier);
    TypeText(sheet, text);
}

std::vector<std::string> TabTexts(QDialog& sheet) {
    std::vector<std::string> texts;
    auto* tabs = sheet.findChild<QTabWidget*>();
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
        texts.push_back(tabs->tabText(i).toStdString());
    }
    return texts;
}

// kicad-older's copper opened through File > Open, the top layer typed as
// outer copper; every DFM rule off.
class AllViolationsSheetTest : public ShellTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        ASSERT_TRUE(Start());
        SetMessageLevel(1);
        Frame().activateWindow();
        ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        const QString current = QDir::currentPath();
        const QString folder =
            QDir::cleanPath(QString::fromStdString(SampleBoardPath("kicad-older")));
        UserSteps steps;
        AddFileOpenSteps(steps, Frame().menuBar()->actions().front()->menu(), folder,
                         R"("chibi_2024-F.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")");
        steps.Then("the files opened", [] { return TopWindow() == nullptr; }, {});
        ASSERT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer) && LayerDesc(layer).name.ends_with("F.Cu.gbr")) {
                top = layer;
                WritableLayerDesc(layer).cfg.type = 5;
            }
        }
        ASSERT_NE(top, 0);
        CamSettings().Set(settings::kDfmActiveRules, 0U);
        CamSettings().Set(settings::kDfmOptions, std::uint8_t{0});
        CamSettings().Set(settings::kDfmErrorLimit, 400);
    }
    void TearDown() override {
        RegisterDfmRule(DfmRule::kTombstone, {});
        ClearMarkerList(Markers());
        DfmViolationsByCategory(CurrentJob()).categories.clear();
    }

    int top = 0;
};

TEST_F(AllViolationsSheetTest, TheSheetShowsTheRulePagesAndNeedsARule) {
    std::vector<std::string> tabs;
    EXPECT_EQ(ChooseCommand(kCmdDfmAllViolations,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the DFM sheet", [] { return Sheet() != nullptr; },
                                    [&] {
                                        tabs = TabTexts(*Sheet());
                                        PressKey(*Sheet(), Qt::Key_Return);
                                    });
                            }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Width", "Spacing", "Drill", "Options", "Layers"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"There are no active DFM rules"}));
    EXPECT_TRUE(Markers().items.empty());
}

TEST_F(AllViolationsSheetTest, StopAfterOneRunsTheRuleAndTheXmlReportFollows) {
    // Two findings on each outer copper layer.
    RegisterDfmRule(DfmRule::kTombstone, {{},
                                          [](DFM_RUN& run) {
                                              run.AddPointViolation(kDfmTombstone, {10, 10});
                                              run.AddPointViolation(kDfmTombstone, {20, 20});
                                          },
                                          {}});
    CamSettings().Set(settings::kDfmActiveRules, 0x20U);
    QWidget* options = nullptr;
    const auto countEdit = [&] { return options->findChild<QLineEdit*>(QStringLiteral("1975")); };
    EXPECT_EQ(ChooseCommand(kCmdDfmAllViolations,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the DFM sheet", [] { return Sheet() != nullptr; },
                                        [&] {
                                            options = &ShowPage(*Sheet(), "Options");
                                            ClickOn(*options->findChild<QCheckBox*>(
                                                QStringLiteral("1963")));
                                            ClickOn(*countEdit());
                                            PressKey(*Sheet(), Qt::Key_A, Qt::ControlModifier);
                                            TypeText(*Sheet(), "0");
                                            PressKey(*Sheet(), Qt::Key_Return);
                                        })
                                    .Then(
                                        "the count refused, the focus on it",
                                        [&] {
                                            // The sheet's own focus: the window
                                            // may not be active again yet once
                                            // the box is answered.
                                            return Sheet() != nullptr && !boxes.empty() &&
                                                   Sheet()->focusWidget() == countEdit();
                                        },
                                        [&] {
                                            ClickOn(*countEdit());
                                            PressKey(*Sheet(), Qt::Key_A, Qt::ControlModifier);
                                            TypeText(*Sheet(), "1");
                                            PressKey(*Sheet(), Qt::Key_Return);
                                        });
                            }),
              "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Please enter an integer between 1 and 20000.");
    // The budget of one stops the run after the first finding.
    ASSERT_EQ(Markers().items.size(), 1u);
    EXPECT_EQ(Markers().items[0].layer, top);
    EXPECT_EQ(CamSettings().Get(settings::kDfmOptions), 0x02);
    EXPECT_EQ(CamSettings().Get(settings::kDfmErrorLimit), 1);

    boxes.clear();
    const std::string report = root + "/dfm.xml";
    EXPECT_EQ(ChooseCommand(kCmdSaveDfmXmlReport,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the file dialog", [] { return ShownFileDialog() != nullptr; },
                                    [&] {
                                        QFileDialog& dialog = *ShownFileDialog();
                                        PressKey(dialog, Qt::Key_A, Qt::ControlModifier);
                                        PressKey(dialog, Qt::Key_Delete);
                                        TypeText(dialog, report);
                                        PressKey(dialog, Qt::Key_Return);
                                    });
                            }),
              "");
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("<Tombstone>"), std::string::npos) << text.str();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Saved to \"" + report + "\""}));
}

TEST_F(AllViolationsSheetTest, SpacingViolationsFindTheMinimumSpacingAndNextGoesThere) {
    // m, the smallest gap of the top layer, as Find Minimum Spacing measures it.
    SET_OF_SMALL_INTS layers;
    layers.Set(top, true);
    std::int32_t m = 0;
    {
        DFM_RUN run(CurrentJob(), DfmRulesForScript({}, LoadDFMParameters(CamSettings())), layers);
        BuildLayerOutlines(run, top);
        run.currentLayer = top;
        FindMinimumSpacingInLayer(run);
        ASSERT_EQ(Markers().items.size(), 1u);
        m = MarkerLength(Markers().items[0]);
        ClearMarkerList(Markers());
    }
    ASSERT_GT(m, 18);
    CamSettings().Set(settings::kSpacingViolationsOptions, std::uint8_t{0x01});
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    std::vector<std::string> tabs;
    EXPECT_EQ(ChooseCommand(
                  kCmdDfmSpacingViolations,
                  [&](UserSteps& steps) {
                      steps.Then(
                          "the Spacing Violations sheet",
                          [] { return Sheet("Spacing Violations") != nullptr; },
                          [&] {
                              QDialog& sheet = *Sheet("Spacing Violations");
                              tabs = TabTexts(sheet);
                              TypeInto(sheet, *sheet.findChild<QLineEdit*>(QStringLiteral("1971")),
                                       FormatLengthDouble(m + 3));
                              PressKey(sheet, Qt::Key_Return);
                          });
                  }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Spacing", "Options", "Layers"}));
    const std::string recorded = TheMacroRecorder().text;
    TheMacroRecorder().Reset();
    // Traps off record 0; the swell and aspect ratio as the settings hold them.
    SET_OF_SMALL_INTS withData;
    for (int layer = 1; layer <= 255; ++layer) {
        withData.Set(layer, LayerHasData(layer));
    }
    EXPECT_EQ(recorded,
              "\tCAM.DFM_SpacingViolations( \"" + withData.ToText() + "\", 0, " +
                  FormatLengthDouble(m + 3) + ", 0, 0, " +
                  FormatLengthDouble(CamSettings().Get(settings::kAcidTrapCorrectionSwell)) +
                  ", 0.35, \"\" )\r\n");
    EXPECT_EQ(CamSettings().Get(settings::kSpacingViolation).ToDatabaseSize(), m + 3);
    ASSERT_FALSE(Markers().items.empty()) << (boxes.empty() ? "" : boxes[0]);
    for (const GX_MARKER& marker : Markers().items) {
        EXPECT_EQ(MarkerLength(marker), m);
    }
    ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
    for (QPushButton* button : view::CurrentNavigatorWindow()->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("&Next")) {
            ClickOn(*button);
        }
    }
    RunQueuedEvents();
    ASSERT_NE(CurrentMarker(Markers()), nullptr);
    EXPECT_EQ(view::TheView().centre, MarkerCentre(*CurrentMarker(Markers())));
    view::ClearMarkers(view::TheNavigator(), Markers());
    RunQueuedEvents();
}

TEST_F(AllViolationsSheetTest, FeatureSizeRefusesAFeatureNotLargerThanTheSliver) {
    std::string refusal;
    EXPECT_EQ(ChooseCommand(kCmdDfmFeatureSizeViolations,
                            [&](UserSteps& steps) {
                                const auto sheet = [] { return Sheet("Feature Size Violations"); };
                                const auto feature = [&] {
                                    return sheet()->findChild<QLineEdit*>(QStringLiteral("1972"));
                                };
                                steps
                                    .Then(
                                        "the Feature Size Violations sheet",
                                        [&] { return sheet() != nullptr; },
                                        [&] {
                                            // Equal to the sliver size.
                                            TypeInto(*sheet(), *feature(),
                                                     FormatLengthDouble(
                                                         CamSettings()
                                                             .Get(settings::kSliverViolation)
                                                             .ToDatabaseSize()));
                                            PressKey(*sheet(), Qt::Key_Return);
                                        })
                                    .Then(
                                        "the feature size refused, the focus on it",
                                        [&] {
                                            return sheet() != nullptr && !boxes.empty() &&
                                                   sheet()->focusWidget() == feature();
                                        },
                                        [&] {
                                            refusal = boxes[0];
                                            PressKey(*sheet(), Qt::Key_Escape);
                                        });
                            }),
              "");
    EXPECT_EQ(refusal, "\"Feature Size\" must be larger than \"Sliver Size\"");
    EXPECT_TRUE(Markers().items.empty());
}

} // namespace

} // namespace kv