/*
 * Checks the frame rectangle and the crosshair cursor drawn over the view. The frame's mode links
 * the two: it decides how the frame follows the crosshair and which arms the cursor shows. Frame
 * and cursor are global objects that the fixture saves, sets to known values and restores, while
 * the recording hooks count the toggles and keep the lines that would have been drawn.
 */
#include "foundation/numbers/resolution.hpp"
#include "view/overlays/crosshair_cursor.hpp"
#include "view/overlays/view_frame.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>
#include <vector>

namespace kv::view {

namespace {

class ViewFrameTest : public ViewTest {
protected:
    // The saved copies are member initialisers and so are taken before this body overwrites the
    // globals.
    ViewFrameTest() {
        frame.rect = {0, 0, 100, 100};
        frame.mode = FrameCornerMode::None;
        cursor = CROSSHAIR_CURSOR{};
    }
    ~ViewFrameTest() override {
        frame = savedFrame_;
        cursor = savedCursor_;
    }

    VIEW_FRAME& frame = TheFrame();
    CROSSHAIR_CURSOR& cursor = TheCrosshairCursor();

private:
    VIEW_FRAME savedFrame_ = TheFrame();
    CROSSHAIR_CURSOR savedCursor_ = TheCrosshairCursor();
};

// A box with a minimum above its maximum is refused and leaves the old frame in place. Other boxes
// are accepted with each coordinate limited to the range from -kMaxCoordinate to kMaxCoordinate.
TEST_F(ViewFrameTest, SetFrameRectRefusesInvertedBoxesAndClamps) {
    struct Case {
        lRECT box;
        bool accepted;
        lRECT frame;
    };
    const Case cases[] = {
        {{10, 0, 5, 20}, false, {0, 0, 100, 100}},
        {{0, 10, 20, 5}, false, {0, 0, 100, 100}},
        {{-5, -6, 7, 8}, true, {-5, -6, 7, 8}},
        {{INT32_MIN, -5, INT32_MAX, 5}, true, {-kMaxCoordinate, -5, kMaxCoordinate, 5}},
    };
    for (const Case& c : cases) {
        frame.rect = {0, 0, 100, 100};
        EXPECT_EQ(SetFrameRect(view, frame, c.box), c.accepted);
        EXPECT_EQ(frame.rect, c.frame);
    }
    // Erased and drawn again for each accepted box.
    EXPECT_EQ(hooks.frameToggles, 4);
}

// Nothing may be drawn while drawSuspend is above zero, so a visible change is noted in
// viewChanged for later. The first move stays in a far corner outside the window and sets no mark;
// the second brings the frame to the origin, in sight, and does.
TEST_F(ViewFrameTest, WhileDrawingIsSuspendedAFrameInSightMarksTheView) {
    ++view.drawSuspend;
    frame.rect = {kMaxCoordinate - 10, kMaxCoordinate - 10, kMaxCoordinate, kMaxCoordinate};
    EXPECT_TRUE(SetFrameRect(
        view, frame, {kMaxCoordinate - 5, kMaxCoordinate - 5, kMaxCoordinate, kMaxCoordinate}));
    EXPECT_FALSE(view.viewChanged);
    EXPECT_TRUE(SetFrameRect(view, frame, {-10, -10, 10, 10}));
    EXPECT_TRUE(view.viewChanged);
    EXPECT_EQ(hooks.frameToggles, 0);
    --view.drawSuspend;
}

TEST_F(ViewFrameTest, CornerModesFollowTheCrosshair) {
    struct Case {
        FrameCornerMode mode;
        lPOINT crosshair;
        lRECT frame;
    };
    // The frame starts as 0 to 100 both ways. Move puts its lower-left corner on the crosshair and
    // keeps the size, so (1000, 2000) gives an upper right of (1100, 2100); near the limit that
    // corner is cut to kMaxCoordinate and the frame shrinks.
    const Case cases[] = {
        {FrameCornerMode::UpperRight, {300, 400}, {0, 0, 300, 400}},
        // Left of the lower-left corner: the frame collapses onto it.
        {FrameCornerMode::UpperRight, {-50, 400}, {-50, 0, -50, 400}},
        // Below and left of the anchor (200, 200): still normalised.
        {FrameCornerMode::Span, {-100, -300}, {-100, -300, 200, 200}},
        {FrameCornerMode::Move, {1000, 2000}, {1000, 2000, 1100, 2100}},
        {FrameCornerMode::Move,
         {kMaxCoordinate - 50, kMaxCoordinate},
         {kMaxCoordinate - 50, kMaxCoordinate, kMaxCoordinate, kMaxCoordinate}},
        {FrameCornerMode::None, {7, 7}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        frame.rect = {0, 0, 100, 100};
        frame.mode = c.mode;
        frame.anchor = {200, 200};
        view.crosshair = c.crosshair;
        FrameCornerFollow(view, frame, true);
        EXPECT_EQ(frame.rect, c.frame) << static_cast<int>(c.mode);
    }
    // The last row left the frame at 0 to 100. Both x values pass the lower limit and stop there,
    // so the width becomes 0 while y only shifts by 5. A frame of no width can still be touched by
    // a segment.
    MoveFrameBy(frame, -2 * kMaxCoordinate, 5);
    EXPECT_EQ(frame.rect, (lRECT{-kMaxCoordinate, 5, -kMaxCoordinate, 105}));
    EXPECT_TRUE(SegmentTouchesFrame(frame, {{-kMaxCoordinate, 50}, {0, 0}}));
    EXPECT_FALSE(SegmentTouchesFrame(frame, {{0, 50}, {0, 0}}));
}

// The end of a line lies one pixel past the last one drawn: with a half size of 10 around 500 the
// arm runs from 490 to 511. Corner modes drop the arms that would point away from the frame, and a
// cursor wholly outside the window gives no lines.
TEST_F(ViewFrameTest, CrosshairCursorLines) {
    cursor.halfSize = {10, 20};
    struct Case {
        lPOINT pixel;
        FrameCornerMode mode;
        bool fullScreen;
        std::vector<END_PTS> lines;
    };
    const Case cases[] = {
        {{500, 400},
         FrameCornerMode::None,
         true,
         {{{0, 400}, {1001, 400}}, {{500, 0}, {500, 801}}}},
        {{500, 400},
         FrameCornerMode::None,
         false,
         {{{490, 400}, {511, 400}}, {{500, 380}, {500, 421}}}},
        // A corner drag uses the small cursor's corner arms.
        {{500, 400},
         FrameCornerMode::Move,
         true,
         {{{500, 400}, {511, 400}}, {{500, 380}, {500, 401}}}},
        {{500, 400},
         FrameCornerMode::UpperRight,
         false,
         {{{490, 400}, {501, 400}}, {{500, 400}, {500, 421}}}},
        // Clipped at the window's corner.
        {{0, 0}, FrameCornerMode::None, false, {{{0, 0}, {11, 0}}, {{0, 0}, {0, 21}}}},
        {{-100, -100}, FrameCornerMode::None, false, {}},
    };
    for (const Case& c : cases) {
        view.crosshairPixel = c.pixel;
        EXPECT_EQ(CrosshairCursorLines(view, cursor, c.mode, c.fullScreen), c.lines)
            << c.pixel.x << " " << static_cast<int>(c.mode);
    }
}

TEST_F(ViewFrameTest, TheCursorIsDrawnOnceToShowAndOnceToHide) {
    view.crosshairPixel = {500, 400};
    hooks.fullScreen = true;
    DrawCrosshairCursor(view, cursor, frame, true);
    // Repeated on purpose: lines drawn by XOR vanish when drawn twice, so showing a shown cursor
    // must add none.
    DrawCrosshairCursor(view, cursor, frame, true);
    EXPECT_EQ(hooks.lines.size(), 2u);
    // Ending a drag redraws the cursor in its full-screen form.
    frame.mode = FrameCornerMode::Span;
    hooks.lines.clear();
    // Two lines remove the small cursor, whose default half size of 16 gives 484 to 517, and two
    // draw the full-screen one. The removal has to use the mode of the drag, before it is reset to
    // None, or it would compute other lines.
    EndFrameCornerDrag(view, cursor, frame);
    EXPECT_EQ(frame.mode, FrameCornerMode::None);
    ASSERT_EQ(hooks.lines.size(), 4u);
    EXPECT_EQ(hooks.lines[0], (END_PTS{{484, 400}, {517, 400}}));
    EXPECT_EQ(hooks.lines[2], (END_PTS{{0, 400}, {1001, 400}}));
    EXPECT_TRUE(cursor.shown);
}

} // namespace

} // namespace kv::view
