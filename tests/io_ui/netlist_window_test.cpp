// The netlist commands in the real main window: an IPC-D-356 file opened and
// imported again as the reference, the compare dialog answered from the
// keyboard, and the error browser stepped with the mouse.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "../board/board_dump.hpp"
#include "app/document/job_change.hpp"
#include "app/document/job_names.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/bars/bar_ids.hpp"
#include "app/ui/bars/main_frame_bars.hpp"
#include "basic_run.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/dcodes/run_dcode_marks.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/board_walks.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board/walks/region_visitors.hpp"
#include "foundation/files/report_file.hpp"
#include "foundation/files/text_files.hpp"
#include "io/ui/import_commands.hpp"
#include "io/ui/import_option_commands.hpp"
#include "io/ui/netlist_import_options.hpp"
#include "ipc356_pads.hpp"
#include "job/file/job_side_state.hpp"
#include "job/settings/cam_settings.hpp"
#include "netlist/compare/compare_errors.hpp"
#include "netlist/connectivity/connectivity_tool.hpp"
#include "netlist/ipc356/netlist_import.hpp"
#include "netlist/polygons/polygons_file.hpp"
#include "netlist/ui/contour_options_dialog.hpp"
#include "netlist/ui/net_compare_browser.hpp"
#include "netlist/ui/net_compare_dialog.hpp"
#include "netlist/ui/netlist_commands.hpp"
#include "netlist/ui/raster_options_dialog.hpp"
#include "sample_boards.hpp"
#include "sample_skip.hpp"
#include "script/automation/script_server_table.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace kv {

namespace {

class NetlistWindowTest : public ShellTest {
protected:
    NetlistWindowTest() {
        static const bool installed = (InstallImportCommands(), InstallImportOptionCommands(),
                                       InstallNetlistCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        ReportFileName().clear();
    }
    ~NetlistWindowTest() override { ReportFileName().clear(); }

    // In the compare dialog: the report file typed, then "&Compare" by its
    // key.
    void AddCompareAnswer(UserSteps& steps) {
        steps.Then(
            "the compare dialog",
            [] { return dynamic_cast<CNetCompareDlg*>(TopWindow()) != nullptr; },
            [this] {
                auto* dialog = dynamic_cast<CNetCompareDlg*>(TopWindow());
                ClickOn(*dialog->findChild<QLineEdit*>(QStringLiteral("1530")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(ReportPath()));
                PressKey(Qt::Key_C, Qt::AltModifier);
            });
    }

    std::string ReportPath() const { return root + "/compare.txt"; }
    std::string Report() const {
        std::ifstream in(ReportPath());
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// File ▸ Open reads the netlist at layer 1; "N&etlist File..." with its
// options reads it again from layer 20, the REF start; the compare of the
// two finds every net matched.
TEST_F(NetlistWindowTest, ANetlistOpenedAndImportedAgainAsReferenceMatches) {
    KV_SKIP_WITHOUT_SAMPLES();
    const QString folder = QDir::cleanPath(QString::fromStdString(SampleBoardPath("allegro")));
    const QString file = QStringLiteral("\"08_057494d-ipc356.ipc\"");
    ASSERT_EQ(ChooseCommand(kCmdFileOpen,
                            [&](UserSteps& steps) {
                                AddFileDialogSteps(steps, folder, file)
                                    .Then("the file read", [] { return TopWindow() == nullptr; },
                                          {});
                            }),
              "");
    ASSERT_TRUE(LayerHasData(1));
    const int nutLayers = HighestUsedLayer();
    ASSERT_LT(nutLayers, 20);

    ASSERT_EQ(
        ChooseCommand(
            kCmdImportNetlist,
            [&](UserSteps& steps) {
                steps
                    .Then(
                        "the options", [] { return ShownFileDialog() != nullptr; },
                        [] { PressKey(Qt::Key_P, Qt::AltModifier); })
                    .Then(
                        "the start layer",
                        [] { return dynamic_cast<CImportNetlistOptions*>(TopWindow()) != nullptr; },
                        [] {
                            // Down steps the list from the layer it offers.
                            PressKey(Qt::Key_L, Qt::AltModifier);
                            const auto* layers =
                                TopWindow()->findChild<QComboBox*>(QStringLiteral("layersStartAt"));
                            for (int layer = layers->currentIndex() + 1; layer < 20; ++layer) {
                                PressKey(Qt::Key_Down);
                            }
                            // The editable list keeps Return; OK is clicked.
                            ClickOn(*TopWindow()->findChild<QDialogButtonBox*>()->button(
                                QDialogButtonBox::Ok));
                        })
                    // The offscreen platform gives the file dialog back its
                    // activation only when asked.
                    .Then(
                        "back to the file dialog", [] { return ShownFileDialog() != nullptr; },
                        [] { ShownFileDialog()->activateWindow(); })
                    .Then(
                        "the file name",
                        [] {
                            return ShownFileDialog() != nullptr &&
                                   ShownFileDialog()->isActiveWindow();
                        },
                        [] { PressKey(Qt::Key_N, Qt::AltModifier); });
                AddFileDialogSteps(steps, folder, file)
                    .Then("the file read", [] { return TopWindow() == nullptr; }, {});
            }),
        "");
    EXPECT_EQ(JobSideState().referenceJobLayer, 20U);
    EXPECT_EQ(HighestUsedLayer(), 19 + nutLayers);

    ASSERT_EQ(
        ChooseCommand(kCmdCompareNetlists, [this](UserSteps& steps) { AddCompareAnswer(steps); }),
        "");
    EXPECT_NE(Report().find("Nets match. "), std::string::npos) << Report();
    EXPECT_EQ(CurrentNetCompareErrors(CurrentJob()), nullptr);
    Frame().Commands().UpdateEnablers();
    EXPECT_FALSE(Frame().Commands().Find(kCmdDisplayNetCompareErrors)->isEnabled());
    EXPECT_TRUE(Frame().Commands().Find(kCmdImportNetInfo)->isEnabled());
    EXPECT_EQ(boxes, std::vector<std::string>{});
}

// A pad of a fixture netlist (mm).
// Two NUT nets each short two REF nets: the compare opens the browser on the
// first error, "&Next" steps to the second and is then greyed; "&Display
// Errors..." is offered while the errors are kept, and the next compare
// closes the browser.
TEST_F(NetlistWindowTest, TheBrowserOpensOnTheErrorsAndStepsToTheNext) {
    const std::string nut = root + "/nut.ipc";
    const std::string ref = root + "/ref.ipc";
    std::ofstream(nut) << Ipc356PadsText({{"X", 10, 10},
                                          {"X", 20, 10},
                                          {"X", 30, 10},
                                          {"X", 40, 10},
                                          {"Y", 50, 10},
                                          {"Y", 60, 10},
                                          {"Y", 70, 10},
                                          {"Y", 80, 10}});
    std::ofstream(ref) << Ipc356PadsText({{"A", 10, 10},
                                          {"A", 20, 10},
                                          {"B", 30, 10},
                                          {"B", 40, 10},
                                          {"C", 50, 10},
                                          {"C", 60, 10},
                                          {"D", 70, 10},
                                          {"D", 80, 10}});
    ASSERT_TRUE(ImportNetFile(CurrentJob(), nut, "nut.ipc", 1));
    ASSERT_TRUE(ImportNetFile(CurrentJob(), ref, "ref.ipc", 10));

    ASSERT_EQ(
        ChooseCommand(kCmdCompareNetlists, [this](UserSteps& steps) { AddCompareAnswer(steps); }),
        "");
    ASSERT_TRUE(RunEventsUntil([] {
        CNetCompareErrors* browser = CurrentNetCompareBrowser();
        return browser != nullptr && IsExposed(browser);
    }));
    CNetCompareErrors& browser = *CurrentNetCompareBrowser();
    EXPECT_EQ(browser.windowTitle().toStdString(), "NetCompare: 2 errors. #1: Short");
    const auto names = [](const QListWidget& list) {
        std::vector<std::string> texts;
        for (int row = 0; row < list.count(); ++row) {
            texts.push_back(list.item(row)->text().toStdString());
        }
        return texts;
    };
    // Each error lists its NUT net and the two REF nets it joins.
    const auto nets = [&] {
        return names(*browser.findChild<QListWidget*>(QStringLiteral("1757"))).front() + ":" +
               names(*browser.findChild<QListWidget*>(QStringLiteral("1756"))).front() + "," +
               names(*browser.findChild<QListWidget*>(QStringLiteral("1756"))).back();
    };
    std::vector<std::string> shown{nets()};

    // The view's redraw request after the shown layers change selects the
    // listed nets again, on the layers then shown.
    const auto selected = [] {
        int count = 0;
        ForEachLayerEntryRegion(kSelectedBank, false, true, [&count](REGION* region) {
            ForEachRecordData(region, [&count](ELEMENT_RECORD&) { ++count; });
            return true;
        });
        return count;
    };
    const int selectedFirst = selected();
    ASSERT_GT(selectedFirst, 0);
    QToolButton& toggle = *Frame().Bars().Dock(BarId::kLayers)->findChild<QToolButton*>("1260");
    ClickOn(toggle);
    EXPECT_TRUE(RunEventsUntil([&] { return selected() == 0; }));
    ClickOn(toggle);
    EXPECT_TRUE(RunEventsUntil([&] { return selected() == selectedFirst; }));

    QPushButton* next = nullptr;
    QPushButton* previous = nullptr;
    for (QPushButton* button : browser.findChildren<QPushButton*>()) {
        next = button->text() == QStringLiteral("&Next") ? button : next;
        previous = button->text() == QStringLiteral("&Previous") ? button : previous;
    }
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(previous->isEnabled());
    ClickOn(*next);
    ASSERT_TRUE(RunEventsUntil(
        [&] { return browser.windowTitle().endsWith(QStringLiteral("#2: Short")); }));
    shown.push_back(nets());
    std::sort(shown.begin(), shown.end());
    // Ascending ids: the later name has the lower id.
    EXPECT_EQ(shown, (std::vector<std::string>{"X:B,A", "Y:D,C"}));
    EXPECT_FALSE(next->isEnabled());
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_NE(Report().find("2 errors"), std::string::npos) << Report();

    Frame().Commands().UpdateEnablers();
    EXPECT_TRUE(Frame().Commands().Find(kCmdDisplayNetCompareErrors)->isEnabled());
    const QPointer<CNetCompareErrors> open = &browser;
    ASSERT_EQ(
        ChooseCommand(kCmdCompareNetlists, [this](UserSteps& steps) { AddCompareAnswer(steps); }),
        "");
    EXPECT_TRUE(RunEventsUntil([&] { return open == nullptr; }));
}

// With the allegro board open as a stack-up, Extract... offers the engine's
// options, Enter accepts them, and the result tells the net count.
TEST_F(NetlistWindowTest, ExtractTellsTheNetCount) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportAllegroStack());
    SetMessageLevel(1);
    ASSERT_EQ(ChooseCommand(
                  kCmdExtractNetlistContour,
                  [](UserSteps& steps) {
                      steps.Then(
                          "the options",
                          [] { return dynamic_cast<CContourOptionsDlg*>(TopWindow()) != nullptr; },
                          [] { PressKey(Qt::Key_Return); });
                  }),
              "");
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_NE(boxes.back().find("220 nets found"), std::string::npos) << boxes.back();
    EXPECT_TRUE(RunEventsUntil([this] {
        return Pane(1).find("Netlist finished") != std::string::npos;
    })) << Pane(1);
    EXPECT_TRUE(Frame().Commands().Find(kCmdImportCopperPolygons)->isEnabled());
}

// Netlist ▸ Legacy Methods ▸ Extract Raster... with the options' export box
// clicked: the box tells the net count and the status bar ends
// with the file written beside the job; a BASIC script's Export "N" writes
// the same file again.
TEST_F(NetlistWindowTest, ExtractRasterExportsTheNetFile) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportAllegroStack());
    SetJobPathName(root + "/allegro.bin");
    CamSettings().Set(settings::kRasterResolution, 1.0);
    SetMessageLevel(1);
    ASSERT_EQ(
        ChooseCommand(
            kCmdExtractNetlistRaster,
            [](UserSteps& steps) {
                steps.Then(
                    "the options",
                    [] { return dynamic_cast<CRasterNetOptionsDlg*>(TopWindow()) != nullptr; },
                    [] {
                        ClickOn(*TopWindow()->findChild<QCheckBox*>(QStringLiteral("export")));
                        PressKey(Qt::Key_Return);
                    });
            }),
        "");
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_NE(boxes.back().find(" nets found"), std::string::npos) << boxes.back();
    const std::string told = "Netlist exported (" + root + "/allegro.f0?)";
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(0).ends_with(told) || Pane(1).ends_with(told); }))
        << Pane(0) << " | " << Pane(1);
    const std::string file = root + "/allegro.f01";
    std::string menuFile;
    ASSERT_TRUE(ReadSmallTextFile(file, menuFile, 1 << 24));
    EXPECT_NE(menuFile.find("327NET"), std::string::npos);

    std::filesystem::remove(file);
    RunCamBody(ScriptServerTable(), "CAM.Export \"\", \"N\", \"\"\n");
    std::string scriptFile;
    ASSERT_TRUE(ReadSmallTextFile(file, scriptFile, 1 << 24));
    EXPECT_EQ(scriptFile, menuFile);
}

// Escape pressed while Extract... tells its progress ends the run with the
// D-codes and layer attributes as they were before and no element holding a
// number. (The custom pads replaced before the run stay replaced: their
// round pads' D-codes are new ones.)
TEST_F(NetlistWindowTest, EscapeDuringExtractLeavesTheJobAsItWas) {
    KV_SKIP_WITHOUT_SAMPLES();
#ifdef NDEBUG
    // Optimised, allegro's run can end between two looks at the window; the
    // sanitized build's run is long enough to be interrupted every time.
    GTEST_SKIP() << "the optimised extraction may end before Escape can arrive";
#endif
    ASSERT_TRUE(ImportAllegroStack());
    SetMessageLevel(1);
    Frame().activateWindow();
    ASSERT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
    const auto kept = [] {
        std::map<std::string, std::string> lines;
        BoardDCodes().ForEachDCode([&lines](DIX_DESC& record) {
            lines[FormatString("D%u", record.number)] = FormatString(
                "kind %u data %u turn %g blanked %u", record.shape.kind, record.shape.data,
                record.shape.rotation, record.marks & kDCodeBlankedForRunMark);
        });
        for (int layer = 1; layer <= 255; ++layer) {
            const LAYER_CFG& cfg = LayerDesc(layer).cfg;
            lines[FormatString("L%d", layer)] =
                FormatString("type %u board %u state %u", cfg.type, cfg.bnum, cfg.state);
        }
        return lines;
    };
    const std::map<std::string, std::string> before = kept();

    // The user accepts the options, then presses Escape once the progress
    // of the board layers shows.
    bool pressed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* options = dynamic_cast<CContourOptionsDlg*>(QApplication::activeModalWidget());
        if (options != nullptr && options->isVisible()) {
            QTest::keyClick(options->windowHandle(), Qt::Key_Return);
        } else if (!pressed && Pane(1).find("Computing net numbers") != std::string::npos) {
            pressed = true;
            QTest::keyClick(Frame().windowHandle(), Qt::Key_Escape);
        }
    });
    user.start(0);
    ASSERT_EQ(ChooseCommand(kCmdExtractNetlistContour), "");
    user.stop();
    ASSERT_TRUE(pressed);
    EXPECT_NE(Pane(1).find("Aborted"), std::string::npos) << Pane(1);
    const std::map<std::string, std::string> after = kept();
    for (const auto& [what, was] : before) {
        const auto now = after.find(what);
        EXPECT_TRUE(now != after.end() && now->second == was) << what << ": " << was;
    }
    for (const std::string& element : DumpBoard()) {
        EXPECT_NE(element.find(" n-64 "), std::string::npos) << element;
    }
    EXPECT_TRUE(NetlistCopper(CurrentJob()).savedPolygonsFile.empty());
}

// The nets of the elements in a bank of the shown layers, one entry per
// element.
std::multiset<std::int32_t> ShownNets(std::uint32_t bank) {
    std::multiset<std::int32_t> nets;
    ForEachLayerEntryRegion(bank, true, false, [&nets](REGION* region) {
        ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
            nets.insert(NetNumberOfWord(*GetRecordNetWord(region->kind, &record)));
        });
        return true;
    });
    return nets;
}

// The allegro board: the connectivity tool chosen from the menu prepares
// the nets; a click on a pad of l1_primary selects exactly the elements of
// its net. A change of the data while the net shows warns; once the tool
// ended, a change drops the preparation.
TEST_F(NetlistWindowTest, TheConnectivityToolSelectsThePadsNet) {
    KV_SKIP_WITHOUT_SAMPLES();
    ASSERT_TRUE(ImportAllegroStack());
    SetMessageLevel(1);
    // The first pad of l1_primary.
    lPOINT pad{0, 0};
    bool found = false;
    VisitLayerEntryRegions(BankLayerEntry(kUnselectedBank, 1), true, false, false,
                           [&](REGION* region) {
                               if (region->kind == kFlash && region->records != nullptr) {
                                   pad = GetElementAnchor({region, region->records});
                                   found = true;
                               }
                               return !found;
                           });
    ASSERT_TRUE(found);
    Frame().View().setFocus();
    view::SetCrosshairFollowsMouseOption(true);
    ASSERT_EQ(ChooseCommand(kCmdSelectConnectedElements), "");
    ASSERT_EQ(view::Tools().current.command, kConnectivityTool);
    ASSERT_TRUE(NetlistCopper(CurrentJob()).connectivityPrepared) << boxes.size();

    // The pad's net: the pad's own, or that of the plain copper holding it
    // when its board layer was flattened.
    std::int32_t net = kNetNumberNone;
    VisitLayerEntryRegions(
        BankLayerEntry(kUnselectedBank, 1), true, false, false, [&](REGION* region) {
            ForEachRecordData(region, [&](ELEMENT_RECORD& record) {
                const bool holds = region->kind == kFlash
                                       ? GetElementAnchor({region, &record}) == pad
                                       : region->kind == kRegionKind &&
                                             PolyGroupListContainsPoint(
                                                 &static_cast<REGION_RECORD&>(record).group, pad);
                if (holds) {
                    net = NetNumberOfWord(*GetRecordNetWord(region->kind, &record));
                }
            });
            return net == kNetNumberNone;
        });
    ASSERT_GE(net, 0);
    const std::multiset<std::int32_t> all = ShownNets(kUnselectedBank);
    const lPOINT pixel = view::UnitsToPixel(view::TheView(), pad.x, pad.y);
    const QPoint at = Frame().View().viewport()->mapTo(&Frame(), QPoint(pixel.x, pixel.y));
    QTest::mouseMove(Frame().windowHandle(), at);
    QTest::mouseClick(Frame().windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
    RunQueuedEvents();
    const std::multiset<std::int32_t> selected = ShownNets(kSelectedBank);
    EXPECT_EQ(selected.size(), all.count(net));
    EXPECT_EQ(selected.count(net), selected.size());
    EXPECT_FALSE(NetlistCopper(CurrentJob()).shownNet.empty());

    const std::size_t before = boxes.size();
    JobDataChanged();
    ASSERT_TRUE(RunEventsUntil([&] { return boxes.size() > before; }));
    EXPECT_NE(boxes.back().find("Changes mades to the data while using the connectivity tool"),
              std::string::npos)
        << boxes.back();
    EXPECT_TRUE(NetlistCopper(CurrentJob()).connectivityPrepared);

    // The tool's menu item again ends it.
    ASSERT_EQ(ChooseCommand(kCmdSelectConnectedElements), "");
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    JobDataChanged();
    EXPECT_FALSE(NetlistCopper(CurrentJob()).connectivityPrepared);
    EXPECT_TRUE(NetlistCopper(CurrentJob()).savedPolygonsFile.empty());
    view::SetCrosshairFollowsMouseOption(false);
}

} // namespace

} // namespace kv
