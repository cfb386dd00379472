// DFM > All Violations in the real main window over a real board opened
// through File > Open, driven by keys and clicks sent through the window
// system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/job.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "foundation/reporting/messages.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kv {

namespace {

QDialog* Sheet() {
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return sheet != nullptr && sheet->windowTitle() == QStringLiteral("DFM") &&
                   sheet->windowHandle() != nullptr && sheet->windowHandle()->isExposed()
               ? sheet
               : nullptr;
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
// outer copper; no DFM rule registered.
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

TEST_F(AllViolationsSheetTest, TheSheetEndsWithOptionsAndLayersAndNeedsARule) {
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
    EXPECT_EQ(tabs, (std::vector<std::string>{"Options", "Layers"}));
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
    const auto countEdit = [] { return Sheet()->findChild<QLineEdit*>(QStringLiteral("1975")); };
    EXPECT_EQ(ChooseCommand(kCmdDfmAllViolations,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the DFM sheet", [] { return Sheet() != nullptr; },
                                        [&] {
                                            ClickOn(*Sheet()->findChild<QCheckBox*>(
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

} // namespace

} // namespace kv
