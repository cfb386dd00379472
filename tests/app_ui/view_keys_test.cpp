/*
 * Sends key events to the main window and checks what the view makes of them: a command id handed
 * to a route, or a change in its own state. The fixture replaces the view's two command routes
 * with lambdas that append to posted and sent, so a command key leaves only its id behind. Digits,
 * layer steps, arrows and the criterion letters act on process-wide state instead, and the tests
 * read that back. Set-up has to get the window active and the view focused first, since keys go to
 * the focus widget.
 */
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/input/pending_layer.hpp"
#include "view/navigation/view_options.hpp"
#include "view/navigation/view_pan.hpp"
#include "view/navigation/view_state.hpp"
#include "view/overlays/crosshair_move.hpp"
#include "view/selection/current_state.hpp"
#include "view/ui/view_window.hpp"

#include <QAction>
#include <QCursor>
#include <QTest>
#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace kv::view {
namespace {

// The main window with the focus in its view, the view's commands recorded
// in place of the frame's.
class ViewKeysTest : public ShellTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(Start());
        Frame().activateWindow();
        // Activation arrives through the event loop, and hasFocus() stays false while the window
        // is inactive, so each step is waited for before the next.
        ASSERT_TRUE(RunEventsUntil([this] { return Frame().isActiveWindow(); }));
        View().setFocus();
        ASSERT_TRUE(RunEventsUntil([this] { return View().hasFocus(); }));
        // The first route fills posted and the second fills sent; Home goes through the first and
        // PageUp through the second.
        View().SetCommandRoutes([this](int id) { posted.push_back(id); },
                                [this](int id) { sent.push_back(id); });
        savedCentre_ = TheView().centre;
        savedCrosshair_ = TheView().crosshair;
    }
    // The arrow keys move the crosshair and the window, which later tests in
    // this process rely on.
    void TearDown() override {
        // The crosshair is restored in database units, so it returns to the same board point
        // whatever the window shows.
        VIEW_STATE& view = TheView();
        CentreViewOnPoint(view, savedCentre_.x, savedCentre_.y);
        MoveCrosshair(view, savedCrosshair_.x, savedCrosshair_.y, CrosshairPoint::Database);
    }

    CZorb7View& View() { return Frame().View(); }
    // Sending to the QWindow rather than to the view lets Qt try shortcuts and find the focus
    // widget as for a real key press. The key is an int so that callers can compute it, as in
    // Qt::Key_A + letter.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(Frame().windowHandle(), static_cast<Qt::Key>(key), modifiers);
    }

    std::vector<int> posted;
    std::vector<int> sent;

private:
    // Zeroed because gtest runs TearDown even after a fatal failure in SetUp, before these are
    // filled.
    lPOINT savedCentre_{};
    lPOINT savedCrosshair_{};
};

// Each letter's command for no modifier, Shift, Ctrl and Shift+Ctrl; 0 is
// nothing posted (an action of the view, or nothing).
constexpr std::array<std::array<int, 4>, 26> kLetterCommands = {{
    {32938, 32939, 57642, 33309}, {33018, 32935, 32837, 0},     {32903, 32928, 57634, 33165},
    {33030, 33012, 1252, 0},      {32998, 32999, 33148, 0},     {33016, 32930, 1253, 0},
    {32789, 1287, 1288, 0},       {32997, 32807, 33604, 0},     {1110, 33221, 1106, 0},
    {32833, 32843, 32839, 0},     {32862, 32864, 32862, 33307}, {33035, 33036, 33037, 0},
    {32990, 32831, 32866, 33031}, {33017, 32931, 0, 0},         {32878, 32879, 0, 1335},
    {0, 32802, 0, 33065},         {32840, 32842, 32841, 33636}, {1271, 33605, 32863, 0},
    {32814, 32804, 0, 1331},      {0, 32803, 32835, 34016},     {0, 32805, 1232, 0},
    {1096, 1097, 57637, 1098},    {33061, 32815, 32816, 33095}, {33253, 32892, 57635, 0},
    {33254, 32893, 0, 0},         {1336, 32812, 0, 0},
}};

TEST_F(ViewKeysTest, EachLetterPostsItsCommandByTheModifiers) {
    // The order must match the columns of the table. B with Shift is row 1, column 1, so 32935 is
    // expected.
    const std::array<Qt::KeyboardModifiers, 4> modifiers = {
        Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier,
        Qt::ShiftModifier | Qt::ControlModifier};
    for (int letter = 0; letter < 26; ++letter) {
        for (std::size_t column = 0; column < 4; ++column) {
            const int expected = kLetterCommands[static_cast<std::size_t>(letter)][column];
            // A key the view leaves alone with Ctrl is the main window's
            // shortcut (File New, Open, Save...), not pressed here.
            if (expected == 0 && column >= 2) {
                continue;
            }
            // Cleared before each press, so the comparison also fails when one key posts its
            // command twice.
            posted.clear();
            Key(Qt::Key_A + letter, modifiers[column]);
            // Plain P, T and U have 0 in the table and are still pressed: they must post nothing.
            EXPECT_EQ(posted, expected == 0 ? std::vector<int>{} : std::vector<int>{expected})
                << static_cast<char>('A' + letter) << " column " << column;
            // Gives the focus back, so the next letter reaches the view whatever this one did to
            // it.
            View().setFocus();
        }
    }
    posted.clear();
    // Alt is outside the table: plain Q posts 32840, but with Alt nothing may be posted.
    Key(Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(posted.empty());
}

// T and U post no command because the view handles them itself. T comes first, so that U's 0 shows
// as a change from 2.
TEST_F(ViewKeysTest, TheCriterionLettersSetTheCriterion) {
    Key(Qt::Key_T);
    EXPECT_EQ(CurrentState(CurrentJob()).criterion, 2);
    Key(Qt::Key_U);
    EXPECT_EQ(CurrentState(CurrentJob()).criterion, 0);
}

TEST_F(ViewKeysTest, HomeInTheViewRunsShowAllOnceNotAgainThroughTheShortcut) {
    int triggered = 0;
    // The recording route does not trigger the action, so a count above 0 could only come from the
    // Home shortcut firing as well.
    QObject::connect(Frame().Commands().Find(kCmdShowAllData), &QAction::triggered,
                     [&triggered] { ++triggered; });
    Key(Qt::Key_Home);
    EXPECT_EQ(posted, (std::vector<int>{kCmdShowAllData}));
    EXPECT_EQ(triggered, 0);
    Key(Qt::Key_PageUp);
    EXPECT_EQ(sent, (std::vector<int>{kCmdZoomUp}));
}

// A plain digit selects its layer at once, while digits typed with Shift and Ctrl held build one
// number: 1, 2, 0 gives layer 120.
TEST_F(ViewKeysTest, DigitsMakeALayerCurrentAndShiftCtrlTypesANumber) {
    Key(Qt::Key_3);
    EXPECT_EQ(CurrentLayer(), 3);
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    const auto typed = [&](std::vector<int> digits) {
        // Shift and Ctrl stay down over the digits.
        for (const int digit : digits) {
            QTest::keyPress(Frame().windowHandle(), static_cast<Qt::Key>(Qt::Key_0 + digit), both);
            QTest::keyRelease(Frame().windowHandle(), static_cast<Qt::Key>(Qt::Key_0 + digit));
        }
        // Letting the modifiers go after the last digit closes the number, so the next call starts
        // a new one.
        QTest::keyRelease(Frame().windowHandle(), Qt::Key_Shift, Qt::ControlModifier);
    };
    typed({1, 2});
    EXPECT_EQ(CurrentLayer(), 12);
    typed({1, 2, 0});
    EXPECT_EQ(CurrentLayer(), 120);
    // The digit that would make 999 is dropped and the 99 typed before it stands.
    typed({9, 9, 9});
    EXPECT_EQ(CurrentLayer(), 99) << "the third 9 is refused";
    EXPECT_FALSE(PendingLayer().IsPending());
}

// From layer 5 the equals key, which carries the plus sign, goes to 6 and two Backspaces go down
// to 4.
TEST_F(ViewKeysTest, BackspaceAndPlusStepTheLayerAndCtrlDigitShowsOneLayer) {
    SetCurrentLayer(CurrentJob(), 5, false);
    Key(Qt::Key_Equal);
    EXPECT_EQ(CurrentLayer(), 6);
    Key(Qt::Key_Backspace);
    Key(Qt::Key_Backspace);
    EXPECT_EQ(CurrentLayer(), 4);
    Key(Qt::Key_Backspace, Qt::ShiftModifier);
    Key(Qt::Key_Equal, Qt::ShiftModifier | Qt::ControlModifier);
    // Nothing was cleared before this, so the exact pair also shows that the plain steps above
    // posted no command.
    EXPECT_EQ(posted, (std::vector<int>{32798, 33262}));

    board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 1000, 0));
    for (const int layer : {2, 7}) {
        // AddFlashElement takes only a point; the bank, layer and aperture come from the region
        // opened just before it. The region wants the aperture's index, hence the lookup of code
        // 10.
        OpenRegion({kUnselectedBank, layer, 1}, kFlash, board.board().dcodes->GetDCodeIndex(10));
        AddFlashElement({1000 * layer, 0});
        SetLayerFlagBits(layer, true, kLayerVisible);
    }
    // Layers 2 and 7 were both made visible above, so layer 2 going out of sight is the work of
    // this key.
    Key(Qt::Key_7, Qt::ControlModifier);
    EXPECT_EQ(CurrentLayer(), 7);
    EXPECT_TRUE(IsLayerShown(7));
    EXPECT_FALSE(IsLayerShown(2));
}

// Shift and a digit switch that layer's visibility and leave the current
// layer where it was.
TEST_F(ViewKeysTest, ShiftDigitSwitchesTheLayersVisibility) {
    SetCurrentLayer(CurrentJob(), 2, false);
    // Starts from a known visible bit: the first press must clear it and the second set it again.
    SetLayerFlagBits(4, true, kLayerVisible);
    Key(Qt::Key_4, Qt::ShiftModifier);
    EXPECT_EQ(LayerDesc(4).cfg.state & kLayerVisible, 0);
    Key(Qt::Key_4, Qt::ShiftModifier);
    EXPECT_NE(LayerDesc(4).cfg.state & kLayerVisible, 0);
    EXPECT_EQ(CurrentLayer(), 2);
}

TEST_F(ViewKeysTest, ArrowsStepTheCrosshairAndCtrlArrowsMoveTheWindow) {
    VIEW_STATE& view = TheView();
    // From the middle of the window, wherever an earlier test left the view.
    MoveCrosshair(view, view.centre.x, view.centre.y, CrosshairPoint::Database);
    // Copied, because view is a reference whose values change with the keys below.
    const lPOINT start = view.crosshair;
    Key(Qt::Key_Right);
    // The step is 14 pixels, or 1 with Shift, converted at the current scale; its size in database
    // units therefore depends on the zoom.
    EXPECT_EQ(view.crosshair.x, start.x + PixelCountToUnits(view, 14).x);
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view.crosshair.y, start.y + PixelCountToUnits(view, 1).y);
    const lPOINT centre = view.centre;
    // Widened before subtracting, because the distance between two 32-bit edges may not fit in 32
    // bits.
    const std::int64_t width = std::int64_t{view.visibleWindow.maxx} - view.visibleWindow.minx;
    Key(Qt::Key_Left, Qt::ControlModifier);
    // The window moves by nine tenths of its width: at 1000 units wide the centre goes 900 to the
    // left and a tenth of the old picture stays in sight.
    EXPECT_EQ(view.centre.x, centre.x - RoundWide(0.9 * static_cast<double>(width)));
}

// With the crosshair following the mouse an arrow brings the pointer onto
// the crosshair, and the move that the warp causes leaves the crosshair be.
TEST_F(ViewKeysTest, FollowingTheMouseAnArrowWarpsThePointerOntoTheCrosshair) {
    SetCrosshairFollowsMouseOption(true);
    Key(Qt::Key_Right);
    const VIEW_STATE& view = TheView();
    const lPOINT stepped = view.crosshair;
    const QPoint onCrosshair(view.crosshairPixel.x, view.crosshairPixel.y);
    EXPECT_EQ(QCursor::pos(), View().viewport()->mapToGlobal(onCrosshair));
    // Sends the move for the warped pointer's pixel by hand, so the check does not depend on the
    // platform reporting it.
    QTest::mouseMove(Frame().windowHandle(), View().viewport()->mapTo(&Frame(), onCrosshair));
    RunQueuedEvents();
    EXPECT_EQ(view.crosshair, stepped);
    // TearDown does not restore this option. The checks above are EXPECTs, which do not return
    // early, so this line is reached even when one fails.
    SetCrosshairFollowsMouseOption(false);
}

TEST_F(ViewKeysTest, TabWithoutAFramingToolSaysSo) {
    Key(Qt::Key_Tab);
    // The message is waited for, as it may come only after the key event has been handled.
    ASSERT_TRUE(RunEventsUntil([this] { return !boxes.empty(); }));
    EXPECT_EQ(boxes.back(),
              "TAB can be used only while making a frame.\nA tool such as 'Select' must be active");
}

} // namespace
} // namespace kv::view
