/*
 * Checks the arithmetic that places holding tabs along a path and perforation holes along a tab.
 * Both are plain calculations on lengths, without a board. PlanTabs turns settings, perimeter, gap
 * and openness into a count and a spacing, or a refusal; PerforationPositions turns a length and
 * hole sizes into distances from the start.
 */
#include "rout/tabs/tab_layout.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

TEST(TabLayoutTest, TabsAreCountedAndSpacedOrRefusedBeforeAnythingIsCut) {
    struct CASE {
        const char* name;
        TAB_SETTINGS tabs;
        double perimeter;
        double gap;
        bool open;
        int count;
        double spacing;
        std::string refusal;
    };
    const std::string distance = kTabDistanceRefusal;
    // A closed path of 100 with 4 tabs has a spacing of 25, so a gap of 10 fits but a gap of 25
    // would leave no piece between tabs. An open path of 90 with a gap of 10 gives (90 + 10) / 4 =
    // 25 for 4 pieces and 3 tabs. By distance, 100 / 30 is cut to 3 tabs and the spacing stretches
    // to 33.3. Corner tabs still pass at a gap of 12.5, where four gaps take half of the
    // perimeter, and fail at 13.
    const CASE cases[] = {
        {"by number, closed", {kTabsByNumber, 4, 0, 0, 0}, 100, 10, false, 4, 25, ""},
        {"gap as long as the spacing", {kTabsByNumber, 4, 0, 0, 0}, 100, 25, false, 0, 0, distance},
        // N pieces of D - L each: N - 1 tabs over the perimeter extended by L.
        {"by number, open", {kTabsByNumber, 4, 0, 0, 0}, 90, 10, true, 3, 25, ""},
        {"one tab asked of an open path",
         {kTabsByNumber, 1, 0, 0, 0},
         90,
         10,
         true,
         0,
         0,
         distance},
        {"no tabs asked", {kTabsByNumber, 0, 0, 0, 0}, 100, 10, false, 0, 0, distance},
        {"by distance, closed", {kTabsByDistance, 0, 0, 30, 0}, 100, 10, false, 3, 100.0 / 3, ""},
        {"by distance, open", {kTabsByDistance, 0, 0, 25, 0}, 90, 10, true, 3, 25, ""},
        // Truncated to no tab: refused instead of dividing by zero.
        {"distance beyond an open path",
         {kTabsByDistance, 0, 0, 500, 0},
         90,
         10,
         true,
         0,
         0,
         distance},
        {"distance beyond a closed path",
         {kTabsByDistance, 0, 0, 500, 0},
         100,
         10,
         false,
         0,
         0,
         distance},
        {"zero distance", {kTabsByDistance, 0, 0, 0, 0}, 100, 10, false, 0, 0, distance},
        {"single", {kTabSingle, 7, 0, 0, 0}, 100, 10, false, 1, 0, ""},
        {"series", {kTabSeriesBackward, 3, 0, 20, 0}, 100, 10, true, 3, 20, ""},
        {"corners", {kTabsAtCorners, 0, 0, 0, 0}, 100, 12.5, false, 4, 0, ""},
        {"corners of a short path", {kTabsAtCorners, 0, 0, 0, 0}, 100, 13, false, 0, 0, ""},
        {"corners of an open path", {kTabsAtCorners, 0, 0, 0, 0}, 100, 5, true, 0, 0, ""},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        const TAB_PLAN plan = PlanTabs(c.tabs, c.perimeter, c.gap, c.open);
        EXPECT_EQ(plan.count, c.count);
        EXPECT_DOUBLE_EQ(plan.spacing, c.spacing);
        EXPECT_EQ(plan.refusal, c.refusal);
        // A refusal and a count below one must go together, so a caller may test either.
        EXPECT_EQ(plan.Refused(), c.count < 1);
    }
}

TEST(TabLayoutTest, PerforationsKeepTheirWebOrMerge) {
    PERFORATION_SETTINGS byGap;
    byGap.gap = 50;
    std::vector<double> eleven;
    for (int i = 0; i <= 10; ++i) {
        eleven.push_back(100.0 * i);
    }
    // The pitch is hole plus gap, 50 + 50 = 100, so a length of 1000 has 10 pitches and 11 holes,
    // both ends included.
    EXPECT_EQ(PerforationPositions(1000, 50, 10, byGap), eleven);
    // 950 / 100 rounds to 10 pitches; the margins of 75 still exceed d.
    const std::vector<double> margins = PerforationPositions(950, 50, 10, byGap);
    ASSERT_EQ(margins.size(), 11U);
    // The eight inner pitches stay at 100, and the remaining 950 - 800 = 150 is split into 75 at
    // either end.
    EXPECT_EQ(margins[1], 75);
    EXPECT_EQ(margins[9], 875);
    // 120 / 100 rounds to one pitch, which leaves just the two end holes.
    EXPECT_EQ(PerforationPositions(120, 50, 10, byGap), (std::vector<double>{0, 120}));
    EXPECT_TRUE(PerforationPositions(0, 50, 10, byGap).empty());

    PERFORATION_SETTINGS byNumber;
    byNumber.byNumber = 1;
    byNumber.holes = 5;
    EXPECT_EQ(PerforationPositions(400, 50, 10, byNumber),
              (std::vector<double>{0, 100, 200, 300, 400}));
    // 240 / 4 = 60 is no more than 50 + 10: four holes, 80 apart.
    EXPECT_EQ(PerforationPositions(240, 50, 10, byNumber), (std::vector<double>{0, 80, 160, 240}));
    // Reducing the count ends at two holes 60 apart, which is still no more than 50 + 10, so no
    // hole is placed.
    EXPECT_TRUE(PerforationPositions(60, 50, 10, byNumber).empty());
}

} // namespace

} // namespace kv
