/*
 * Checks how a flat list of contours is regrouped in place into outlines with holes, under each
 * grouping mode. Lists are built from boxes, passed to GroupPolygons or CleanAndGroupPolygons, and
 * turned into sorted texts of their bounding boxes, with areas and polygon counts catching what
 * boxes cannot show. Message level, last warning, status text and recorded progress are global
 * state, so tests that read them reset them before each run. One test makes every allocation fail
 * in turn to check that a failed grouping leaves its list unchanged.
 */
#include "allocation_hooks.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "geometry/polygon/grouping.hpp"
#include "poly_test_shapes.hpp"
#include "progress_texts.hpp"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace kv {
namespace {

using ContourBoxes = std::vector<std::vector<std::int32_t>>;

std::string BoxText(const lRECT& box) {
    return std::to_string(box.minx) + "," + std::to_string(box.miny) + "," +
           std::to_string(box.maxx) + "," + std::to_string(box.maxy);
}

// Each group as "outline box[hole box;hole box]", holes sorted, groups sorted:
// the grouping's order is its own affair.
std::vector<std::string> GroupTexts(const lPOLYGROUP* head) {
    std::vector<std::string> out;
    for (const lPOLYGROUP* g = head; g != nullptr; g = g->next) {
        std::vector<std::string> holes;
        // The first polygon of a group is its outline, and those chained after it are its holes.
        for (const lPOLY* p = g->polys->next; p != nullptr; p = p->next) {
            holes.push_back(BoxText(p->box));
        }
        // This is text order, not numeric order: "0,0,100,100" comes before "0,0,1000,1000",
        // because a comma sorts before a digit. Expected texts must list their holes in the same
        // order.
        std::sort(holes.begin(), holes.end());
        std::string text = BoxText(g->polys->box);
        if (!holes.empty()) {
            text += "[";
            for (std::size_t i = 0; i < holes.size(); ++i) {
                text += (i == 0 ? "" : ";") + holes[i];
            }
            text += "]";
        }
        out.push_back(text);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Puts expected groups into the order GroupTexts returns, for tables written in a more readable
// order. Holes inside the brackets are not reordered here.
std::vector<std::string> SortedTexts(std::vector<std::string> texts) {
    std::sort(texts.begin(), texts.end());
    return texts;
}

// Warnings land in the status text instead of a box, and are seen there.
class GroupingWarnings : public ::testing::Test {
protected:
    // The level is saved before it is changed. Clearing the number and the text keeps a warning
    // from an earlier test from being taken for a new one.
    GroupingWarnings() : savedLevel_(MessageLevel()) {
        SetMessageLevel(0);
        SetLastWarningNumber(0);
        ClearStatusText();
    }
    // The level is global and outlives the fixture, so it is put back for the tests that follow.
    ~GroupingWarnings() override { SetMessageLevel(savedLevel_); }

    // Number and text must both match. Both are global, so the answer covers everything since they
    // were last cleared, not just the latest grouping.
    static bool HolesMergedWarned() {
        // The status bar shows the text on one line.
        return LastWarningNumber() == 10000 + 70 &&
               StatusText() == "WARNING: Overlapping polygon holes found. They have been merged.";
    }

private:
    int savedLevel_;
};

// Tests that loop over all modes depend on this list; a mode added to the enumeration has to be
// added here to be covered.
const std::vector<GROUPING_MODE> kAllModes = {
    GROUPING_MODE::CoversMostOf,     GROUPING_MODE::LooseSplitHoles,
    GROUPING_MODE::StrictSplitHoles, GROUPING_MODE::LooseMergeHoles,
    GROUPING_MODE::StrictMergeHoles, GROUPING_MODE::MergeHolesKeepOverlaps,
};

TEST(Grouping, EveryModeNestsAlternatelyAndKeepsEveryContourArea) {
    struct Case {
        const char* name;
        ContourBoxes contours;
        std::vector<std::string> groups;
        double area;
    };
    // The contours are either apart or strictly inside one another, and no holes overlap, so all
    // modes must agree. Levels alternate between outline and hole: in the first case the 800
    // square is a hole and the 400 square inside it starts a new group, giving 1000000 - 640000 +
    // 160000 = 520000. The outline is listed second there, so the result cannot rest on the input
    // order.
    const std::vector<Case> cases = {
        {"three nested squares",
         {{300, 300, 700, 700}, {0, 0, 1000, 1000}, {100, 100, 900, 900}},
         {"0,0,1000,1000[100,100,900,900]", "300,300,700,700"},
         1e6 - 800.0 * 800 + 400.0 * 400},
        {"two disjoint squares",
         {{0, 0, 100, 100}, {200, 0, 300, 100}},
         {"0,0,100,100", "200,0,300,100"},
         20000},
        {"two holes side by side, an island in each",
         {{0, 0, 1000, 1000},
          {100, 100, 400, 900},
          {600, 100, 900, 900},
          {200, 200, 300, 300},
          {700, 700, 800, 800}},
         {"0,0,1000,1000[100,100,400,900;600,100,900,900]", "200,200,300,300", "700,700,800,800"},
         1e6 - 2 * 300.0 * 800 + 2 * 100.0 * 100},
        {"five levels", // an island's island is a hole again
         {{0, 0, 1000, 1000},
          {100, 100, 900, 900},
          {200, 200, 800, 800},
          {300, 300, 700, 700},
          {400, 400, 600, 600}},
         {"0,0,1000,1000[100,100,900,900]", "200,200,800,800[300,300,700,700]", "400,400,600,600"},
         1e6 - 640000 + 360000 - 160000 + 40000},
    };
    for (const Case& c : cases) {
        for (const GROUPING_MODE mode : kAllModes) {
            for (const bool quiet : {false, true}) {
                SCOPED_TRACE(std::string(c.name) + ", mode " +
                             std::to_string(static_cast<int>(mode)) + (quiet ? ", quiet" : ""));
                GroupListPtr list = BoxGroupList(c.contours);
                GroupPolygons(list, mode, quiet);
                EXPECT_EQ(GroupTexts(list.get()), c.groups);
                EXPECT_DOUBLE_EQ(PolyGroupListArea(list.get()), c.area);
                // Boxes and area could still match if a contour were merged away or doubled; the
                // count rules that out.
                EXPECT_EQ(CountPolygonsInList(list.get()),
                          static_cast<std::int32_t>(c.contours.size()));
            }
        }
    }
}

TEST(Grouping, ShortListsAreLeftAlone) {
    GroupListPtr empty;
    GroupPolygons(empty, GROUPING_MODE::LooseMergeHoles, false);
    EXPECT_EQ(empty, nullptr);
    // One group, clockwise: its direction stays as it was.
    GroupListPtr one = WordGroup({0, 0, 0, 100, 100, 100, 100, 0});
    // The exact words are kept for comparison, since a reversed or rotated contour would have the
    // same box and the same size of area.
    const std::vector<std::int32_t> words = WordsOf(*one->polys);
    GroupPolygons(one, GROUPING_MODE::LooseSplitHoles, false);
    ASSERT_EQ(CountPolyGroups(one.get()), 1);
    EXPECT_EQ(WordsOf(*one->polys), words);
    CleanAndGroupPolygons(one);
    EXPECT_EQ(WordsOf(*one->polys), words);
}

TEST(Grouping, CoveredAreaRuleTakesACrossingContourWhenMostOfItIsInside) {
    struct Case {
        const char* name;
        GROUPING_MODE mode;
        ContourBoxes contours;
        std::vector<std::string> groups;
    };
    // The crossing contours are 500 wide. With 400 of that inside the outline the contour becomes
    // a hole, with 100 it does not, and with exactly 250 it does not either: the share must be
    // more than half.
    const std::vector<Case> cases = {
        {"80% inside",
         GROUPING_MODE::CoversMostOf,
         {{0, 0, 1000, 1000}, {600, 400, 1100, 600}},
         {"0,0,1000,1000[600,400,1100,600]"}},
        {"20% inside",
         GROUPING_MODE::CoversMostOf,
         {{0, 0, 1000, 1000}, {900, 400, 1400, 600}},
         {"0,0,1000,1000", "900,400,1400,600"}},
        {"exactly half inside",
         GROUPING_MODE::CoversMostOf,
         {{0, 0, 1000, 1000}, {750, 400, 1250, 600}},
         {"0,0,1000,1000", "750,400,1250,600"}},
        // Only a larger contour holds: of two equal ones neither does.
        {"equal areas, 90% shared",
         GROUPING_MODE::CoversMostOf,
         {{0, 0, 1000, 1000}, {100, 0, 1100, 1000}},
         {"0,0,1000,1000", "100,0,1100,1000"}},
        // Loose containment wants the box inside: a crossing contour stays apart.
        {"80% inside, loose containment",
         GROUPING_MODE::LooseSplitHoles,
         {{0, 0, 1000, 1000}, {600, 400, 1100, 600}},
         {"0,0,1000,1000", "600,400,1100,600"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr list = BoxGroupList(c.contours);
        GroupPolygons(list, c.mode, true);
        EXPECT_EQ(GroupTexts(list.get()), c.groups);
    }
}

// The covered-area rule reads the outline with the holes attached so far, so
// a hole attached first can leave too little of the outline for a second one.
// That contour comes back as a group of its own rather than being lost.
TEST(Grouping, HoleThatNoOutlineTakesBecomesAGroup) {
    GroupListPtr list =
        BoxGroupList({{0, 0, 1000, 1000}, {300, 300, 800, 700}, {600, 400, 1100, 600}});
    // The third contour has an area of 500 * 200 = 100000, of which 80000 lies in the bare
    // outline. The hole attached first takes 200 * 200 = 40000 of that, leaving 40%, which is
    // under half.
    GroupPolygons(list, GROUPING_MODE::CoversMostOf, true);
    EXPECT_EQ(GroupTexts(list.get()),
              SortedTexts({"0,0,1000,1000[300,300,800,700]", "600,400,1100,600"}));
    EXPECT_EQ(CountPolygonsInList(list.get()), 3);
}

TEST(Grouping, StrictContainmentRefusesAContourWithTheSameBox) {
    // A notched diamond touching the square's four sides: its box is the square's.
    const std::vector<std::int32_t> diamond = {500, 0, 1000, 500, 500, 1000, 300, 700, 0, 500};
    for (const GROUPING_MODE mode : kAllModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        GroupListPtr list = ListOf(GroupListPtr(NewPolyGroup(new lPOLY(SquarePoly(0, 0, 1000)))),
                                   WordGroup(diamond));
        GroupPolygons(list, mode, true);
        // The strict modes want the inner box to lie strictly within the outer one, so equal boxes
        // leave two groups. The other four, MergeHolesKeepOverlaps among them, make the diamond a
        // hole of the square.
        const bool strict =
            mode == GROUPING_MODE::StrictSplitHoles || mode == GROUPING_MODE::StrictMergeHoles;
        EXPECT_EQ(CountPolyGroups(list.get()), strict ? 2 : 1);
        EXPECT_EQ(CountPolygonsInList(list.get()), 2);
    }
}

TEST(Grouping, CopiesOfOneContourUnderStrictContainmentAllBecomeOutlines) {
    GroupListPtr list = BoxGroupList({{0, 0, 100, 100}, {0, 0, 100, 100}});
    // Neither copy is strictly inside the other, so neither can be a hole. Both must come back,
    // since grouping alone does not remove duplicates.
    GroupPolygons(list, GROUPING_MODE::StrictSplitHoles, true);
    EXPECT_EQ(GroupTexts(list.get()), SortedTexts({"0,0,100,100", "0,0,100,100"}));
}

TEST_F(GroupingWarnings, HoleRulesOfTheModesOnCrossingHoles) {
    // A plus sign of two holes inside a square; the later one is visited
    // first, as holes are attached in front of the earlier ones.
    const ContourBoxes plus = {{0, 0, 1000, 1000}, {100, 400, 900, 600}, {400, 100, 600, 900}};
    // Four bars framing an island, overlapping at the corners.
    const ContourBoxes frame = {{0, 0, 1000, 1000},
                                {100, 100, 900, 300},
                                {100, 700, 900, 900},
                                {100, 100, 300, 900},
                                {700, 100, 900, 900}};
    struct Case {
        const char* name;
        GROUPING_MODE mode;
        // Refers to plus or frame above, which outlive the table. A list of boxes written directly
        // into a case would leave this reference dangling.
        const ContourBoxes& contours;
        std::vector<std::string> groups;
        double area;
    };
    // Area of the union of both bars: 160000 each, less the shared middle of 40000, which would
    // otherwise count twice, gives 280000.
    const double plusHoles = 2 * 800.0 * 200 - 200.0 * 200;
    // Covered area accepts the second bar because 120000 of its 160000 is still free, and the
    // shared middle is then subtracted twice. Splitting turns the second bar into a group of its
    // own, which adds back what the first hole removed. Merging yields one hole, and keeping
    // overlaps also returns the parts covered by two holes as groups. The merged frame encloses
    // its island, so the plain merge loses the 400 square along with it: 1000000 - 640000 =
    // 360000.
    const std::vector<Case> cases = {
        {"plus, covered area keeps both",
         GROUPING_MODE::CoversMostOf,
         plus,
         {"0,0,1000,1000[100,400,900,600;400,100,600,900]"},
         1e6 - 2 * 800.0 * 200},
        {"plus, loose split",
         GROUPING_MODE::LooseSplitHoles,
         plus,
         {"0,0,1000,1000[100,400,900,600]", "400,100,600,900"},
         1e6},
        {"plus, strict split",
         GROUPING_MODE::StrictSplitHoles,
         plus,
         {"0,0,1000,1000[100,400,900,600]", "400,100,600,900"},
         1e6},
        {"plus, loose merge",
         GROUPING_MODE::LooseMergeHoles,
         plus,
         {"0,0,1000,1000[100,100,900,900]"},
         1e6 - plusHoles},
        {"plus, strict merge",
         GROUPING_MODE::StrictMergeHoles,
         plus,
         {"0,0,1000,1000[100,100,900,900]"},
         1e6 - plusHoles},
        {"plus, merge keeping overlaps",
         GROUPING_MODE::MergeHolesKeepOverlaps,
         plus,
         {"0,0,1000,1000[100,100,900,900]", "400,400,600,600"},
         1e6 - plusHoles + 200.0 * 200},
        {"frame, loose merge drops the island",
         GROUPING_MODE::LooseMergeHoles,
         frame,
         {"0,0,1000,1000[100,100,900,900]"},
         1e6 - 800.0 * 800},
        {"frame, merge keeping overlaps keeps the island", GROUPING_MODE::MergeHolesKeepOverlaps,
         frame,
         SortedTexts({"0,0,1000,1000[100,100,900,900]", "300,300,700,700", "100,100,300,300",
                      "700,100,900,300", "100,700,300,900", "700,700,900,900"}),
         1e6 - 800.0 * 800 + 400.0 * 400 + 4 * 200.0 * 200},
    };
    for (const Case& c : cases) {
        for (const bool quiet : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (quiet ? ", quiet" : ""));
            // The fixture clears these only once per test. Without this, the warning from the loud
            // run would still be there when the quiet run of the same case is checked.
            SetLastWarningNumber(0);
            ClearStatusText();
            GroupListPtr list = BoxGroupList(c.contours);
            GroupPolygons(list, c.mode, quiet);
            EXPECT_EQ(GroupTexts(list.get()), c.groups);
            // The magnitude is compared, so this check says nothing about the sign of the area.
            EXPECT_NEAR(std::abs(PolyGroupListArea(list.get())), c.area, 1e-6);
            const bool merges = c.mode == GROUPING_MODE::LooseMergeHoles ||
                                c.mode == GROUPING_MODE::StrictMergeHoles ||
                                c.mode == GROUPING_MODE::MergeHolesKeepOverlaps;
            // A warning is due only when holes are really merged and the caller did not ask for
            // quiet; the modes that split or keep holes must not raise it.
            EXPECT_EQ(HolesMergedWarned(), merges && !quiet);
        }
    }
}

TEST_F(GroupingWarnings, MergeModesStayQuietWhenNoHolesOverlap) {
    GroupListPtr list =
        BoxGroupList({{0, 0, 1000, 1000}, {100, 100, 400, 900}, {600, 100, 900, 900}});
    // Not quiet, so a warning could appear; the holes are 200 apart, and the merge step finds
    // nothing to report.
    GroupPolygons(list, GROUPING_MODE::MergeHolesKeepOverlaps, false);
    EXPECT_EQ(GroupTexts(list.get()),
              SortedTexts({"0,0,1000,1000[100,100,400,900;600,100,900,900]"}));
    EXPECT_EQ(LastWarningNumber(), 0);
}

TEST_F(GroupingWarnings, CleanAndGroupDropsDuplicatesAndMergesHolesSilently) {
    struct Case {
        const char* name;
        // Builds a fresh list for its case, as cleaning changes the list in place. The lambdas
        // below capture nothing, which is what lets them convert to this plain function pointer.
        GroupListPtr (*make)();
        std::vector<std::string> groups;
    };
    // The first copy is shifted by 20 and 10, about 22 units, and is dropped as a duplicate; a
    // shift of 50 keeps both squares.
    const std::vector<Case> cases = {
        {"copy within 30 units",
         [] {
             return ListOf(GroupListPtr(NewPolyGroup(new lPOLY(SquarePoly(0, 0, 1000)))),
                           WordGroup({20, 10, 1020, 10, 1020, 1010, 20, 1010}));
         },
         {}},
        {"copy 50 units off",
         [] {
             return BoxGroupList({{0, 0, 1000, 1000}, {50, 0, 1050, 1000}});
         },
         SortedTexts({"0,0,1000,1000", "50,0,1050,1000"})},
        {"overlapping holes",
         [] {
             return BoxGroupList({{0, 0, 1000, 1000}, {100, 400, 900, 600}, {400, 100, 600, 900}});
         },
         {"0,0,1000,1000[100,100,900,900]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GroupListPtr list = c.make();
        CleanAndGroupPolygons(list);
        // An empty expectation means that one of the two squares survives, whichever it is: a
        // single group without holes and with the full area of 1000000.
        if (c.groups.empty()) {
            ASSERT_EQ(CountPolyGroups(list.get()), 1);
            EXPECT_EQ(list->polys->next, nullptr);
            EXPECT_NEAR(std::abs(PolyGroupListArea(list.get())), 1e6, 1e-6);
        } else {
            EXPECT_EQ(GroupTexts(list.get()), c.groups);
        }
        // CleanAndGroupPolygons takes no quiet flag, yet must raise no warning even when it merges
        // holes.
        EXPECT_EQ(LastWarningNumber(), 0);
    }
}

// Each allocation fails in turn: the list stays as it was, and the
// sanitizer build reports anything left behind.
TEST(Grouping, FailingAtEachAllocationLeavesTheListAsItWas) {
    struct Case {
        const char* name;
        void (*group)(GroupListPtr&);
        ContourBoxes contours;
        std::vector<std::string> groups;
    };
    // The cases cover splitting, merging with overlaps returned, and cleaning before grouping. In
    // the last, the square shifted by 20 is the copy that stays, and the merged bars become its
    // hole.
    const std::vector<Case> cases = {
        {"split crossing holes, island",
         [](GroupListPtr& list) { GroupPolygons(list, GROUPING_MODE::LooseSplitHoles, true); },
         {{0, 0, 1000, 1000}, {100, 400, 900, 600}, {400, 100, 600, 900}, {450, 450, 550, 550}},
         SortedTexts({"0,0,1000,1000[100,400,900,600]", "400,100,600,900", "450,450,550,550"})},
        {"merge keeping overlaps",
         [](GroupListPtr& list) {
             GroupPolygons(list, GROUPING_MODE::MergeHolesKeepOverlaps, true);
         },
         {{0, 0, 1000, 1000}, {100, 400, 900, 600}, {400, 100, 600, 900}},
         SortedTexts({"0,0,1000,1000[100,100,900,900]", "400,400,600,600"})},
        {"clean and group",
         CleanAndGroupPolygons,
         {{0, 0, 1000, 1000}, {100, 400, 900, 600}, {400, 100, 600, 900}, {20, 0, 1020, 1000}},
         {"20,0,1020,1000[100,100,900,900]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool failed = true;
        // Each round lets one more allocation through before the failure. The loop ends with the
        // first round in which no allocation failed, that is, when the grouping ran to its end
        // undisturbed.
        for (long n = 0; failed; ++n) {
            GroupListPtr list = BoxGroupList(c.contours);
            const std::vector<std::string> before = GroupTexts(list.get());
            bool threw = false;
            // Armed only after the list and its texts are built, so that the failure hits the
            // grouping and not the test's own allocations.
            FailAllocationAfter(n);
            try {
                c.group(list);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            // Must come before GroupTexts, which allocates strings itself. It also tells whether a
            // failure took place, which is what keeps the loop going.
            failed = StopFailingAllocations();
            // After an exception the old grouping must still be there in full. If a failure was
            // absorbed without one, the complete result is required, so a half-grouped list passes
            // in neither case.
            ASSERT_EQ(GroupTexts(list.get()), threw ? before : c.groups) << n;
        }
    }
}

TEST(Grouping, ShowsItsActivityUnlessQuiet) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "shown");
        // The recorded texts persist between rounds; without clearing, the quiet round would see
        // those of the shown one.
        RecordedProgressTexts().clear();
        PROGRESS_REPORTER reporter(RecordProgressText);
        GroupListPtr list = BoxGroupList({{0, 0, 1000, 1000}, {100, 100, 900, 900}});
        GroupPolygons(list, GROUPING_MODE::LooseMergeHoles, quiet);
        EXPECT_EQ(CountPolyGroups(list.get()), 1);
        // The reporter set up here must be the current one again afterwards, with no prefix left
        // on it, whatever the grouping did with progress in between.
        EXPECT_EQ(CurrentProgressReporter(), &reporter);
        EXPECT_TRUE(reporter.prefix.empty());
        // The closing empty text takes the activity off the display again. A quiet run must record
        // nothing at all, not even that empty text.
        const std::vector<std::string> expected =
            quiet ? std::vector<std::string>{} : std::vector<std::string>{"Grouping polygons", ""};
        EXPECT_EQ(RecordedProgressTexts(), expected);
    }
}

} // namespace
} // namespace kv
