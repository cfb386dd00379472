// The pad commands of the Tools menu in the real main window, driven by keys
// and mouse clicks sent through the window system.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/document/fillet_settings_record.hpp"
#include "app/document/overlap_settings_record.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/job.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "edit/pads/pad_removal.hpp"
#include "edit/polygon_outlines.hpp"
#include "edit/ui/delete_pads_sheet.hpp"
#include "foundation/reporting/messages.hpp"
#include "generate/tool_layers.hpp"
#include "job/settings/cam_settings.hpp"
#include "sample_folder.hpp"
#include "sample_skip.hpp"
#include "unused_pad_oracle.hpp"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// The elements of the kind in the layer, selected or not (or only selected).
int ElementCount(int layer, std::uint8_t kind, bool selectedOnly = false) {
    int count = 0;
    for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
        if (selectedOnly && bank != kSelectedBank) {
            continue;
        }
        const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
        for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                for (const ELEMENT_RECORD* r = region->kind == kind ? region->records : nullptr;
                     r != nullptr; r = r->next) {
                    ++count;
                }
            }
        }
    }
    return count;
}

// On a special module's sheet: the first source layer clicked, then the
// third page's tab.
void ChooseFirstSourceAndThirdPage() {
    auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
    ASSERT_NE(sources, nullptr);
    Click(*sources->viewport(), sources->visualItemRect(sources->item(0)).center());
    QTabBar& tabs = *TopWindow()->findChild<QTabBar*>();
    Click(tabs, tabs.tabRect(2).center());
}

int FlashCount(int layer) {
    return ElementCount(layer, kFlash);
}

// The selected flashes of the layer, sorted by x then y as the oracle's.
class PadEditMenuTest : public ShellTest {
protected:
    PadEditMenuTest() {
        static const bool installed = (InstallPadEditCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
    }
    ~PadEditMenuTest() override { CamSettings() = saved_; }

    // File Open of the file into layer 1.
    void Open(const std::string& folder, const char* name) {
        ASSERT_EQ(OpenFromMenu(QDir::cleanPath(QString::fromStdString(folder)), name, 1), "");
    }
    void OpenChibi() { Open(SampleBoardPath("kicad-older"), R"("chibi_2024-F.Cu.gbr")"); }

    // The command's place in the menus, under the popup of that name.
    std::vector<QAction*> MenuPath(int id, const char* popup) {
        QAction& action = *Frame().Commands().Find(id);
        Frame().Commands().UpdateEnablers();
        EXPECT_TRUE(action.isEnabled());
        std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), &action);
        EXPECT_GE(path.size(), 2U);
        if (path.size() >= 2) {
            EXPECT_EQ(path[path.size() - 2]->text().remove(QLatin1Char('&')),
                      QString::fromLatin1(popup));
        }
        return path;
    }

    // The command's sheet from the Tools menu: the first source layer
    // clicked, the third page's radio button clicked, Enter; then its result
    // box.
    std::string RunSheetWithChoice(int id, const char* title, const char* radio) {
        UserSteps run;
        AddMenuChoiceSteps(run, *Frame().menuBar(), MenuPath(id, "Tools"));
        run.Then(
               "the sheet",
               [title] { return TopWindow() != nullptr && TopWindow()->windowTitle() == title; },
               ChooseFirstSourceAndThirdPage)
            .Then(
                "the choice's page",
                [radio] {
                    auto* button = TopWindow() == nullptr
                                       ? nullptr
                                       : TopWindow()->findChild<QRadioButton*>(radio);
                    return button != nullptr && button->isVisible();
                },
                [radio] {
                    ClickOn(*TopWindow()->findChild<QRadioButton*>(radio));
                    PressKey(Qt::Key_Return);
                })
            .Then("the result box", [this] { return !boxes.empty() && TopWindow() == nullptr; },
                  {});
        return run.Run();
    }

private:
    CAM_SETTINGS saved_ = CamSettings();
};

using DeletePadsMenuTest = PadEditMenuTest;

TEST_F(DeletePadsMenuTest, UnusedPadsOfTheChosenLayerAreDeletedInOneUndoStep) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenChibi();
    const int before = FlashCount(1);
    const ORACLE_LAYER oracle = ReachedFlashes(1);
    const int unused = static_cast<int>(oracle.flashes.size() - oracle.reached.size());
    ASSERT_GT(unused, 0);

    PadRemovalSettings() = {kPadRemovalUnused, 0, 0};
    boxes.clear();
    QAction& vector = *Frame().Commands().Find(kCmdDeletePadsVector);
    Frame().Commands().UpdateEnablers();
    ASSERT_TRUE(vector.isEnabled());
    const std::vector<QAction*> path = MenuPathTo(*Frame().menuBar(), &vector);
    ASSERT_GE(path.size(), 3U);
    EXPECT_EQ(path[path.size() - 2]->text().remove(QLatin1Char('&')),
              QStringLiteral("Delete Pads"));
    UserSteps run;
    AddMenuChoiceSteps(run, *Frame().menuBar(), path);
    run.Then(
           "the sheet",
           [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Delete Pads"; },
           [] {
               // The layer is chosen in the source list, then OK.
               auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
               ASSERT_NE(sources, nullptr);
               ASSERT_EQ(sources->count(), 1);
               Click(*sources->viewport(), sources->visualItemRect(sources->item(0)).center());
               PressKey(Qt::Key_Return);
           })
        .Then("the result box", [this] { return !boxes.empty() && TopWindow() == nullptr; }, {});
    ASSERT_EQ(run.Run(), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], std::to_string(unused) + " found");
    EXPECT_EQ(FlashCount(1), before - unused);
    EXPECT_EQ(ReachedFlashes(1).reached, oracle.reached);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(FlashCount(1), before);
}

// Snowman is the stored choice; Teardrop is clicked on the type page.
TEST_F(PadEditMenuTest, TeardropsFromTheFilletingSheetAreOneUndoStep) {
    KV_SKIP_WITHOUT_SAMPLES();
    OpenChibi();
    FILLET_SETTINGS settings = FilletSettingsOf(CamSettings());
    settings.flags = static_cast<std::uint8_t>(settings.flags & ~kFilletTeardrop);
    StoreFilletSettings(CamSettings(), settings);
    const int draws = ElementCount(1, kStraight);
    boxes.clear();
    ASSERT_EQ(RunSheetWithChoice(kCmdAddFilleting, "Filleting", "teardrop"), "");
    const int added = ElementCount(1, kStraight) - draws;
    EXPECT_GT(added, 0);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "Traces added = " + std::to_string(added) + ". D Codes set = 0");
    EXPECT_NE(FilletSettingsOf(CamSettings()).flags & kFilletTeardrop, 0);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(ElementCount(1, kStraight), draws);
}

// With the layer selected, the command selects the pads no trace reaches: a
// small file of our own, since uniting a whole board's layer takes long.
TEST_F(PadEditMenuTest, SelectUnusedPadsKeepsThePadsNoTraceReaches) {
    Open(KV_TEST_DATA_DIR "/gerber", R"("unused_pads.gbr")");
    ORACLE_LAYER oracle = ReachedFlashes(1);
    const auto byXY = [](lPOINT a, lPOINT b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(oracle.flashes.begin(), oracle.flashes.end(), byXY);
    std::vector<lPOINT> unused;
    std::set_difference(oracle.flashes.begin(), oracle.flashes.end(), oracle.reached.begin(),
                        oracle.reached.end(), std::back_inserter(unused), byXY);
    ASSERT_EQ(ChooseCommand(kCmdSelectAll), "");
    ASSERT_GT(ElementCount(1, kStraight, true), 0);
    UserSteps run;
    AddMenuChoiceSteps(run, *Frame().menuBar(), MenuPath(kCmdSelectUnusedPads, "Delete Pads"));
    run.Then("the traces deselected", [] { return ElementCount(1, kStraight, true) == 0; }, {});
    ASSERT_EQ(run.Run(), "");
    // The pad a trace stops short of and two that overlap only each other.
    EXPECT_EQ(unused.size(), 3U);
    EXPECT_EQ(FlashesOf(kSelectedBank, 1), unused);
}

// Outlines of layers 2 and 5 with the first destination 10: layer 2's go to
// layer 10, layer 5's to layer 11, and the sources stay.
TEST_F(PadEditMenuTest, OutlinesOfTwoLayersGoToTheDestinationAndTheLayerAfter) {
    DCODE_TABLE& table = *CurrentJob().board.dcodes;
    table.SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0));
    for (const int layer : {2, 5}) {
        SetLayerFlagBits(layer, true, kLayerVisible);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, table.GetDCodeIndex(10));
        AddFlashElement({0, 0});
    }
    const std::uint32_t savedDestination = ToolsDestinationLayer();
    ToolsDestinationLayer() = 10;
    StoreOutlinesSettings(CamSettings(), {kOutlinesTraces, 0, 0, 0});
    UserSteps run;
    AddMenuChoiceSteps(run, *Frame().menuBar(), MenuPath(kCmdGeneratePolygonOutlines, "Tools"));
    run.Then(
           "the sheet",
           [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Outlines"; },
           [] {
               // Every listed layer chosen: the first clicked, the rest by
               // Shift+End.
               auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
               ASSERT_NE(sources, nullptr);
               ASSERT_GE(sources->count(), 2);
               Click(*sources->viewport(), sources->visualItemRect(sources->item(0)).center());
               PressKey(Qt::Key_End, Qt::ShiftModifier);
               PressKey(Qt::Key_Return);
           })
        .Then("the outlines",
              [] { return TopWindow() == nullptr && ElementCount(11, kRegionKind) == 1; }, {});
    const std::string failed = run.Run();
    ToolsDestinationLayer() = savedDestination;
    ASSERT_EQ(failed, "");
    EXPECT_EQ(ElementCount(10, kRegionKind), 1);
    EXPECT_EQ(FlashCount(2), 1);
    EXPECT_EQ(FlashCount(5), 1);
    EXPECT_TRUE(RunEventsUntil([&] { return Pane(1) == "2 polygons generated"; })) << Pane(1);
}

// A chain of two traces, one free end each, and a lone trace with two: the
// dangling transfer chosen on the sheet's last page moves the chain to the
// destination layer in one undo step.
TEST_F(PadEditMenuTest, DanglingTracesFromTheOverlapSheetMoveToTheDestination) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    {
        std::ofstream file(folder.filePath(QStringLiteral("traces.gbr")).toStdString());
        file << "%FSLAX24Y24*%\n%MOIN*%\n%ADD11C,0.0100*%\nD11*\nX0Y0D02*\nX1000Y0D01*\n"
                "X2000Y0D01*\nX5000Y0D02*\nX6000Y0D01*\nM02*\n";
    }
    Open(folder.path().toStdString(), R"("traces.gbr")");
    ASSERT_EQ(ElementCount(1, kStraight), 3);
    ToolsDestinationLayer() = 3;
    // Opened and closed with Esc first: three pages, nothing run.
    UserSteps look;
    AddMenuChoiceSteps(look, *Frame().menuBar(), MenuPath(kCmdTracePadOverlap, "Tools"));
    look.Then(
            "the sheet",
            [] { return TopWindow() != nullptr && TopWindow()->windowTitle() == "Overlap"; },
            [] {
                EXPECT_EQ(TopWindow()->findChild<QTabBar*>()->count(), 3);
                PressKey(Qt::Key_Escape);
            })
        .Then("closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(look.Run(), "");
    EXPECT_EQ(ElementCount(1, kStraight), 3);
    boxes.clear();
    ASSERT_EQ(RunSheetWithChoice(kCmdTracePadOverlap, "Overlap", "choice1"), "");
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "2 found");
    EXPECT_EQ(ElementCount(1, kStraight), 1);
    EXPECT_EQ(ElementCount(3, kStraight), 2);
    EXPECT_EQ(OverlapSettingsOf(CamSettings()).operation, OverlapOperation::kTransferDangling);
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(ElementCount(1, kStraight), 3);
    EXPECT_EQ(ElementCount(3, kStraight), 0);
}

// Tools > Snap To Padmaster... is enabled; layer 1 picked as the source,
// the current layer 2 as the padmaster, a tolerance of 0 typed on the third
// page and OK: layer 1's flash sits on the padmaster's; Undo puts it back.
TEST_F(PadEditMenuTest, TheSnapSheetPutsTheFlashesOnThePadmaster) {
    DCODE_TABLE& table = *CurrentJob().board.dcodes;
    table.SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    for (const auto& [layer, at] :
         {std::pair{1, lPOINT{2030, 1990}}, std::pair{2, lPOINT{2000, 2000}}}) {
        SetLayerFlagBits(layer, true, kLayerVisible);
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, table.GetDCodeIndex(10));
        AddFlashElement(at);
    }
    RecountBankTopLayers(BankBit(kUnselectedBank));
    SetCurrentLayer(2);
    // Layer 1's flash, selected or not.
    const auto flash = [] {
        for (const std::uint32_t bank : {kUnselectedBank, kSelectedBank}) {
            for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    if (r->kind == kFlash && r->records != nullptr) {
                        return static_cast<const FLASH_RECORD*>(r->records)->point;
                    }
                }
            }
        }
        return lPOINT{-1, -1};
    };
    UserSteps run;
    AddMenuChoiceSteps(run, *Frame().menuBar(), MenuPath(kCmdSnapToPadmaster, "Tools"));
    run.Then(
           "the sheet",
           [] {
               return TopWindow() != nullptr && TopWindow()->windowTitle() == "Snap To Padmaster";
           },
           ChooseFirstSourceAndThirdPage)
        .Then(
            "the snap settings",
            [] {
                auto* tolerance =
                    TopWindow() == nullptr
                        ? nullptr
                        : TopWindow()->findChild<QLineEdit*>(QStringLiteral("tolerance"));
                return tolerance != nullptr && tolerance->isVisible();
            },
            [] {
                ClickOn(*TopWindow()->findChild<QLineEdit*>(QStringLiteral("tolerance")));
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QStringLiteral("0"));
                PressKey(Qt::Key_Return);
            })
        .Then("closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(run.Run(), "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    EXPECT_EQ(Pane(1), "One element snapped");
    EXPECT_EQ(flash(), (lPOINT{2000, 2000}));
    ASSERT_EQ(ChooseCommand(kCmdUndo), "");
    EXPECT_EQ(flash(), (lPOINT{2030, 1990}));
}

} // namespace

} // namespace kv
