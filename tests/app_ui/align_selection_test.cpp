#include "app/document/selection_commands.hpp"
#include "app/menus/command_ids.hpp"
#include "app/ui/dialogs/align_selection_dialog.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/board_database.hpp"
#include "foundation/numbers/units.hpp"
#include "io/open/open_file.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_position.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/view_window.hpp"

#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Layer 1 holds two selected 50-mil pads, layer 2 the unselected 100-mil
// model pad at (0.1, 0.1) inch.
class AlignSelectionTest : public ShellTest {
protected:
    AlignSelectionTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        view::SetCrosshairFollowsMouseOption(true);
    }
    ~AlignSelectionTest() override {
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
    }

    void OpenFixture() {
        Import(1, "pads.gbr", "%ADD11C,0.0500*%\nD11*\nX30000Y20000D03*\nX50000Y5000D03*\n");
        SetAllSelected(true);
        Import(2, "model.gbr", "%ADD12C,0.1000*%\nD12*\nX10000Y10000D03*\n");
        SetCurrentLayer(1);
        SetAllLayersMode(true);
        view::ZoomToRect(view::TheView(), {0, 0, Inch(0.6), Inch(0.3)}, 0, false);
        Frame().View().viewport()->repaint();
    }

    void Import(int layer, const char* name, const char* body) {
        const std::string path = root + "/" + name;
        std::ofstream(path) << "%FSLAX25Y25*%\n%MOIN*%\n" << body << "M02*\n";
        SetCurrentLayer(layer);
        ASSERT_TRUE(ImportFileAsKind(CurrentJob(), ImportKind::kGerber, {.path = path}, false));
    }

    static std::int32_t Inch(double inches) {
        return static_cast<std::int32_t>(std::lround(inches * UnitsToDatabaseFactor(kUnitsInch)));
    }

    // The flash points of layer 1 in both banks.
    static std::vector<lPOINT> PadsOfLayer1() {
        std::vector<lPOINT> points;
        for (const ELEMENT_BANK& bank : Board().banks) {
            for (const SUBLAYER* sub = bank.entries[1].first; sub != nullptr; sub = sub->next) {
                for (const REGION* region = sub->chain; region != nullptr; region = region->next) {
                    for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                        points.push_back(static_cast<const FLASH_RECORD*>(r)->point);
                    }
                }
            }
        }
        std::sort(points.begin(), points.end(), [](lPOINT a, lPOINT b) { return a.y < b.y; });
        return points;
    }

    // Align from the Edit Selection menu, answered with the button of that
    // name and Enter (OK) or Esc (Cancel).
    std::string ChooseAlign(const char* button, Qt::Key key) {
        Frame().Commands().UpdateEnablers();
        const std::vector<QAction*> path =
            MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdAlignSelection));
        if (path.empty()) {
            return "no menu item";
        }
        UserSteps steps;
        AddMenuChoiceSteps(steps, *Frame().menuBar(), path);
        steps.Then(
            "the align dialog", [] { return dynamic_cast<CAlignSelDlg*>(TopWindow()) != nullptr; },
            [this, button, key] {
                QWidget& dialog = *TopWindow();
                dialogTitle = dialog.windowTitle().toStdString();
                ClickOn(*dialog.findChild<QRadioButton*>(QString::fromLatin1(button)));
                PressKey(dialog, key);
            });
        std::string failed = steps.Run();
        RunEventsUntil([] { return QApplication::activeModalWidget() == nullptr; });
        return failed;
    }

    std::string dialogTitle;
};

// Left: each selected pad moves along x until its left edge meets the model
// pad's, y kept; the click that succeeded ends the tool.
TEST_F(AlignSelectionTest, LeftAlignsThePadsToTheClickedModelPadAndEndsTheTool) {
    OpenFixture();
    ASSERT_EQ(ChooseAlign("left", Qt::Key_Return), "");
    EXPECT_EQ(dialogTitle, "Align Selected Elements Tool");
    EXPECT_EQ(SelectionCommandValues().alignMode, kAlignLeft);
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(kCmdAlignSelection));
    EXPECT_EQ(Pane(0), "Pick element with which to align");

    // With only the empty layer 3 active nothing can be picked: error 31,
    // the tool stays and nothing moves.
    const std::vector<lPOINT> before = PadsOfLayer1();
    SetAllLayersMode(false);
    SetCurrentLayer(3);
    ClickViewAt({Inch(0.1), Inch(0.1)});
    ASSERT_FALSE(boxes.empty());
    EXPECT_NE(boxes.back().find("Cannot pick any elements"), std::string::npos) << boxes.back();
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(kCmdAlignSelection));
    EXPECT_EQ(PadsOfLayer1(), before);

    SetCurrentLayer(1);
    SetAllLayersMode(true);
    ClickViewAt({Inch(0.1), Inch(0.1)});
    // The model's left edge at 0.05 inch: 50-mil pads centred at 0.075.
    EXPECT_EQ(PadsOfLayer1(),
              (std::vector<lPOINT>{{Inch(0.075), Inch(0.05)}, {Inch(0.075), Inch(0.2)}}));
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
}

// Cancel ends the tool in use, and the pads stay where they were.
TEST_F(AlignSelectionTest, CancelEndsTheToolAndMovesNothing) {
    OpenFixture();
    const std::vector<lPOINT> before = PadsOfLayer1();
    ASSERT_EQ(ChooseAlign("right", Qt::Key_Return), "");
    ASSERT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(kCmdAlignSelection));
    ASSERT_EQ(ChooseAlign("top", Qt::Key_Escape), "");
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_EQ(SelectionCommandValues().alignMode, kAlignRight);
    EXPECT_EQ(PadsOfLayer1(), before);
}

} // namespace

} // namespace kv
