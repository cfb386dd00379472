/*
 * Checks how DRC violations are described, counted, stepped through and cleared, with a recording
 * object in place of the real windows. StepDrcViolations moves a one-based position kept in the
 * violation array, then reports through the title, the shown point and the enabled step buttons.
 * Violations on invisible board layers or in hidden categories drop out of that numbering, so the
 * same position can mean another record after a filter change.
 */
#include "board/job.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "checks/drc/drc_browser.hpp"
#include "checks/run/dfm_windows.hpp"
#include "foundation/numbers/units.hpp"
#include "reporting_fixture.hpp"
#include "units_fixture.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Keeps the latest title and button state but a full history of shown points. Opening and closing
// go into one list, so their order can be compared too.
class RecordingDrcBrowser : public DfmWindows {
public:
    void CloseMarkersNavigator() override { calls.push_back("close"); }
    void OpenDrcBrowser() override { calls.push_back("open"); }
    // Claims to be open from the start, so steps can be tested without opening the browser first.
    bool IsDrcBrowserOpen() override { return true; }
    void EnableDrcSteps(bool previous, bool next) override { steps = {previous, next}; }
    void SetDrcBrowserTitle(const std::string& text) override { title = text; }
    void ShowPoint(lPOINT point) override { shown.push_back(point); }

    std::vector<std::string> calls;
    std::pair<bool, bool> steps{};
    std::string title;
    std::vector<lPOINT> shown;
};

// Both ends of the mark lie at (x, 0), with distance 0 and no second mark, so x alone tells the
// records apart.
CDRCViolation ViolationAt(std::int32_t x, std::int32_t code, std::int32_t boardLayer = 2) {
    return {x, 0, x, 0, 0, 0, 0, 0, 0, boardLayer, false, code};
}

class DrcBrowserTest : public ReportingTest {
protected:
    DrcBrowserTest() {
        // Registers the address of a member, so the destructor has to take it back before the
        // member is gone.
        SetDfmWindows(&browser);
        // Board layer 2 is shown, board layer 3 is not.
        WritableLayerDesc(2).cfg.bnum = 2;
        WritableLayerDesc(2).cfg.state |= kLayerVisible;
        WritableLayerDesc(3).cfg.bnum = 3;
        // Clears just the visible bit and leaves the layer's other state bits as they were.
        WritableLayerDesc(3).cfg.state &= static_cast<std::uint8_t>(~kLayerVisible);
    }
    ~DrcBrowserTest() override { SetDfmWindows(nullptr); }

    DRC_VIOLATION_ARRAY& violations() { return scope.job().violations; }
    void Step(DrcStep step, lPOINT crosshair = {}) {
        StepDrcViolations(violations(), step, crosshair);
    }

    DisplayUnitsScope units{kUnitsMm, 1000};
    JobScope scope;
    RecordingDrcBrowser browser;
};

TEST_F(DrcBrowserTest, DescriptionsShowTheDistanceWhereItMeansSomething) {
    struct Case {
        std::int32_t source;
        std::int32_t code;
        std::int32_t distance;
        const char* text;
    };
    // A million database units make a millimetre, so 129996 is shown as 0.13 mm and 2000 as 0.002
    // mm. For code 5 a zero distance is dropped after the vector engine but printed after the
    // contour engine. Code 18 has no name, which leaves the text starting with a space.
    for (const Case& c : {
             Case{kDrcSourceNone, 3, 129996, "Trace to pad gap violation, board layer 2 (0.13 mm)"},
             Case{kDrcSourceVectorEngine, 5, 0, "Annular ring (outer) violation, board layer 2"},
             Case{kDrcSourceContourEngine, 5, 0,
                  "Annular ring (outer) violation, board layer 2 (0 mm)"},
             Case{kDrcSourceVectorEngine, 13, 0, "Outline violation, board layer 2 (0 mm)"},
             Case{kDrcSourceNone, 14, 0, "Pad to pad contact violation, board layer 2"},
             Case{kDrcSourceNone, 16, 2000,
                  "Intersecting trace violation, board layer 2 (0.002 mm)"},
             Case{kDrcSourceNone, 18, 0, " violation, board layer 2"},
         }) {
        // The source belongs to the whole array, not to a record, so it is set again for each
        // case.
        violations().source = c.source;
        CDRCViolation v = ViolationAt(0, c.code);
        v.distance = c.distance;
        EXPECT_EQ(ViolationDescription(violations(), v), c.text) << c.code;
    }
}

TEST_F(DrcBrowserTest, HidingACategoryKeepsThePositionAndStepsWithinTheRest) {
    // Nine shown: codes 1 (trace to trace) and 2 (pad to pad) alternating,
    // and one on a hidden board layer that is never counted or visited.
    for (std::int32_t i = 1; i <= 9; ++i) {
        violations().records.push_back(ViolationAt(i * 100, i % 2 == 1 ? 1 : 2));
    }
    // Goes in between x = 200 and x = 300. If it were counted, the fifth violation would be the
    // one at 400 and the total 10.
    violations().records.insert(violations().records.begin() + 2, ViolationAt(5, 1, 3));
    Step(DrcStep::kFirst);
    for (int i = 0; i < 4; ++i) {
        Step(DrcStep::kNext);
    }
    EXPECT_EQ(browser.title, "DRC Error: #5/9");
    EXPECT_EQ(browser.shown.back(), (lPOINT{500, 0}));
    EXPECT_EQ(platform.StatusText(), "Trace to trace gap violation, board layer 2 (0 mm)");

    std::array<bool, kDrcCategoryCount> shown;
    shown.fill(true);
    // Categories are not numbered like codes: as the counts further down show, code 1 falls under
    // category 0 and code 2 under category 2.
    shown[2] = false;
    ApplyShownCategories(violations(), shown);
    EXPECT_EQ(browser.title, "5 DRC Errors");
    // Filtering leaves the number alone: position 5 was the record at 500 and is now the one at
    // 900.
    EXPECT_EQ(violations().position, 5);
    // Five shown (100, 300, 500, 700, 900): the fifth is the last.
    Step(DrcStep::kPrevious);
    EXPECT_EQ(browser.title, "DRC Error: #4/5");
    EXPECT_EQ(browser.shown.back(), (lPOINT{700, 0}));
    // The first step goes from 4 to 5, the second finds nothing further and stays, which is why
    // the next button is off.
    Step(DrcStep::kNext);
    Step(DrcStep::kNext);
    EXPECT_EQ(browser.title, "DRC Error: #5/5");
    EXPECT_EQ(browser.steps, (std::pair{true, false}));

    // Counted for the sheet: every category on a visible board layer.
    const std::array<int, kDrcCategoryCount> counts = CountViolationsByCategory(violations());
    // Category 2 still gives 4 although it is switched off, so the choice of categories does not
    // affect the counts. The code 1 record on board layer 3 is left out, otherwise this would be
    // 6.
    EXPECT_EQ(counts[0], 5);
    EXPECT_EQ(counts[2], 4);

    // With everything hidden a step beeps and says so; the title keeps the
    // stale position.
    shown.fill(false);
    ApplyShownCategories(violations(), shown);
    Step(DrcStep::kFirst);
    EXPECT_EQ(platform.StatusText(), "No errors");
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    EXPECT_EQ(browser.title, "DRC Error: #5/0");
}

TEST_F(DrcBrowserTest, ClosestTakesTheFirstOfEquallyNearAndStopsOnAHit) {
    violations().records = {ViolationAt(1000, 1), ViolationAt(-1000, 1), ViolationAt(40, 1),
                            ViolationAt(40, 3)};
    Step(DrcStep::kClosest, {0, 0});
    // From the origin the distances are 1000, 1000, 40 and 40. The third record wins over the
    // fourth because an equal distance does not replace the one already found.
    EXPECT_EQ(violations().position, 3);
    Step(DrcStep::kClosest, {-999, 0});
    EXPECT_EQ(violations().position, 2);
    // Exactly on the third and the fourth: the third, at once.
    Step(DrcStep::kClosest, {40, 0});
    EXPECT_EQ(violations().position, 3);
    // Position 3 of 4 has neighbours on both sides, so both buttons are on.
    EXPECT_EQ(browser.steps, (std::pair{true, true}));
}

TEST_F(DrcBrowserTest, ClearingEmptiesTheListAndTheMarkersAndClosesTheNavigator) {
    violations().records = {ViolationAt(1, 1)};
    scope.job().markers.items.push_back(MakeErrorMarker(1, {1, 1}));
    ShowDRCErrorsIfAny(scope.job());
    ClearDRCErrors(scope.job());
    // The list is empty by now, so this call must not add a second "open" to the log.
    ShowDRCErrorsIfAny(scope.job());
    EXPECT_EQ(browser.calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_TRUE(violations().records.empty());
    EXPECT_TRUE(scope.job().markers.items.empty());
}

} // namespace

} // namespace kv
