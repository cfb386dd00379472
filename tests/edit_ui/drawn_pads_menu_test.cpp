// Convert Drawn Pads by example in the real main window: Single Shape by its
// key in the view, and the Library page of Conversion Library by keys.
#include "../app_ui/shell_fixture.hpp"
#include "../app_ui/user_input.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/layers/layer_sets.hpp"
#include "board/store/board_database.hpp"
#include "board/walks/traversal.hpp"
#include "edit/flash/shape_library.hpp"
#include "edit/remembered_options.hpp"
#include "edit/ui/drawn_pads_sheet.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/ui/view_window.hpp"

#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Converts painted pads by example: equal rectangles are painted on layer 1, one of them is framed
// or a library row is edited, and a command is run by keys or from the menu. The outcome is read
// from the flashes on the board, the status pane and the shape library. The library, the settings
// and the remembered options outlive a single test, so the fixture clears or restores them. Frame
// and crosshair are global view state as well, which a test sets before it sends the command that
// uses them.
std::int32_t PadMils(double mils) {
    return DIM_UNITS(mils, kUnitsMil).ToDatabase();
}

class DrawnPadsMenuTest : public ShellTest {
protected:
    DrawnPadsMenuTest() {
        static const bool installed = (InstallDrawnPadsLibraryCommands(), true);
        (void)installed;
        EXPECT_TRUE(Start());
        SetMessageLevel(1);
        EXPECT_TRUE(RunEventsUntil([this] { return Frame().windowHandle()->isExposed(); }));
        // Emptied after Start(), so that the entry counts and indexes in the tests begin from
        // nothing.
        DrawnPadsLibrary().clear();
    }
    ~DrawnPadsMenuTest() override {
        CamSettings() = saved_;
        RememberedOptions() = {};
        DrawnPadsLibrary().clear();
    }

    // Three 40 x 30 mil rectangles of square strokes in layer 1.
    static void PaintedPads() {
        Board().dcodes->SetDCodeShape(11, MakeShape(kShapeSquare, PadMils(10), 0));
        // Pad centres in mils. Each pad reaches 20 mil to either side, so the middle one covers x
        // = 180 to 220 and 160 mil stay free between neighbours.
        for (const double x : {0.0, 200.0, 400.0}) {
            OpenRegion({kUnselectedBank, 1, 1}, kStraight, Board().dcodes->GetDCodeIndex(11));
            for (int y = -10; y <= 10; y += 5) {
                AddStraightElement({{PadMils(x - 15), PadMils(y)}, {PadMils(x + 15), PadMils(y)}});
            }
        }
        RecountBankTopLayers(BankBit(kUnselectedBank));
    }

    // The flashes of layer 1 as "D<n> at x,y" in mils.
    static std::vector<std::string> Flashes() {
        std::vector<std::string> flashes;
        // The predicate accepts each number, so the walk filters nothing by itself; the boards
        // painted here have elements in layer 1 alone.
        SET_OF_SMALL_INTS all([](int) { return true; }, 0);
        VisitAllRecordsWhile(all, [&] {
            // The callback takes no argument: the record being visited is found through the
            // board's current position.
            const DBP& dbp = Board().currentDbp;
            // The kind is tested before the cast, because a stroke's record is not a FLASH_RECORD.
            if (dbp.region->kind == kFlash) {
                const lPOINT p = static_cast<const FLASH_RECORD*>(dbp.element)->point;
                // Dividing by the database length of one mil and rounding turns PadMils(200) back
                // into a plain 200.
                flashes.push_back(
                    FormatString("D%d at %d,%d", BoardDCodes().Record(dbp.region->dcode).number,
                                 static_cast<int>(std::lround(p.x / double(PadMils(1)))),
                                 static_cast<int>(std::lround(p.y / double(PadMils(1))))));
            }
            // True keeps the walk going to the next record.
            return true;
        });
        // Sorted as text, so the expected lists do not depend on the order of the walk.
        std::sort(flashes.begin(), flashes.end());
        return flashes;
    }

    static bool SheetShown(const char* title) {
        return TopWindow() != nullptr && TopWindow()->windowTitle() == QString::fromLatin1(title);
    }

    CAM_SETTINGS saved_ = CamSettings();
};

TEST_F(DrawnPadsMenuTest, CtrlShiftPInTheViewConvertsTheFramedPadsOccurrences) {
    PaintedPads();
    SetCurrentLayer(1);
    // The frame spans x = 175 to 225 and y = -20 to 20 mil. That encloses the middle pad (180 to
    // 220, -15 to 15) with 5 mil to spare and leaves out the pads at 0 and 400.
    view::TheFrame().rect = {PadMils(175), PadMils(-20), PadMils(225), PadMils(20)};
    view::TheView().crosshair = {PadMils(200), 0};
    // D300 has the outline of the painted pads, 40 x 30 mil. With useFirstUnused off and the
    // stored D code set to 300, the new flashes are expected under that number.
    Board().dcodes->SetDCodeShape(300, MakeShape(kShapeRect, PadMils(40), PadMils(30)));
    RememberedOptions().useFirstUnused = false;
    CamSettings().Set(settings::kDrawToFlashDCode, 300);

    Frame().activateWindow();
    // The shortcut is sent to the main window's handle, so the window must be active and the view
    // must hold the focus before the key goes out.
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
    Frame().View().setFocus();
    ASSERT_TRUE(RunEventsUntil([this] { return Frame().View().hasFocus(); }));
    // The script is built by hand here because a key in the view starts the command, not
    // ChooseCommand; nothing happens until Run().
    UserSteps steps;
    steps.Then(
        "the view", [] { return true; },
        [this] {
            QTest::keyClick(Frame().windowHandle(), Qt::Key_P,
                            Qt::ControlModifier | Qt::ShiftModifier);
        });
    steps.Then(
        "the sheet", [] { return SheetShown("Single Shape"); },
        [] {
            auto* sources = TopWindow()->findChild<QListWidget*>(QStringLiteral("sources"));
            // A failed ASSERT inside a lambda leaves that lambda alone, not the test; the final
            // check on Run() still has to catch the sheet that stayed open.
            ASSERT_NE(sources, nullptr);
            ASSERT_EQ(sources->count(), 1);
            // Item rectangles are in viewport coordinates, so the click goes to the viewport and
            // not to the list widget.
            Click(*sources->viewport(), sources->visualItemRect(sources->item(0)).center());
            PressKey(Qt::Key_Return);
        });
    steps.Then("the sheet closed", [] { return TopWindow() == nullptr; }, {});
    ASSERT_EQ(steps.Run(), "");
    EXPECT_TRUE(boxes.empty()) << boxes.front();
    // The framed pad counts as one of its own occurrences: itself and the two at 0 and 400.
    EXPECT_EQ(Pane(1), "3 found in layer 1");
    EXPECT_EQ(Flashes(),
              (std::vector<std::string>{"D300 at 0,0", "D300 at 200,0", "D300 at 400,0"}));
}

// Insert adds a row; deleting every row leaves the last entry reset and
// shown; the edits stay after Escape.
TEST_F(DrawnPadsMenuTest, TheLibraryPageKeepsListAndLibraryInStep) {
    PaintedPads();
    AddLibraryEntryFromText(DrawnPadsLibrary(), "D20,D21");
    const std::string failed = ChooseCommand(kCmdDrawnPadsLibrary, [](UserSteps& steps) {
        steps.Then(
            "the sheet", [] { return SheetShown("Drawn Pads"); },
            [] {
                auto* tabs = TopWindow()->findChild<QTabWidget*>();
                ASSERT_NE(tabs, nullptr);
                // findChild also returns widgets on hidden pages, so the next step waits for the
                // tree to be visible and not just to exist.
                tabs->setCurrentIndex(1);
            });
        steps.Then(
            "the library page",
            [] { return TopWindow()->findChild<QTreeWidget*>("library")->isVisible(); },
            [] {
                auto* list = TopWindow()->findChild<QTreeWidget*>("library");
                // The click gives the list the focus, without which Insert and Delete would go
                // elsewhere.
                ClickOn(*list);
                PressKey(Qt::Key_Insert);
                EXPECT_EQ(list->topLevelItemCount(), 2);
                EXPECT_EQ(DrawnPadsLibrary().size(), 2U);
                // Both rows, the one from the text and the inserted one, are selected and deleted
                // together; one reset row has to remain.
                PressKey(Qt::Key_A, Qt::ControlModifier);
                PressKey(Qt::Key_Delete);
                ASSERT_EQ(list->topLevelItemCount(), 1);
                EXPECT_EQ(list->topLevelItem(0)->text(0), "?");
                EXPECT_EQ(list->topLevelItem(0)->text(2), "");
                PressKey(Qt::Key_Escape);
            });
        steps.Then("the sheet closed", [] { return TopWindow() == nullptr; }, {});
    });
    ASSERT_EQ(failed, "");
    // Checked after Escape: the sheet's edits went into the library directly, so cancelling does
    // not bring D20 and D21 back.
    EXPECT_EQ(DrawnPadsLibrary(), (SHAPE_LIBRARY{{0, "?", "?", false}}));
    EXPECT_TRUE(Flashes().empty());
}

// Autorecord from the menu, then the library saved to a parameters file and
// restored from it through the file dialogs.
TEST_F(DrawnPadsMenuTest, AutorecordedLibrarySavedAndRestoredThroughTheFileDialogs) {
    PaintedPads();
    SetCurrentLayer(1);
    view::TheFrame().rect = {PadMils(-25), PadMils(-20), PadMils(25), PadMils(20)};
    view::TheView().crosshair = {0, 0};
    ASSERT_EQ(ChooseCommand(kCmdDrawnPadsAutorecord), "");
    // Recording into an empty library leaves two entries, and the recorded shape is the one at
    // index 1.
    ASSERT_EQ(DrawnPadsLibrary().size(), 2U);
    // A copy, since the library itself is cleared before the restore and could not serve for
    // comparison.
    const SHAPE_LIBRARY recorded = DrawnPadsLibrary();
    EXPECT_EQ(recorded[1].newShape, "D501");
    EXPECT_EQ(recorded[1].count, 3U);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes.front(), "3 found. Recorded as shape " + recorded[1].oldShape);

    QTemporaryDir folder;
    const QString where = QDir::cleanPath(folder.path());
    // Saving and restoring go through the same steps with the same folder and file name, so one
    // helper serves both commands.
    const auto throughDialog = [&](int id) {
        return ChooseCommand(id, [&](UserSteps& steps) {
            AddFileDialogSteps(steps, where, QStringLiteral("pads.snv"));
            steps.Then("the dialog closed", [] { return TopWindow() == nullptr; }, {});
        });
    };
    ASSERT_EQ(throughDialog(kCmdDrawnPadsSaveParameters), "");
    const std::string path = (where + "/pads.snv").toStdString();
    ASSERT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(Pane(1), "Drawn Pads environment saved to '" + path + "'");

    // With the library emptied first, the entries checked below can only come from the file.
    DrawnPadsLibrary().clear();
    ASSERT_EQ(throughDialog(kCmdDrawnPadsRestoreParameters), "");
    EXPECT_EQ(Pane(1), "Drawn Pads environment loaded from '" + path + "'");
    ASSERT_EQ(DrawnPadsLibrary().size(), 2U);
    EXPECT_EQ(DrawnPadsLibrary()[1].oldShape, recorded[1].oldShape);
    EXPECT_EQ(DrawnPadsLibrary()[1].newShape, "D501");
}

} // namespace

} // namespace kv
