/*
 * Checks how a square drawn at a nominal size becomes a pixels-per-mm calibration, first through
 * the plain calculations, then through the command and the tool that drive them. A measurement
 * ends in one of three ways: the values in use are kept, the stored calibration is cleared in
 * favour of the system's values, or the measurement is stored. The command works on global
 * settings, metrics and frame, which the fixture saves and restores around each test. Starting
 * places the square, a drag resizes it, and finishing reads it back.
 */
#include "board/job.hpp"
#include "job/settings/cam_settings.hpp"
#include "view/input/screen_calibration.hpp"
#include "view/input/tool_clicks.hpp"
#include "view/input/tool_control.hpp"
#include "view/input/tool_setups.hpp"
#include "view/input/tool_state.hpp"
#include "view/navigation/screen_metrics.hpp"
#include "view/overlays/view_frame.hpp"
#include "view/overlays/view_mark.hpp"
#include "view_fixture.hpp"

#include <gtest/gtest.h>
#include <string>

namespace kv::view {

namespace {

// Compares to within a few rounding steps of a double, since the values come from multiplications
// and divisions.
void ExpectPoint(DPOINT actual, DPOINT expected) {
    EXPECT_DOUBLE_EQ(actual.x, expected.x);
    EXPECT_DOUBLE_EQ(actual.y, expected.y);
}

TEST(ScreenCalibrationTest, TheSizedSquareKeepsResetsOrStoresTheCalibration) {
    const DPOINT inUse{4.0, 4.0};
    const DPOINT system{3.78, 3.78};
    // 1.5 % off the values in use.
    const CALIBRATION_RESULT kept = EvaluateCalibration({4.06, 3.94}, inUse, system, inUse);
    EXPECT_EQ(kept.outcome, CalibrationOutcome::kKept);
    ExpectPoint(kept.calibration, inUse);
    // 3 % off the calibration, within 2 % of the system's values.
    const CALIBRATION_RESULT reset = EvaluateCalibration({3.85, 3.85}, inUse, system, inUse);
    // 3.85 / 3.78 is about 1.0185, so the system's values are close enough to make a stored
    // calibration needless.
    EXPECT_EQ(reset.outcome, CalibrationOutcome::kSystemValues);
    // Zero on both axes means that no calibration is stored, not that the resolution is zero.
    ExpectPoint(reset.calibration, {0.0, 0.0});
    // 4.5 is 12.5 % and 4.2 is 5 % off the 4.0 in use, and both are further still from 3.78, so
    // neither fallback applies. The axes are stored separately and may differ.
    const CALIBRATION_RESULT stored = EvaluateCalibration({4.5, 4.2}, inUse, system, inUse);
    EXPECT_EQ(stored.outcome, CalibrationOutcome::kMeasured);
    ExpectPoint(stored.calibration, {4.5, 4.2});
    EXPECT_EQ(FormatPixelsPerMm({3.7795, 4.0}), "3.780 X 4.000");
}

TEST(ScreenCalibrationTest, TheMeasureComesFromTheFrameAtTheViewsScale) {
    // 60 mm in 10 nm units, 4 pixels per mm.
    const lRECT metric{0, 0, 6000000, 3000000};
    // The pixel length is divided by a fixed 60 mm on both axes, whatever the frame measures in
    // units: 6000000 * 0.00004 and 3000000 * 0.00008 are both 240 pixels, and 240 / 60 is 4.
    ExpectPoint(MeasuredPixelsPerMm(metric, {0.00004, 0.00008}, false), {4.0, 4.0});
    const lRECT inch{-1000, -1000, 1000, 1000};
    // With the flag set the nominal side is 2 inches, 50.8 mm: 2000 * 0.127 = 254 pixels gives 5,
    // and 2000 * 0.0635 = 127 pixels gives 2.5.
    ExpectPoint(MeasuredPixelsPerMm(inch, {0.127, 0.0635}, true), {5.0, 2.5});
}

TEST(ScreenCalibrationTest, ADragBelowTheLengthEitherWayIsAClick) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        bool smaller;
    };
    // 4 pixels per mm, 1.4 mm: 6 pixels (5.6 rounded).
    const Case cases[] = {{6, 6, false}, {5, 6, true}, {6, 5, true}, {40, 0, true}, {0, 0, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsSmallerThanMillimetres({4.0, 4.0}, 1.4, c.width, c.height), c.smaller)
            << c.width << " x " << c.height;
    }
}

// The view of ViewTest (4 pixels per mm in use, 1e5 units per mm) on a
// screen whose system reports 3.78, with the calibration stored as 4.
class CalibrationCommandTest : public ViewTest {
protected:
    // Sets the metrics and the stored setting to agree at 4, so a test that changes one of them
    // starts from a known, consistent state.
    CalibrationCommandTest() {
        ScreenMetrics().pixelsPerMm = {4.0, 4.0};
        ScreenMetrics().systemPixelsPerMm = {3.78, 3.78};
        SetScreenCalibrationSetting({4.0, 4.0});
    }
    ~CalibrationCommandTest() override {
        CamSettings() = savedSettings_;
        ScreenMetrics() = savedMetrics_;
        TheFrame() = savedFrame_;
    }

    // The user sizes the square to the given pixels and presses Enter.
    void FinishWithSquareOf(double pixels) {
        lRECT& frame = TheFrame().rect;
        // Turns screen pixels into database units with the view's present scale. At 4e-5 pixels
        // per unit, 243.6 pixels become about 6090000 units, which measure as 243.6 / 60 = 4.06
        // pixels per mm.
        const auto side = static_cast<std::int32_t>(pixels / view.scale.x);
        frame.maxx = frame.minx + side;
        frame.maxy = frame.miny + side;
        EXPECT_TRUE(CalibrateScreen(CalibrationStep::kFinish));
    }

private:
    // These initialisers run before the constructor's body, so they hold the values from before it
    // changes the globals; the destructor relies on that.
    CAM_SETTINGS savedSettings_ = CamSettings();
    SCREEN_METRICS savedMetrics_ = ScreenMetrics();
    VIEW_FRAME savedFrame_ = TheFrame();
};

TEST_F(CalibrationCommandTest, TheSquareShowsSixtyMillimetresAtAnyZoom) {
    SetZoom(view, 2.0, false);
    Answer({kv::platform::BoxAnswer::Yes});
    ASSERT_TRUE(CalibrateScreen(CalibrationStep::kStart));
    const lRECT& square = TheFrame().rect;
    EXPECT_EQ(square.minx, view.visibleWindow.minx + 250000);
    EXPECT_EQ(square.miny, view.visibleWindow.miny + 250000);
    // The square keeps its size on the screen, not on the board: 60 mm at 4 pixels per mm is 240
    // pixels, and at zoom 2 (8e-5 pixels per unit) that is 3000000 units. The 250000 units of
    // margin are 20 pixels.
    EXPECT_EQ(square.maxx - square.minx, 3000000);
    EXPECT_EQ(square.maxy - square.miny, 3000000);
    // The crosshair starts on the corner that the drag will move, so the square does not jump at
    // the first movement.
    EXPECT_EQ(view.crosshair, (lPOINT{square.maxx, square.maxy}));
    ASSERT_EQ(Boxes().size(), 1U);
    EXPECT_NE(Boxes()[0].find("Current settings for the screen resolution in pixels per mm: "
                              "4.000 X 4.000\nOperating system reports: 3.780 X 3.780"),
              std::string::npos);
}

TEST_F(CalibrationCommandTest, DecliningOrNoViewWindowChangesNothing) {
    const VIEW_FRAME before = TheFrame();
    Answer({kv::platform::BoxAnswer::No});
    EXPECT_FALSE(CalibrateScreen(CalibrationStep::kStart));
    EXPECT_EQ(TheFrame().rect, before.rect);
    // Without view services even the finishing step has to return false and leave the stored value
    // alone.
    SetViewServices(nullptr);
    EXPECT_FALSE(CalibrateScreen(CalibrationStep::kFinish));
    EXPECT_EQ(ScreenCalibrationSetting().x, 4.0);
}

TEST_F(CalibrationCommandTest, ASquareNearTheValuesInUseKeepsThem) {
    Answer({kv::platform::BoxAnswer::Yes});
    ASSERT_TRUE(CalibrateScreen(CalibrationStep::kStart));
    // 1.5 % over 240 pixels.
    FinishWithSquareOf(243.6);
    EXPECT_EQ(Boxes().back(), "Old settings were accurate and have beed preserved");
    EXPECT_EQ(ScreenCalibrationSetting().x, 4.0);
    EXPECT_EQ(ScreenCalibrationSetting().y, 4.0);
}

TEST_F(CalibrationCommandTest, ASquareNearTheSystemsValuesClearsTheCalibration) {
    Answer({kv::platform::BoxAnswer::Yes});
    ASSERT_TRUE(CalibrateScreen(CalibrationStep::kStart));
    // 3.85 pixels per mm: 3.75 % off the stored 4, 1.9 % off the system's 3.78.
    FinishWithSquareOf(231.0);
    EXPECT_EQ(ScreenCalibrationSetting().x, 0.0);
    EXPECT_EQ(ScreenCalibrationSetting().y, 0.0);
    EXPECT_NE(Boxes().back().find("New resolution is: 3.780 X 3.780 pixels per mm"),
              std::string::npos);
    // 270 / 60 = 4.5. The helper reads the view's scale anew, so the pixel size holds even after
    // the previous finish changed the values in use.
    FinishWithSquareOf(270.0);
    EXPECT_EQ(ScreenCalibrationSetting().x, 4.5);
}

// The calibration stored wins over the system's dots per inch, which stay
// known; the view's scale and the marker follow the values in use.
TEST_F(CalibrationCommandTest, TheMetricsTakeTheCalibrationElseTheSystemsValues) {
    SCREEN_FACTS facts;
    // Dots per inch over 25.4 gives pixels per mm: 254 becomes 10 and 127 becomes 5.
    facts.dotsPerInch = {254.0, 127.0};
    facts.screenRows = 1000;
    facts.characterWidth = 7;
    ApplyScreenMetrics(facts);
    ExpectPoint(ScreenMetrics().pixelsPerMm, {4.0, 4.0});
    ExpectPoint(ScreenMetrics().systemPixelsPerMm, {10.0, 5.0});
    EXPECT_EQ(ScreenMetrics().characterWidth, 7);
    // 4 pixels per mm over 1e5 units per mm.
    EXPECT_DOUBLE_EQ(view.scale.x, 4e-5);
    SetScreenCalibrationSetting({0.0, 0.0});
    ApplyScreenMetrics(facts);
    ExpectPoint(view.pixelsPerMm, {10.0, 5.0});
    EXPECT_EQ(TheMark().markerSize, (lPOINT{70, 35}));
}

// The calibration tool: its set-up asks and lets the square's upper-right
// corner follow the crosshair; Enter (its click) measures, ends the drag and
// the tool. Declined, the tool is left at once.
TEST_F(CalibrationCommandTest, TheCalibrationToolSizesTheSquareAndMeasuresItOnItsClick) {
    JobScope scope;
    ToolControlHooks().viewExists = [] { return true; };
    // The hook captures the local scope by reference, so it must be cleared before the test
    // returns.
    ToolControlHooks().setUp = [&scope](std::uint32_t command, std::int32_t argument) {
        RunToolSetUp(scope.job(), command, argument, {});
    };
    ToolHooks().leaveTool = LeaveToolWork;
    Answer({kv::platform::BoxAnswer::No});
    StartTool(scope.job(), kToolCalibrate, 0);
    EXPECT_EQ(Tools().current.command, kNoTool);
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::None);

    Answer({kv::platform::BoxAnswer::Yes});
    StartTool(scope.job(), kToolCalibrate, 0);
    EXPECT_EQ(Tools().current.command, kToolCalibrate);
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::UpperRight);
    // The square was not resized since the start, so it still measures 4 pixels per mm and the
    // values are kept.
    RunToolClick(scope.job(), view, Tools().current, {});
    EXPECT_EQ(Boxes().back(), "Old settings were accurate and have beed preserved");
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::None);
    EXPECT_EQ(Tools().current.command, kNoTool);

    Answer({kv::platform::BoxAnswer::Yes});
    StartTool(scope.job(), kToolCalibrate, 0);
    ASSERT_EQ(TheFrame().mode, FrameCornerMode::UpperRight);
    // Ending the tool without its click must also end the corner drag, or the frame would go on
    // following the crosshair.
    EndCurrentTool(scope.job(), false, 0);
    EXPECT_EQ(Tools().current.command, kNoTool);
    EXPECT_EQ(TheFrame().mode, FrameCornerMode::None);
    Tools() = {};
    ToolHooks() = {};
    ToolControlHooks() = {};
}

} // namespace

} // namespace kv::view
