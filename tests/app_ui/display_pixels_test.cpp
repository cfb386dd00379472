/*
 * Draws elements on layer 1 in the running window and samples pixels of the rendered image to
 * check what the block and visibility options do. The fixture starts the shell and puts the shared
 * render settings and D-code 10 into a known state. A test then adds elements, brings them into
 * the window with ShowAll, takes an image with Picture and asks PaintedAt about board points.
 * PaintedAt converts points with the view as it is at that moment, so the view must not move
 * between taking the picture and sampling it.
 */
#include "app/menus/command_ids.hpp"
#include "board/dcodes/aperture_shape.hpp"
#include "board/elements/element_adding.hpp"
#include "board/store/board_database.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "geometry/primitives/step_repeat.hpp"
#include "geometry/records/poly_group.hpp"
#include "geometry/records/poly_record.hpp"
#include "shell_fixture.hpp"
#include "user_input.hpp"
#include "view/colours/layer_colors.hpp"
#include "view/colours/render_colours.hpp"
#include "view/navigate/layer_stepping.hpp"
#include "view/navigation/view_hooks.hpp"
#include "view/navigation/view_state.hpp"
#include "view/ui/display_option_dialogs.hpp"
#include "view/ui/view_surface.hpp"
#include "view/ui/view_window.hpp"

#include <QAbstractButton>
#include <QImage>
#include <QMenuBar>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {
namespace {

// Polygons, pads and traces of layer 1 drawn on the view's real surface,
// the display options chosen from the menus; the render settings put back.
class DisplayPixelsTest : public ShellTest {
protected:
    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow. The menu commands used by the tests invert the current state, so the render
    // settings need a fixed starting point here.
    DisplayPixelsTest() {
        EXPECT_TRUE(Start());
        Frame().activateWindow();
        EXPECT_TRUE(RunEventsUntil([&] { return Frame().isActiveWindow(); }));
        view::RenderSettings().elementKinds = 0x1F;
        view::RenderSettings().blocksAsBoxes = false;
        board.board().dcodes->SetDCodeShape(10, MakeShape(kShapeRound, 100000, 0));
        SetLayerFlagBits(1, true, kLayerVisible);
    }
    ~DisplayPixelsTest() override { view::RenderSettings() = savedRender_; }

    // Every element in the window, rendered now.
    void ShowAll() {
        // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(Frame().Commands().Run(kCmdShowAllData));
        ViewService().RedrawView();
        ASSERT_TRUE(Frame().View().RenderNow());
    }

    // The surface as rendered, without the overlays drawn over it.
    QImage Picture() {
        EXPECT_TRUE(Frame().View().RenderNow());
        // The call is a toggle, not an off switch, so this relies on the overlays being on at
        // entry. The pixels are copied before the second call brings them back.
        view::TheViewHooks().ToggleOverlays();
        QImage picture = Frame().View().Surface().copy();
        view::TheViewHooks().ToggleOverlays();
        return picture;
    }

    // Whether a pixel within one of the point's pixel is not background.
    static bool PaintedAt(const QImage& picture, lPOINT point) {
        // The 3 x 3 neighbourhood absorbs rounding in the conversion from board units to pixels.
        // Positions outside the image are skipped, so a point off the surface counts as not
        // painted; a negative answer says something about the drawing only for a point inside the
        // window.
        const lPOINT pixel = view::UnitsToPixel(view::TheView(), point.x, point.y);
        const std::uint32_t background = view::ToImageColour(view::CurrentPalette()[0]);
        for (std::int32_t dy = -1; dy <= 1; ++dy) {
            for (std::int32_t dx = -1; dx <= 1; ++dx) {
                const int x = pixel.x + dx;
                const int y = pixel.y + dy;
                // The mask drops the alpha byte, leaving red, green and blue to compare with the
                // background.
                if (picture.rect().contains(x, y) &&
                    (picture.pixel(x, y) & 0xFFFFFFU) != background) {
                    return true;
                }
            }
        }
        return false;
    }

    static void AddSquare(lPOINT centre, std::int32_t half) {
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 10000);
        // Corners are x, y pairs in order around the square: centre 0, 0 with half 100000 starts
        // at -100000, -100000 and goes on to 100000, -100000. The 4 passed below counts vertices,
        // not the eight numbers.
        const std::vector<std::int32_t> corners = {
            centre.x - half, centre.y - half, centre.x + half, centre.y - half,
            centre.x + half, centre.y + half, centre.x - half, centre.y + half};
        auto* poly = new lPOLY;
        poly->SetVertexWords(corners, 4);
        // The box is derived from the vertices, so it has to follow SetVertexWords.
        poly->RecomputeBBox();
        AddRegionElement(NewPolyGroup(poly));
    }

private:
    // Initialised before the constructor body runs, so it holds the settings from before the
    // fixture changes them.
    view::RENDER_SETTINGS savedRender_ = view::RenderSettings();
};

// A 3 x 2 block of one square: filled in every copy, then after OK in the
// visibility dialog the first copy filled and each copy's box outlined,
// nothing between the copies.
TEST_F(DisplayPixelsTest, BlocksAsBoxesDrawSixRectanglesAfterOk) {
    constexpr std::int32_t kStep = 400000;
    constexpr std::int32_t kHalf = 100000;
    // The square has to be added between push and pop to belong to the block. Copies are centred
    // at x 0, 400000 and 800000 and y 0 and 400000; each is 200000 wide, which leaves gaps of
    // 200000.
    PushBlockLevel(SR_PTR{3, 2, kStep, kStep, {}}, 4);
    AddSquare({0, 0}, kHalf);
    PopBlockLevel();
    ShowAll();
    const auto check = [&](bool asBoxes) {
        const QImage picture = Picture();
        for (std::int32_t j = 0; j < 2; ++j) {
            for (std::int32_t i = 0; i < 3; ++i) {
                const lPOINT c{i * kStep, j * kStep};
                const std::string copy = std::to_string(i) + ", " + std::to_string(j);
                // The four side midpoints and one corner are painted in both modes, by the fill or
                // by the outline.
                for (const lPOINT side : {lPOINT{-kHalf, 0}, lPOINT{kHalf, 0}, lPOINT{0, -kHalf},
                                          lPOINT{0, kHalf}, lPOINT{kHalf, kHalf}}) {
                    EXPECT_TRUE(PaintedAt(picture, {c.x + side.x, c.y + side.y})) << copy;
                }
                const bool filled = !asBoxes || (i == 0 && j == 0);
                // This point lies inside the square and away from its edges: for the first copy it
                // is 50000, -33333, with the edges at 100000 and -100000. An outline alone
                // therefore leaves it unpainted.
                EXPECT_EQ(PaintedAt(picture, {c.x + kHalf / 2, c.y - kHalf / 3}), filled) << copy;
                // Half a step to the right is the middle of the gap, 200000 from the copy's centre
                // and 100000 past its edge.
                EXPECT_FALSE(PaintedAt(picture, {c.x + kStep / 2, c.y})) << copy;
            }
        }
    };
    check(false);

    UserSteps steps;
    // The steps are collected first and performed by Run, so the one for the dialog is already
    // queued when the menu click opens it.
    Frame().Commands().UpdateEnablers();
    AddMenuChoiceSteps(
        steps, *Frame().menuBar(),
        MenuPathTo(*Frame().menuBar(), Frame().Commands().Find(kCmdVisibilityAndDisplay)));
    steps.Then(
        "the Visibility And Display Options",
        [] { return dynamic_cast<view::CVisibilityDlg*>(QApplication::activeModalWidget()); },
        [] {
            QWidget* dialog = QApplication::activeModalWidget();
            for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
                // The text includes the mnemonic ampersand and must match exactly. Without a match
                // nothing is clicked and the dialog is still accepted, which the check of
                // blocksAsBoxes after Run then reports.
                if (button->text() == QStringLiteral("Display outlines only (bo&xes)")) {
                    ClickOn(*button);
                }
            }
            PressKey(*dialog, Qt::Key_Return);
        });
    ASSERT_EQ(steps.Run(), "");
    ASSERT_TRUE(view::RenderSettings().blocksAsBoxes);
    check(true);
}

// A pad, a trace and a polygon apart from each other: each toggle hides its
// own kind only; with all three hidden the surface is what an empty layer
// gives, the background under the overlays.
TEST_F(DisplayPixelsTest, PadsTracesAndPolygonsHideIndependently) {
    const lPOINT pad{0, 0};
    const lPOINT trace{600000, 0};
    const lPOINT polygon{1200000, 0};
    // The region takes the D-code's index in the table, looked up from its number, 10.
    OpenRegion({kUnselectedBank, 1, 1}, kFlash, board.board().dcodes->GetDCodeIndex(10));
    AddFlashElement(pad);
    OpenRegion({kUnselectedBank, 1, 1}, kStraight, board.board().dcodes->GetDCodeIndex(10));
    // The trace runs 200000 up and down from its sample point, so PaintedAt looks at its middle.
    AddStraightElement({{trace.x, trace.y - 200000}, {trace.x, trace.y + 200000}});
    AddSquare(polygon, 100000);
    ShowAll();
    const auto shown = [&] {
        const QImage picture = Picture();
        return std::vector<bool>{PaintedAt(picture, pad), PaintedAt(picture, trace),
                                 PaintedAt(picture, polygon)};
    };
    ASSERT_EQ(shown(), (std::vector<bool>{true, true, true}));
    // The toggles add up: each kind hidden here stays hidden for the checks that follow.
    Choose(view::kCmdPadsVisible);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, true}));
    Choose(view::kCmdTracesVisible);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, true}));
    Choose(view::kCmdPolygonsVisible);
    EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
    ASSERT_TRUE(Frame().View().RenderNow());
    // Taken straight from the surface, overlays included, because the comparison below also reads
    // the surface directly; Picture would leave the overlays out of one side.
    const QImage allHidden = Frame().View().Surface().copy();
    SetLayerFlagBits(1, false, kLayerVisible);
    // The flag is changed directly rather than by a command, so the redraw is requested here
    // before rendering.
    ViewService().RedrawView();
    ASSERT_TRUE(Frame().View().RenderNow());
    EXPECT_EQ(Frame().View().Surface(), allHidden);

    SetLayerFlagBits(1, true, kLayerVisible);
    // A second toggle brings the traces back, while pads and polygons remain hidden from before.
    Choose(view::kCmdTracesVisible);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
}

} // namespace
} // namespace kv
