#include "../board/board_dump.hpp"
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/edit/undo.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "job/settings/cursor_options.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/pivot_point.hpp"
#include "view/input/rotate_mirror_tools.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/around_selection_dialog.hpp"
#include "view/ui/view_window.hpp"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

constexpr std::int32_t kRotatedPadDCode = 10;
constexpr std::int32_t kTraceDCode = 11;

// The main window over a job of layer 1: a selected 2000 x 1000 pad of D10
// and a selected round trace of D11, and an unselected pad of D10 that keeps
// D10 in use, so that a turned pad takes a D-code of its own.
class RotateMirrorToolsTest : public ShellTest {
protected:
    RotateMirrorToolsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        Frame().View().setFocus();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().View().hasFocus(); }));
        DCODE_TABLE& dcodes = BoardDCodes();
        dcodes.SetDCodeShape(kRotatedPadDCode, MakeShape(kShapeRect, 2000, 1000));
        dcodes.SetDCodeShape(kTraceDCode, MakeShape(kShapeRound, 500, 0));
        OpenRegion({kSelectedBank, 1, 1}, kFlash, dcodes.GetDCodeIndex(kRotatedPadDCode));
        AddFlashElement({40000, 10000});
        OpenRegion({kSelectedBank, 1, 1}, kStraight, dcodes.GetDCodeIndex(kTraceDCode));
        AddStraightElement({{0, 0}, {20000, 6000}});
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, dcodes.GetDCodeIndex(kRotatedPadDCode));
        AddFlashElement({-30000, -30000});
        SetLayerFlagBits(1, true, kLayerVisible);
        ClearUndo();
        view::SetCrosshairFollowsMouseOption(true);
        view::RotateMirrorOptions() = {};
    }
    ~RotateMirrorToolsTest() override {
        view::Tools() = {};
        view::SetCrosshairFollowsMouseOption(false);
        view::RotateMirrorOptions() = {};
    }

    // A step that starts the tool by its key in the view: Ctrl+R, Shift+X or
    // Shift+Y.
    void AddToolKey(UserSteps& steps, std::uint32_t tool) {
        const Qt::Key key = tool == view::kToolRotate    ? Qt::Key_R
                            : tool == view::kToolMirrorX ? Qt::Key_X
                                                         : Qt::Key_Y;
        const Qt::KeyboardModifier modifier =
            tool == view::kToolRotate ? Qt::ControlModifier : Qt::ShiftModifier;
        steps.Then(
            "the tool's key", [] { return TopWindow() == nullptr; },
            [this, key, modifier] { QTest::keyClick(Frame().windowHandle(), key, modifier); });
    }

    // Steps that answer the pivot dialog: the radio of that text, the report
    // check left as it is, then OK or Cancel.
    static void AddPivotAnswer(UserSteps& steps, const char* pivot,
                               QDialogButtonBox::StandardButton button) {
        steps.Then(
            "the pivot dialog",
            [] { return dynamic_cast<view::CAroundCursorDlg*>(TopWindow()) != nullptr; },
            [pivot, button] {
                QWidget& dialog = *TopWindow();
                for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
                    if (radio->text() == QString::fromUtf8(pivot)) {
                        ClickOn(*radio);
                    }
                }
                ClickOn(*dialog.findChild<QDialogButtonBox*>()->button(button));
            });
    }

    // Steps that type the angle into the angle dialog and press Enter, or
    // Escape when empty.
    static void AddAngleAnswer(UserSteps& steps, const std::string& angle) {
        steps.Then(
            "the angle dialog", [] { return dynamic_cast<CDialogDouble*>(TopWindow()) != nullptr; },
            [angle] {
                if (angle.empty()) {
                    PressKey(Qt::Key_Escape);
                    return;
                }
                PressKey(Qt::Key_A, Qt::ControlModifier);
                Type(QString::fromStdString(angle));
                PressKey(Qt::Key_Return);
            });
    }

    void Run(UserSteps& steps) {
        ASSERT_EQ(steps.Run(), "");
        RunQueuedEvents();
    }

    // A view pixel in the main window.
    QPoint At(int x, int y) { return Frame().View().viewport()->mapTo(&Frame(), QPoint(x, y)); }
};

// Each element of layer 1 as kind, D-code number and place.
std::vector<std::string> LayerOneElements() {
    return SortedElementLines([](const DBP& dbp, POSITION, std::uint32_t number) {
        if (dbp.region->kind == kFlash) {
            const lPOINT p = static_cast<const FLASH_RECORD&>(*dbp.element).point;
            return FormatString("pad D%u %d,%d", number, p.x, p.y);
        }
        const END_PTS& s = static_cast<const STRAIGHT_RECORD&>(*dbp.element).segment;
        return FormatString("trace D%u %d,%d-%d,%d", number, s.start.x, s.start.y, s.end.x,
                            s.end.y);
    });
}

std::string PadAt(std::int32_t dcode, lPOINT p) {
    return FormatString("pad D%d %d,%d", dcode, p.x, p.y);
}

std::string TraceAt(lPOINT a, lPOINT b) {
    return FormatString("trace D%d %d,%d-%d,%d", kTraceDCode, a.x, a.y, b.x, b.y);
}

lPOINT TurnedQuarter(lPOINT p, lPOINT c) {
    return {c.x - (p.y - c.y), c.y + (p.x - c.x)};
}

// Rotate from its key, the centre of the selection as the pivot and 90
// degrees typed: the pad and the trace turn about the centre, the pad takes a
// D-code of the turned rectangle while the unselected pad keeps D10, and
// Undo from its menu item brings every element back.
TEST_F(RotateMirrorToolsTest, RotateAboutTheCentreTurnsAndTranscodesAndUndoRestores) {
    const std::vector<std::string> before = LayerOneElements();
    const lPOINT c = view::PivotPoint(view::TheView(), false);
    UserSteps steps;
    AddToolKey(steps, view::kToolRotate);
    AddPivotAnswer(steps, "&Center of selected elements", QDialogButtonBox::Ok);
    AddAngleAnswer(steps, "90");
    Run(steps);

    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    EXPECT_FALSE(view::RotateMirrorOptions().pivotAtCursor);
    EXPECT_EQ(view::RotateMirrorOptions().angle, 90);
    const std::vector<std::string> after = LayerOneElements();
    ASSERT_EQ(after.size(), 3U);
    EXPECT_EQ(after[0], PadAt(kRotatedPadDCode, {-30000, -30000}));
    const lPOINT pad = TurnedQuarter({40000, 10000}, c);
    const std::string turnedPad = after[1];
    EXPECT_TRUE(turnedPad.ends_with(FormatString(" %d,%d", pad.x, pad.y))) << turnedPad;
    const int newDCode = std::stoi(turnedPad.substr(5));
    EXPECT_NE(newDCode, kRotatedPadDCode);
    const DIX_DESC* turned = BoardDCodes().FindDCode(newDCode);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->shape.kind, kShapeRect);
    EXPECT_EQ(turned->shape.x, 1000);
    EXPECT_EQ(turned->shape.y, 2000);
    EXPECT_EQ(after[2], TraceAt(TurnedQuarter({0, 0}, c), TurnedQuarter({20000, 6000}, c)));

    UserSteps undo;
    const std::vector<QAction*> path =
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdUndo));
    ASSERT_FALSE(path.empty());
    AddMenuChoiceSteps(undo, *Frame().menuBar(), path);
    Run(undo);
    EXPECT_EQ(LayerOneElements(), before);
}

// Mirror X with the cursor as the pivot waits for a click in the view and
// mirrors across the clicked point; the symmetric pad keeps its D-code.
TEST_F(RotateMirrorToolsTest, MirrorXAtTheCursorWaitsForTheClickAndMirrorsAcrossIt) {
    UserSteps steps;
    AddToolKey(steps, view::kToolMirrorX);
    AddPivotAnswer(steps, "Cursor &position", QDialogButtonBox::Ok);
    Run(steps);
    EXPECT_EQ(view::Tools().current.command, static_cast<std::uint32_t>(view::kToolMirrorX));
    EXPECT_EQ(Pane(0), "Select point");

    QWindow* window = Frame().windowHandle();
    QTest::mouseMove(window, At(300, 200));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, At(300, 200));
    RunQueuedEvents();
    const std::int32_t cx = view::TheView().crosshair.x;
    EXPECT_EQ(view::Tools().current.command, view::kNoTool);
    std::vector<std::string> mirrored{PadAt(kRotatedPadDCode, {-30000, -30000}),
                                      PadAt(kRotatedPadDCode, {2 * cx - 40000, 10000}),
                                      TraceAt({2 * cx, 0}, {2 * cx - 20000, 6000})};
    std::sort(mirrored.begin(), mirrored.end());
    EXPECT_EQ(LayerOneElements(), mirrored);
}

// A cancelled pivot dialog or angle ends the tool and changes nothing.
TEST_F(RotateMirrorToolsTest, CancelledAnswersEndTheToolAndChangeNothing) {
    const std::vector<std::string> before = LayerOneElements();
    struct Case {
        std::uint32_t tool;
        QDialogButtonBox::StandardButton pivotButton;
        bool asksAngle;
    };
    const Case cases[] = {
        {view::kToolMirrorY, QDialogButtonBox::Cancel, false},
        {view::kToolRotate, QDialogButtonBox::Cancel, false},
        {view::kToolRotate, QDialogButtonBox::Ok, true},
    };
    for (const Case& c : cases) {
        UserSteps steps;
        AddToolKey(steps, c.tool);
        AddPivotAnswer(steps, "&Center of selected elements", c.pivotButton);
        if (c.asksAngle) {
            AddAngleAnswer(steps, "");
        }
        Run(steps);
        EXPECT_EQ(view::Tools().current.command, view::kNoTool) << c.tool;
        EXPECT_EQ(LayerOneElements(), before) << c.tool;
    }
}

} // namespace
} // namespace kv
