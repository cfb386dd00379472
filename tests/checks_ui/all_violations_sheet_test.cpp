// DFM > All Violations in the real main window over a real board opened
// through File > Open, driven by keys and clicks sent through the window
// system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/controls/layer_checklists.hpp"
#include "app/ui/dialogs/layer_pickers.hpp"
#include "board/edit/work_banks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/markers.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "board/walks/board_walks.hpp"
#include "boost_polygons.hpp"
#include "checks/pads/pad_outlines.hpp"
#include "checks/pads/pad_selections.hpp"
#include "checks/rules/minimum_values.hpp"
#include "checks/rules/tombstone_rule.hpp"
#include "checks/run/dfm_categories.hpp"
#include "checks/run/dfm_outlines.hpp"
#include "checks/run/dfm_rule_registry.hpp"
#include "checks/run/dfm_rules.hpp"
#include "checks/run/dfm_run.hpp"
#include "checks/ui/dfm_commands.hpp"
#include "edit/layer_moves.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/ui/text_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "job_dump.hpp"
#include "macro/macro_recorder.hpp"
#include "plated_drill_hits.hpp"
#include "sample_boards.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "unit_gerber.hpp"
#include "view/navigate/navigator_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/navigator_windows.hpp"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <boost/geometry/algorithms/covered_by.hpp>
#include <boost/geometry/algorithms/envelope.hpp>
#include <boost/geometry/algorithms/intersects.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Returns the active modal dialog only when it bears the title and its window is exposed,
// otherwise null. The steps poll it as their condition, so keys and clicks are sent only once the
// window can take them. While a message box lies on top, that box is the active one and the sheet
// is not found.
QDialog* Sheet(const char* title = "DFM") {
    auto* sheet = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    return sheet != nullptr && sheet->windowTitle() == QString::fromUtf8(title) &&
                   sheet->windowHandle() != nullptr && sheet->windowHandle()->isExposed()
               ? sheet
               : nullptr;
}

// The sheet's page of that tab text, brought to the front by a click on the
// current tab and the arrow keys: with every rule's page the far tabs may lie
// behind the tab bar's scroll buttons.
QWidget& ShowPage(QDialog& sheet, const char* text) {
    auto* tabs = sheet.findChild<QTabWidget*>();
    int index = 0;
    // The search stops at the last tab, so a text that no tab bears gives the last page instead of
    // running past the end.
    while (index < tabs->count() - 1 && tabs->tabText(index) != QString::fromUtf8(text)) {
        ++index;
    }
    QTabBar& bar = *tabs->tabBar();
    Click(bar, bar.tabRect(bar.currentIndex()).center());
    // The step count bounds the loop: a key that fails to move the tab cannot hang the test, and
    // the wanted tab is always fewer than count() presses away.
    for (int step = 0; step < tabs->count() && bar.currentIndex() != index; ++step) {
        PressKey(sheet, bar.currentIndex() < index ? Qt::Key_Right : Qt::Key_Left);
    }
    return *tabs->widget(index);
}

// The typed text replaces the edit's.
void TypeInto(QDialog& sheet, QLineEdit& edit, const std::string& text) {
    // The click comes first because the keys go to the widget with the focus. Without Ctrl+A the
    // text would be inserted into the old one.
    ClickOn(edit);
    PressKey(sheet, Qt::Key_A, Qt::ControlModifier);
    TypeText(sheet, text);
}

std::vector<std::string> TabTexts(QDialog& sheet) {
    std::vector<std::string> texts;
    auto* tabs = sheet.findChild<QTabWidget*>();
    // A sheet without a tab widget gives an empty list, which then fails the caller's comparison
    // instead of crashing here.
    for (int i = 0; tabs != nullptr && i < tabs->count(); ++i) {
        texts.push_back(tabs->tabText(i).toStdString());
    }
    return texts;
}

// The main window with the DFM commands, every DFM rule off; the board's
// files opened through File > Open.
// m, the layer's smallest gap, as Find Minimum Spacing measures it; 0 when
// the run gives no single marker.
std::int32_t MinimumSpacingOf(int layer) {
    SET_OF_SMALL_INTS layers;
    layers.Set(layer, true);
    DFM_RUN run(CurrentJob(), DfmRulesForScript({}, LoadDFMParameters(CamSettings())), layers);
    // The search takes nothing but the run, so the outlines have to be built and the current layer
    // set in it beforehand.
    BuildLayerOutlines(run, layer);
    run.currentLayer = layer;
    FindMinimumSpacingInLayer(run);
    EXPECT_EQ(Markers().items.size(), 1u);
    const std::int32_t m = Markers().items.size() == 1 ? MarkerLength(Markers().items[0]) : 0;
    // The measured marker is removed so that a test's later counts see only what its own command
    // leaves.
    ClearMarkerList(Markers());
    return m;
}

// Common base of the fixtures below. SetUp starts the window and puts the DFM settings into a
// known state, Open loads sample files through the menu, and TearDown undoes what would carry
// over. A derived SetUp calls this one first and then opens its files and sets the layer types.
class DfmShellTest : public ShellTest {
protected:
    void SetUp() override {
        KV_SKIP_WITHOUT_SAMPLES();
        // The initializer of a function's static runs once per process, so the commands are
        // installed by the first test that gets here and not again by the later ones.
        static const bool installed = (InstallDfmCommands(), true);
        (void)installed;
        ASSERT_TRUE(Start());
        SetMessageLevel(1);
        // With no rule active and no option set, the values a test reads back after a run come
        // from its own settings and clicks.
        CamSettings().Set(settings::kDfmActiveRules, 0U);
        CamSettings().Set(settings::kDfmOptions, std::uint8_t{0});
        CamSettings().Set(settings::kDfmErrorLimit, 400);
    }
    void TearDown() override {
        // One test registers a stub in place of the tombstone rule. Registering the rule again
        // after each test keeps later ones from running the stub.
        RegisterTombstoneRule();
        // Markers and violation categories are reached through global functions and not held by
        // the fixture, so they would otherwise still be there in the next test.
        ClearMarkerList(Markers());
        DfmViolationsByCategory(CurrentJob()).categories.clear();
    }

    // The files of the sample folder opened; the last layer whose name ends
    // so, 0 when none.
    int Open(const char* folder, const char* files, const char* ending) {
        Frame().activateWindow();
        // Input sent through the window system goes to the active window, so the menu steps must
        // not start before the main window is active.
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        // The working directory belongs to the whole process. It is kept here and put back after
        // the dialog, so that relative paths keep their meaning.
        const QString current = QDir::currentPath();
        UserSteps steps;
        AddFileOpenSteps(steps, Frame().menuBar()->actions().front()->menu(),
                         QDir::cleanPath(QString::fromStdString(SampleBoardPath(folder))), files);
        // This step has no action of its own: it only waits until no window is left on top, so the
        // layers are searched after the opening has ended.
        steps.Then("the files opened", [] { return TopWindow() == nullptr; }, {});
        EXPECT_EQ(steps.Run(), "");
        QDir::setCurrent(current);
        int found = 0;
        // The name alone decides, so the ending must tell the opened files apart: "F.Cu.gbr" fits
        // chibi_2024-F.Cu.gbr but not chibi_2024-Edge.Cuts.gbr.
        for (int layer = 1; layer <= 255; ++layer) {
            if (LayerHasData(layer) && LayerDesc(layer).name.ends_with(ending)) {
                found = layer;
            }
        }
        return found;
    }
};

// kicad-older's copper opened, the top layer typed as outer copper.
class AllViolationsSheetTest : public DfmShellTest {
protected:
    void SetUp() override {
        DfmShellTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns from that function only. Without
        // this question the derived one would go on and open files with no window started.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        top =
            Open("kicad-older", R"("chibi_2024-F.Cu.gbr" "chibi_2024-Edge.Cuts.gbr")", "F.Cu.gbr");
        ASSERT_NE(top, 0);
        WritableLayerDesc(top).cfg.type = 5;
    }

    int top = 0;
};

// SetUp has left no rule active, so Enter on the untouched sheet must end in the message and leave
// no marker.
TEST_F(AllViolationsSheetTest, TheSheetShowsTheRulePagesAndNeedsARule) {
    std::vector<std::string> tabs;
    EXPECT_EQ(ChooseCommand(kCmdDfmAllViolations,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the DFM sheet", [] { return Sheet() != nullptr; },
                                    [&] {
                                        // The tabs are read while the sheet is shown; by the time
                                        // ChooseCommand returns, the sheet is gone and only the
                                        // copied texts can be compared.
                                        tabs = TabTexts(*Sheet());
                                        PressKey(*Sheet(), Qt::Key_Return);
                                    });
                            }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Width", "Spacing", "Drill", "Thermals", "Soldermask",
                                              "Tombstone", "Options", "Layers"}));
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
    // This is the only rule bit set, so the stub registered above is the one source of markers. On
    // the single layer typed as outer copper it would give two, and the limit of one typed below
    // has to cut that.
    CamSettings().Set(settings::kDfmActiveRules, 0x20U);
    // Set in the first step and used again in the second, which works because a refused value
    // leaves the sheet and its pages open. The edit itself is looked up anew each time.
    QWidget* options = nullptr;
    const auto countEdit = [&] { return options->findChild<QLineEdit*>(QStringLiteral("1975")); };
    EXPECT_EQ(ChooseCommand(kCmdDfmAllViolations,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the DFM sheet", [] { return Sheet() != nullptr; },
                                        [&] {
                                            options = &ShowPage(*Sheet(), "Options");
                                            // SetUp has set the options to 0, so this click
                                            // accounts for the 0x02 expected in kDfmOptions after
                                            // the run.
                                            ClickOn(*options->findChild<QCheckBox*>(
                                                QStringLiteral("1963")));
                                            ClickOn(*countEdit());
                                            PressKey(*Sheet(), Qt::Key_A, Qt::ControlModifier);
                                            // Zero is the value just below the allowed range of 1
                                            // to 20000, so Enter must bring up the message and not
                                            // start a run.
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
    // Fatal, because the next line reads the first message.
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0], "Please enter an integer between 1 and 20000.");
    // The budget of one stops the run after the first finding.
    ASSERT_EQ(Markers().items.size(), 1u);
    EXPECT_EQ(Markers().items[0].layer, top);
    // The settings hold what the accepted sheet said: the ticked option and the limit of 1, not
    // the refused 0.
    EXPECT_EQ(CamSettings().Get(settings::kDfmOptions), 0x02);
    EXPECT_EQ(CamSettings().Get(settings::kDfmErrorLimit), 1);

    // The refusal from the first command is still in the list. Once it is cleared, the comparison
    // at the end sees just the message about the saved report.
    boxes.clear();
    const std::string report = root + "/dfm.xml";
    EXPECT_EQ(ChooseCommand(kCmdSaveDfmXmlReport,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the file dialog", [] { return ShownFileDialog() != nullptr; },
                                    [&] {
                                        QFileDialog& dialog = *ShownFileDialog();
                                        // The dialog may open with a name already filled in.
                                        // Selecting and deleting it first leaves the typed path as
                                        // the whole name.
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
    // The element shows that the finding left by the run above reached the report, which is why
    // both commands share one test.
    EXPECT_NE(text.str().find("<Tombstone>"), std::string::npos) << text.str();
    EXPECT_EQ(boxes, (std::vector<std::string>{"Saved to \"" + report + "\""}));
}

TEST_F(AllViolationsSheetTest, SpacingViolationsFindTheMinimumSpacingAndNextGoesThere) {
    // Measured by calling the engine directly, before the command runs, so the sheet's markers are
    // compared with a value that did not come through the user interface.
    const std::int32_t m = MinimumSpacingOf(top);
    ASSERT_GT(m, 18);
    CamSettings().Set(settings::kSpacingViolationsOptions, std::uint8_t{0x01});
    // Recording has to be on before the command is chosen, or there would be no macro line to
    // compare.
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
                              // The limit is three units above the smallest gap: with m at 100 it
                              // would be 103, and the gap of 100 violates it. The loop over the
                              // markers also asks that no gap of another length was reported below
                              // the limit.
                              TypeInto(sheet, *sheet.findChild<QLineEdit*>(QStringLiteral("1971")),
                                       FormatLengthDouble(m + 3));
                              PressKey(sheet, Qt::Key_Return);
                          });
                  }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Spacing", "Options", "Layers"}));
    // Copied before Reset, so the comparison further down does not depend on what Reset does to
    // the recorder's text.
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
    // The typed limit must also have gone into the settings, not only into this one run.
    EXPECT_EQ(CamSettings().Get(settings::kSpacingViolation).ToDatabaseSize(), m + 3);
    ASSERT_FALSE(Markers().items.empty()) << (boxes.empty() ? "" : boxes[0]);
    for (const GX_MARKER& marker : Markers().items) {
        EXPECT_EQ(MarkerLength(marker), m);
    }
    // The navigator window comes up through the event loop, so it is waited for. The check is
    // fatal because the window is dereferenced next.
    ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
    for (QPushButton* button : view::CurrentNavigatorWindow()->findChildren<QPushButton*>()) {
        // The button is known by its label, whose ampersand marks the shortcut letter and is part
        // of the text.
        if (button->text() == QStringLiteral("&Next")) {
            ClickOn(*button);
        }
    }
    // What the click sets off may still be queued. It has to run before the current marker and the
    // view are looked at.
    RunQueuedEvents();
    ASSERT_NE(CurrentMarker(Markers()), nullptr);
    EXPECT_EQ(view::TheView().centre, MarkerCentre(*CurrentMarker(Markers())));
    // Takes the markers and the job's violations away through the navigator; the events run
    // afterwards so that none of them is left for the next test.
    view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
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
                                            // The text is kept before Escape closes the sheet.
                                            // Leaving it that way starts no run, so the test can
                                            // ask at the end for no markers at all.
                                            refusal = boxes[0];
                                            PressKey(*sheet(), Qt::Key_Escape);
                                        });
                            }),
              "");
    // The comparison is strict: equality is the closest value that must still be refused, and the
    // one a "not smaller" test would let through.
    EXPECT_EQ(refusal, "\"Feature Size\" must be larger than \"Sliver Size\"");
    EXPECT_TRUE(Markers().items.empty());
}

// The hits of the drill file's first tool, the smallest, counted from its
// lines.
std::size_t FirstToolHits(const std::string& path) {
    // The body starts at the first line that begins with '%', so tool definitions in the header,
    // such as T1C0.016, are passed over. From there a line T1 switches the counting on and another
    // T line switches it off. The lines %, T1, X1Y1, X2Y2, T2, X3Y3 give 2. A file that cannot be
    // opened gives 0.
    std::ifstream in(path);
    std::size_t hits = 0;
    bool body = false;
    bool first = false;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with('%')) {
            body = true;
        } else if (body && line.starts_with('T')) {
            // The whole line is compared, so T10 or T12 is not taken for the first tool.
            first = line == "T1";
        } else if (first && line.starts_with('X')) {
            ++hits;
        }
    }
    return hits;
}

// kicad-older's drill file alone opened; its layer.
class DrillCommandsTest : public DfmShellTest {
protected:
    void SetUp() override {
        DfmShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        drill = Open("kicad-older", R"("chibi_2024.drl")", ".drl");
        ASSERT_NE(drill, 0);
        // Finding the name only shows that the file was opened; this asks whether it was also
        // taken in as a drill layer.
        ASSERT_TRUE(IsDrillLayer(drill));
        // The expected marker count comes from the file's own lines and not from the imported
        // layer. Zero is ruled out, since a run that found nothing would then pass.
        hits = FirstToolHits(SampleBoardPath("kicad-older/chibi_2024.drl"));
        ASSERT_GT(hits, 0u);
        CamSettings().Set(settings::kDrillRules, 0U);
    }

    int drill = 0;
    std::size_t hits = 0;
};

TEST_F(DrillCommandsTest, DrillViolationsMarkTheHitsBelowATypedMinimumDrillSize) {
    // Just above the first tool, 0.016 inch.
    const std::int32_t size =
        static_cast<std::int32_t>(std::lround(0.016 * UnitsToDatabaseFactor(kUnitsInch))) + 1;
    std::vector<std::string> tabs;
    EXPECT_EQ(ChooseCommand(
                  kCmdDfmDrillViolations,
                  [&](UserSteps& steps) {
                      steps.Then(
                          "the Drill Violations sheet",
                          [] { return Sheet("Drill Violations") != nullptr; },
                          [&] {
                              QDialog& sheet = *Sheet("Drill Violations");
                              tabs = TabTexts(sheet);
                              // SetUp has cleared the drill rules, so this click accounts for the
                              // 0x04 expected in kDrillRules.
                              ClickOn(*sheet.findChild<QCheckBox*>(QStringLiteral("1495")));
                              TypeInto(sheet, *sheet.findChild<QLineEdit*>(QStringLiteral("2004")),
                                       FormatLengthDouble(size));
                              PressKey(sheet, Qt::Key_Return);
                          });
                  }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Drill", "Options", "Layers"}));
    EXPECT_EQ(CamSettings().Get(settings::kDrillRules), 0x04U);
    // One marker for each hit: a marked hit of a larger tool would raise the number and a missed
    // one would lower it.
    ASSERT_EQ(Markers().items.size(), hits) << (boxes.empty() ? "" : boxes[0]);
    for (const GX_MARKER& marker : Markers().items) {
        EXPECT_EQ(marker.layer, drill);
        // The bracket and the minus sign are fixed, as the hole is smaller than the minimum; the
        // amount after them is left open.
        EXPECT_TRUE(marker.text.starts_with("Drill size violation (-")) << marker.text;
    }
    ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
    view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
    RunQueuedEvents();
}

TEST_F(DrillCommandsTest, FindSmallestDrillHolesMarksEveryHitOfTheSmallestTool) {
    std::vector<std::string> tabs;
    EXPECT_EQ(ChooseCommand(kCmdDfmFindSmallestDrillHoles,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the Find Smallest Drill Holes sheet",
                                    [] { return Sheet("Find Smallest Drill Holes") != nullptr; },
                                    [&] {
                                        QDialog& sheet = *Sheet("Find Smallest Drill Holes");
                                        tabs = TabTexts(sheet);
                                        // There is nothing to type here: the sheet has just its
                                        // Layers page, and Enter accepts it as it opened.
                                        PressKey(sheet, Qt::Key_Return);
                                    });
                            }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Layers"}));
    ASSERT_EQ(Markers().items.size(), hits) << (boxes.empty() ? "" : boxes[0]);
    for (const GX_MARKER& marker : Markers().items) {
        EXPECT_EQ(marker.layer, drill);
        EXPECT_EQ(marker.kind, kMarkerError);
    }
    ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
    view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
    RunQueuedEvents();
}

// kicad-older's top copper and mask opened and typed.
class SoldermaskCommandsTest : public DfmShellTest {
protected:
    void SetUp() override {
        DfmShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Both files are opened in one go, and the ending makes Open report the mask's layer; the
        // copper is looked up separately below.
        mask =
            Open("kicad-older", R"("chibi_2024-F.Cu.gbr" "chibi_2024-F.Mask.gbr")", "F.Mask.gbr");
        ASSERT_NE(mask, 0);
        // The copper is searched only among the lower layer numbers. Should it land above the
        // mask, top would stay 0 and the check after the loop would stop the test.
        for (int layer = 1; layer < mask; ++layer) {
            if (LayerDesc(layer).name.ends_with("F.Cu.gbr")) {
                top = layer;
            }
        }
        ASSERT_NE(top, 0);
        WritableLayerDesc(top).cfg.type = 5;
        WritableLayerDesc(mask).cfg.type = 9;
    }

    int top = 0;
    int mask = 0;
};

TEST_F(SoldermaskCommandsTest, AnOpeningOfZeroIsRefusedAndTheDefaultsRun) {
    std::vector<std::string> tabs;
    std::string refusal;
    const auto sheet = [] { return Sheet("Soldermask Violations"); };
    const auto opening = [&] { return sheet()->findChild<QLineEdit*>(QStringLiteral("1352")); };
    std::string typed;
    EXPECT_EQ(ChooseCommand(kCmdDfmSoldermaskViolations,
                            [&](UserSteps& steps) {
                                steps
                                    .Then(
                                        "the Soldermask Violations sheet",
                                        [&] { return sheet() != nullptr; },
                                        [&] {
                                            tabs = TabTexts(*sheet());
                                            // The text the edit opened with is kept so that the
                                            // second step can type it back; the run then uses the
                                            // default opening and not a number made up here.
                                            typed = opening()->text().toStdString();
                                            TypeInto(*sheet(), *opening(), "0");
                                            PressKey(*sheet(), Qt::Key_Return);
                                        })
                                    .Then(
                                        "the opening refused, the focus on it",
                                        [&] {
                                            return sheet() != nullptr && !boxes.empty() &&
                                                   sheet()->focusWidget() == opening();
                                        },
                                        [&] {
                                            refusal = boxes[0];
                                            TypeInto(*sheet(), *opening(), typed);
                                            PressKey(*sheet(), Qt::Key_Return);
                                        });
                            }),
              "");
    EXPECT_EQ(tabs, (std::vector<std::string>{"Soldermask", "Options", "Layers"}));
    // Only the beginning is compared, because the upper limit that follows is not written down in
    // this test.
    EXPECT_TRUE(refusal.starts_with("0 is not a valid length.\nEnter a value larger than 0 and "
                                    "smaller or equal to"))
        << refusal;
    // Either outcome is accepted, but each has to be consistent: no markers go with the message
    // that there were no violations, and markers must lie on the mask.
    if (Markers().items.empty()) {
        EXPECT_NE(std::find(boxes.begin(), boxes.end(), "There were no Soldermask Violations"),
                  boxes.end());
        // Without markers there is nothing to clear, so the test ends before it would wait for a
        // navigator window.
        return;
    }
    for (const GX_MARKER& marker : Markers().items) {
        EXPECT_EQ(marker.layer, mask);
        // The marker's second layer is either 0 or the copper; a third layer would mean that the
        // wrong pair was compared.
        EXPECT_TRUE(marker.second == 0 || marker.second == top) << marker.text;
    }
    ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
    view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
    RunQueuedEvents();
}

// Every F.Mask opening of the board sits on an F.Cu pad: the pads go to one
// new adjusted layer, which is shown with the mask alone; Ctrl+Z gives the
// job back as it was, its D-code table too.
TEST_F(SoldermaskCommandsTest, AdjustExistingSoldermaskRunsFromTheToolsMenuAndUndoes) {
    // The adjusted mask must take the number right after the highest one used: if that is 2, the
    // message has to name L#3.
    const int before = HighestUsedLayer();
    const std::string loaded = DumpJob(CurrentJob());
    // No steps are passed, because the command runs through without a dialog that needs an answer.
    EXPECT_EQ(ChooseCommand(kCmdAdjustSoldermask), "");
    ASSERT_FALSE(boxes.empty());
    EXPECT_TRUE(boxes.back().starts_with("Soldermask adjusted:\nL#" + std::to_string(mask) +
                                         " -> L#" + std::to_string(before + 1)))
        << boxes.back();
    EXPECT_EQ(LayerDesc(before + 1).name, "Adjusted upper soldermask");
    EXPECT_TRUE(IsLayerShown(before + 1));
    EXPECT_FALSE(IsLayerShown(top));
    // Shows that the dump notices the change. Without this line the equality after the undo would
    // also hold for a command that did nothing.
    EXPECT_NE(DumpJob(CurrentJob()), loaded);

    PressUndo();
    EXPECT_EQ(DumpJob(CurrentJob()), loaded);
}

// The place of each flash of the layer that is selected, as (layer, x, y).
using FLASH_PLACES = std::vector<std::tuple<int, std::int32_t, std::int32_t>>;

// Lists the flashes of one bank on one layer, so the same code reads selected and unselected ones.
// The places come in the order of the walk, and callers must sort them before comparing or using
// set algorithms.
FLASH_PLACES FlashPlaces(std::uint32_t bank, int layer,
                         const std::function<bool(lPOINT)>& wanted = {}) {
    FLASH_PLACES places;
    ForEachRegionInBankLayers(bank, SingleLayerSet(layer), [&](REGION* region) {
        // The kind is tested in the loop condition, so a region of another kind contributes no
        // record and the cast below is applied to flash records only.
        for (ELEMENT_RECORD* r = region->records; r != nullptr && region->kind == kFlash;
             r = r->next) {
            const lPOINT at = static_cast<const FLASH_RECORD&>(*r).point;
            // An empty function means that every flash is wanted. It has to be tested first, as
            // calling an empty std::function throws.
            if (!wanted || wanted(at)) {
                places.emplace_back(layer, at.x, at.y);
            }
        }
    });
    return places;
}

// The places only in the selection, then those only in the expectation.
std::string Diff(const FLASH_PLACES& selected, const FLASH_PLACES& expected) {
    // Both lists must be sorted, as std::set_difference requires. With 5,5 and 6,6 selected on
    // layer 1 and 6,6 and 7,7 expected, the text is "only selected: L1 5,5; only expected: L1
    // 7,7".
    std::string text;
    for (const auto* side : {&selected, &expected}) {
        const FLASH_PLACES& other = side == &selected ? expected : selected;
        FLASH_PLACES only;
        std::set_difference(side->begin(), side->end(), other.begin(), other.end(),
                            std::back_inserter(only));
        text += side == &selected ? "only selected:" : "; only expected:";
        for (const auto& [layer, x, y] : only) {
            text += FormatString(" L%d %d,%d", layer, x, y);
        }
    }
    return text;
}

// The places are joined over the layers and sorted by layer, x and y, so the result can be
// compared with == however the layers were listed.
FLASH_PLACES SelectedFlashes(std::initializer_list<int> layers) {
    FLASH_PLACES places;
    for (const int layer : layers) {
        const FLASH_PLACES more = FlashPlaces(kSelectedBank, layer);
        places.insert(places.end(), more.begin(), more.end());
    }
    std::sort(places.begin(), places.end());
    return places;
}

// A pad's holes hold its drill hits: places are tested against its outer
// edge alone.
struct BOOST_PAD {
    // The whole pad with its holes, used for areas and for asking whether two pads meet.
    BMulti shape;
    BPoly outer;
    // Encloses the shape, so a place or pad that misses the box misses the shape as well; it is
    // the cheap test made before the exact ones.
    bg::model::box<BPoint> box;
    // The centre of the first polygon's box, not its centre of gravity. Off-centre distances are
    // measured between these points.
    lPOINT centre;
};

std::vector<BOOST_PAD> BoostPads(int layer) {
    std::vector<BOOST_PAD> pads;
    const GroupListPtr outlines = PadOutlinesOfLayer(layer);
    // One pad is made for each group in the linked list. The polygons are converted into the pad's
    // own members, so the pads stay usable after the list is released on return.
    for (const lPOLYGROUP* g = outlines.get(); g != nullptr; g = g->next) {
        BOOST_PAD& pad = pads.emplace_back();
        pad.shape = ToBoost(*g);
        pad.outer = ToBoost(*g->polys);
        bg::envelope(pad.shape, pad.box);
        pad.centre = g->polys->box.Centre();
    }
    return pads;
}

// The pads whose outer edge holds a place, found through a grid of 1 mm
// cells: a large board's thousands of pads against thousands of places.
class PAD_GRID {
public:
    // Files each pad under every cell its box touches, so that a lookup has to read one cell only:
    // a box reaching in x from 0.5 mm to 1.2 mm is entered in columns 0 and 1. The grid keeps
    // pointers, so the vector of pads must outlive it and must not grow.
    explicit PAD_GRID(const std::vector<BOOST_PAD>& pads) {
        for (const BOOST_PAD& pad : pads) {
            for (std::int64_t x = Cell(pad.box.min_corner().x());
                 x <= Cell(pad.box.max_corner().x()); ++x) {
                for (std::int64_t y = Cell(pad.box.min_corner().y());
                     y <= Cell(pad.box.max_corner().y()); ++y) {
                    cells_[{x, y}].push_back(&pad);
                }
            }
        }
    }

    std::vector<const BOOST_PAD*> Holding(const BPoint& point) const {
        std::vector<const BOOST_PAD*> holding;
        // A point whose cell has no entry gives an empty list. Using find instead of the index
        // operator keeps the map unchanged and lets the method be const.
        const auto it = cells_.find({Cell(point.x()), Cell(point.y())});
        if (it != cells_.end()) {
            for (const BOOST_PAD* pad : it->second) {
                // covered_by counts a point on the edge as inside. The box is asked first to spare
                // the exact test for pads that merely share the cell.
                if (bg::covered_by(point, pad->box) && bg::covered_by(point, pad->outer)) {
                    holding.push_back(pad);
                }
            }
        }
        return holding;
    }

private:
    static std::int64_t Cell(double at) {
        // Rounded down and not cut: -0.5 mm falls in cell -1 and 0.5 mm in cell 0, where a bare
        // cast would put both in 0.
        return static_cast<std::int64_t>(std::floor(at / DbMm(1)));
    }

    std::map<std::pair<std::int64_t, std::int64_t>, std::vector<const BOOST_PAD*>> cells_;
};

// The flashes Off-Center Pads should select, read by the test: for each pad
// of the second layer the smallest pad of the first that it meets (of equal
// ones the nearest), the two
// noted when their centres are more than 2 units apart in x or y; then the
// flashes of each layer whose places lie in a noted pad of their layer.
FLASH_PLACES OwnOffCentreSelection(int first, int second) {
    // Takes the outlines and the flash places from the program but makes the comparison itself. It
    // has to be called while nothing is selected on the two layers, because it reads the flashes
    // from the unselected bank.
    const std::vector<BOOST_PAD> firstPads = BoostPads(first);
    std::vector<const BOOST_PAD*> notedFirst;
    std::vector<BOOST_PAD> secondPads = BoostPads(second);
    // Holds pointers into secondPads, which stays unchanged from here on. A pad of the first layer
    // may be noted more than once, which does no harm, as the lists are only asked whether some
    // pad holds a place.
    std::vector<const BOOST_PAD*> notedSecond;
    for (const BOOST_PAD& pad : secondPads) {
        const BOOST_PAD* smallest = nullptr;
        const auto offset = [&](const BOOST_PAD& other) {
            return std::hypot(other.centre.x - pad.centre.x, other.centre.y - pad.centre.y);
        };
        for (const BOOST_PAD& other : firstPads) {
            // The boxes are compared first, since the exact intersection is costly and every pad
            // of one layer meets every pad of the other here.
            if (!bg::intersects(pad.box, other.box) || !bg::intersects(pad.shape, other.shape)) {
                continue;
            }
            // Equal pads: the nearest centre.
            const double area = bg::area(other.shape);
            // Areas within one part in a million count as equal, so rounding does not decide. With
            // a least area of 1000000, a pad of 999998 wins outright, one of 1000000.5 wins only
            // if its centre is nearer, and one of 1000002 does not win.
            const double least = smallest == nullptr ? area : bg::area(smallest->shape);
            if (smallest == nullptr || area < least * (1 - 1e-6) ||
                (area < least * (1 + 1e-6) && offset(other) < offset(*smallest))) {
                smallest = &other;
            }
        }
        // A pad that meets none is left out. The distance is taken along each axis and must exceed
        // 2: centres apart by (2, 2) are not noted, by (3, 0) they are.
        if (smallest != nullptr && (std::abs(smallest->centre.x - pad.centre.x) > 2 ||
                                    std::abs(smallest->centre.y - pad.centre.y) > 2)) {
            notedFirst.push_back(smallest);
            notedSecond.push_back(&pad);
        }
    }
    FLASH_PLACES places;
    for (const auto& [layer, noted] : {std::pair{first, &notedFirst}, {second, &notedSecond}}) {
        const FLASH_PLACES inside = FlashPlaces(kUnselectedBank, layer, [&](lPOINT at) {
            const BPoint point(at.x, at.y);
            return std::any_of(noted->begin(), noted->end(), [&](const BOOST_PAD* pad) {
                return bg::covered_by(point, pad->box) && bg::covered_by(point, pad->outer);
            });
        });
        places.insert(places.end(), inside.begin(), inside.end());
    }
    std::sort(places.begin(), places.end());
    return places;
}

// Off-Center Pads on the copper and its mask selects what the test reads
// itself: with the mask where it belongs, and after a move of 3 units (the
// layers then picked in the list with the mouse).
TEST_F(SoldermaskCommandsTest, OffCenterPadsSelectWhatTheTestFinds) {
    // Read before the program selects anything, while the flashes are still in the unselected
    // bank.
    const FLASH_PLACES centred = OwnOffCentreSelection(top, mask);
    SelectionSearchSeams().selectOffCenterPads(top, mask);
    EXPECT_EQ(SelectedFlashes({top, mask}), centred) << Diff(SelectedFlashes({top, mask}), centred);
    // Puts the flashes back into the unselected bank, where the second reading looks for them.
    DeselectAll();

    // Three units is the smallest whole move above the 2 that are tolerated. The check is fatal
    // because everything below expects the mask to have moved.
    ASSERT_TRUE(MoveLayersBy({3, 0}, SingleLayerSet(mask)));
    const FLASH_PLACES moved = OwnOffCentreSelection(top, mask);
    // Every opening sits on its pad, so every one of them is now off centre.
    ASSERT_EQ(std::count_if(moved.begin(), moved.end(),
                            [&](const auto& place) { return std::get<0>(place) == mask; }),
              std::ssize(FlashPlaces(kUnselectedBank, mask)));
    // Stays null until the dialog with this title is exposed, so it serves both as the condition
    // of the step and as the access to the list.
    const auto list = []() -> QListWidget* {
        auto* dialog = qobject_cast<CLayersListDialog*>(QApplication::activeModalWidget());
        return dialog != nullptr &&
                       dialog->windowTitle() == QStringLiteral("Pick Two Layers To Compare") &&
                       dialog->windowHandle() != nullptr && dialog->windowHandle()->isExposed()
                   ? &dialog->List()
                   : nullptr;
    };
    // Finds the row by the layer number stored with the item, not by its text. A layer that is not
    // listed gives (-1, -1), a point outside the viewport.
    const auto row = [&](int layer) {
        for (int at = 0; at < list()->count(); ++at) {
            if (list()->item(at)->data(Qt::UserRole).toInt() == layer) {
                return list()->visualItemRect(list()->item(at)).center();
            }
        }
        return QPoint(-1, -1);
    };
    EXPECT_EQ(ChooseCommand(kCmdSelectOffCenterPads,
                            [&](UserSteps& steps) {
                                steps.Then(
                                    "the layer list", [&] { return list() != nullptr; },
                                    [&] {
                                        QWidget& viewport = *list()->viewport();
                                        // The plain click starts a new selection with the copper
                                        // alone, whatever was selected when the dialog opened.
                                        Click(viewport, row(top));
                                        // Ctrl adds the mask to the selection; without it the
                                        // copper would be replaced. The click goes to the
                                        // top-level window, so the row's place is mapped from the
                                        // viewport to window coordinates.
                                        QTest::mouseClick(
                                            viewport.window()->windowHandle(), Qt::LeftButton,
                                            Qt::ControlModifier,
                                            viewport.mapTo(viewport.window(), row(mask)));
                                        PressKey(*list()->window(), Qt::Key_Return);
                                    });
                            }),
              "");
    EXPECT_EQ(SelectedFlashes({top, mask}), moved) << Diff(SelectedFlashes({top, mask}), moved);
}

// LimeSDR's top copper with its round holes: Copper Pads With Plated Holes
// selects the pads that hold a plated hit of the drill file, as the test
// reads the file; with the plated tools made non-plated there are none.
class PlatedPadsTest : public DfmShellTest {
protected:
    void SetUp() override {
        DfmShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The files are imported by direct calls and not through File > Open. Both calls give a
        // layer number, and anything below 1 stops the test.
        copper = ImportSampleGerber("altium-composite-drill/Gerber/LimeSDR-QPCIe_1v2.GTL");
        drill = ImportSampleFile(kDrillFile);
        ASSERT_TRUE(copper > 0 && drill > 0);
        WritableLayerDesc(copper).cfg.type = 5;
        WritableLayerDesc(drill).cfg.type = 2;
        SetMessageLevel(1);
    }

    std::string Select() {
        // The layer dialog is answered with Enter and no layer is picked in it, so the copper is
        // made the current layer before the command starts.
        SetCurrentLayer(copper);
        return ChooseCommand(kCmdSelectPadsWithPlatedHoles, [](UserSteps& steps) {
            steps.Then(
                "the layer", [] { return dynamic_cast<CPickLayerDlg*>(TopWindow()) != nullptr; },
                [] { PressKey(Qt::Key_Return); });
        });
    }

    static constexpr const char* kDrillFile =
        "altium-composite-drill/NC Drill/LimeSDR-QPCIe_1v2-RoundHoles.TXT";
    int copper = 0;
    int drill = 0;
};

TEST_F(PlatedPadsTest, ThePadsHoldingPlatedHitsAreSelected) {
    std::vector<BPoint> hits;
    // The drill file is read in millimetres, while pads and flashes are in database units, so the
    // hits are converted before they are looked up.
    for (const DRILL_HIT_MM& hit : PlatedDrillHits(SampleBoardPath(kDrillFile))) {
        hits.emplace_back(DbMm(hit.x), DbMm(hit.y));
    }
    ASSERT_FALSE(hits.empty());
    // A hit in one pad marks it; a hit in several marks one of them, the
    // engine's choice.
    const std::vector<BOOST_PAD> pads = BoostPads(copper);
    const PAD_GRID grid(pads);
    // The pads that must be selected, while the next set holds those that may be. A hit inside two
    // overlapping pads adds both to the second set and neither to this one.
    std::set<const BOOST_PAD*> marked;
    std::set<const BOOST_PAD*> any;
    for (const BPoint& hit : hits) {
        const std::vector<const BOOST_PAD*> holding = grid.Holding(hit);
        if (holding.size() == 1) {
            marked.insert(holding[0]);
        }
        any.insert(holding.begin(), holding.end());
    }
    // Turns a set of pads into the sorted places of the flashes inside them. It reads the
    // unselected bank, so both lists have to be made before Select runs.
    const auto inside = [&](const std::set<const BOOST_PAD*>& outlines) {
        FLASH_PLACES places = FlashPlaces(kUnselectedBank, copper, [&](lPOINT at) {
            const std::vector<const BOOST_PAD*> holding = grid.Holding(BPoint(at.x, at.y));
            return std::any_of(holding.begin(), holding.end(),
                               [&](const BOOST_PAD* pad) { return outlines.contains(pad); });
        });
        std::sort(places.begin(), places.end());
        return places;
    };
    const FLASH_PLACES must = inside(marked);
    const FLASH_PLACES may = inside(any);
    // With an empty list the first inclusion below would hold for any selection.
    ASSERT_FALSE(must.empty());
    EXPECT_EQ(Select(), "");
    const FLASH_PLACES selected = SelectedFlashes({copper});
    // The selection is held between two bounds: it has to contain every certain place and, in the
    // next check, nothing beyond the possible ones. std::includes needs sorted ranges, which all
    // three lists are.
    EXPECT_TRUE(std::includes(selected.begin(), selected.end(), must.begin(), must.end()))
        << Diff(selected, must);
    EXPECT_TRUE(std::includes(may.begin(), may.end(), selected.begin(), selected.end()))
        << Diff(selected, may);
}

TEST_F(PlatedPadsTest, WithoutPlatedToolsThereAreNoPlatedHoles) {
    // The tool type belongs to the D-code's shape and not to the single hit, so regions that share
    // a D-code set the same record again, to the same value.
    ForEachRegionInBankLayers(kUnselectedBank, SingleLayerSet(drill), [](REGION* region) {
        SetShapeToolType(Board().dcodes->Record(region->dcode).shape, kToolNonPlated);
    });
    EXPECT_EQ(Select(), "");
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "There are no plated holes"), boxes.end());
    // The message alone is not enough: the command must also have left the copper without a
    // selected flash.
    EXPECT_TRUE(SelectedFlashes({copper}).empty());
}

// The thermal width and the tombstone excess refuse values out of their
// ranges with their own texts and keep the focus.
TEST_F(SoldermaskCommandsTest, RulePagesRefuseValuesOutOfRange) {
    // Each typed value lies just outside its range: 0 where the length has to be larger than 0,
    // and 60.5 above the limit of 60. The refusal is compared by its beginning, as the text about
    // the length goes on with a limit not given here.
    const struct {
        int command;
        const char* title;
        const char* edit;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {kCmdDfmThermalViolations, "Thermal Violations", "1352", "0",
         "0 is not a valid length.\nEnter a value larger than 0 and smaller or equal to"},
        {kCmdDfmTombstoneViolations, "Tombstone Violations", "2073", "60.5",
         "Please enter a number between 0 and 60."},
    };
    for (const auto& c : cases) {
        // Cleared for each case, because the second step waits for a non-empty list. A message
        // left by the case before would meet that condition before the new value had been refused.
        boxes.clear();
        std::string refusal;
        const auto sheet = [&] { return Sheet(c.title); };
        const auto edit = [&] {
            return sheet()->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        };
        EXPECT_EQ(ChooseCommand(c.command,
                                [&](UserSteps& steps) {
                                    steps
                                        .Then(
                                            c.title, [&] { return sheet() != nullptr; },
                                            [&] {
                                                TypeInto(*sheet(), *edit(), c.typed);
                                                PressKey(*sheet(), Qt::Key_Return);
                                            })
                                        .Then(
                                            "the value refused, the focus on it",
                                            [&] {
                                                return sheet() != nullptr && !boxes.empty() &&
                                                       sheet()->focusWidget() == edit();
                                            },
                                            [&] {
                                                refusal = boxes[0];
                                                PressKey(*sheet(), Qt::Key_Escape);
                                            });
                                }),
                  "")
            << c.title;
        EXPECT_TRUE(refusal.starts_with(c.refusal)) << refusal;
    }
    // Both sheets are left with Escape, so neither rule may have placed a marker.
    EXPECT_TRUE(Markers().items.empty());
}

// A small board's top copper opened, typed as outer copper.
class FindMinimumTest : public DfmShellTest {
protected:
    void SetUp() override {
        DfmShellTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        top = Open("kicad-x2-tests/x2ap", R"("Flashpads-F_Cu.gbr")", "F_Cu.gbr");
        ASSERT_NE(top, 0);
        WritableLayerDesc(top).cfg.type = 5;
    }

    int top = 0;
};

// Each Find Minimum command shows its sheet, then its report in a text
// window, then the markers; Find Minimum Spacing's marker on the top layer
// is the smallest gap measured directly.
TEST_F(FindMinimumTest, FindMinimumShowsItsReportAndTheMarkers) {
    // Measured before the commands run, as the measuring clears the marker list when it is done.
    const std::int32_t m = MinimumSpacingOf(top);
    ASSERT_GT(m, 0);
    struct CASE {
        int id;
        const char* sheet;
        const char* report;
    };
    for (const CASE c :
         {CASE{kCmdDfmFindMinimumSpacing, "Finding Minimum Spacing", "Minimum Spacing"},
          CASE{kCmdDfmFindMinimumFeature, "Finding Minimum Feature Width", "Minimum Feature Width"},
          CASE{kCmdDfmFindMinAll, "Finding Minimum Values", "Minimum Values"}}) {
        SCOPED_TRACE(c.sheet);
        std::string report;
        // A run takes longer than a dialog's answer: the steps get their own
        // time.
        UserSteps steps;
        // Fatal, because without the steps that choose the command the awaited sheet would never
        // appear.
        ASSERT_TRUE(AddCommandChoiceSteps(steps, c.id));
        steps
            .Then(
                "the sheet", [&] { return Sheet(c.sheet) != nullptr; },
                [&] { PressKey(*Sheet(c.sheet), Qt::Key_Return); })
            .Then(
                "the report",
                [] {
                    return dynamic_cast<CShowTextDialog*>(QApplication::activeModalWidget()) !=
                           nullptr;
                },
                [&] {
                    auto* viewer =
                        dynamic_cast<CShowTextDialog*>(QApplication::activeModalWidget());
                    // The report exists only in the viewer, so it is copied before Escape closes
                    // that window.
                    report = viewer->TextEdit().toPlainText().toStdString();
                    PressKey(*viewer, Qt::Key_Escape);
                });
        EXPECT_EQ(steps.Run(120000), "") << (boxes.empty() ? "" : boxes.back());
        // The command goes on once the report is closed. The test waits until no dialog is left
        // and then runs the queued events, so that the markers are complete when they are counted.
        RunEventsUntil([] { return TopWindow() == nullptr; });
        RunQueuedEvents();
        EXPECT_TRUE(report.starts_with(std::string(c.report) + " for ")) << report;
        // Counts the markers on the top layer alone; markers on another layer neither help nor
        // fail the test.
        std::size_t onTop = 0;
        for (const GX_MARKER& marker : Markers().items) {
            if (marker.layer == top) {
                ++onTop;
                // The lengths are compared for the spacing command only, since m says nothing
                // about the width of a feature.
                if (c.id == kCmdDfmFindMinimumSpacing) {
                    EXPECT_EQ(MarkerLength(marker), m);
                }
            }
        }
        EXPECT_GE(onTop, 1u);
        ASSERT_TRUE(RunEventsUntil([] { return view::CurrentNavigatorWindow() != nullptr; }));
        // Cleared in each pass, or the markers of one command would still be there to satisfy the
        // count for the next.
        view::ClearMarkers(view::TheNavigator(), Markers(), CurrentJob().violations);
        RunQueuedEvents();
    }
}

} // namespace

} // namespace kv
