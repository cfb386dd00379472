/*
 * Sorts drill holes by nearest neighbour or in serpentine bands, and checks the order, the path
 * length, the messages and the recorded macro statement. Some tests feed points through Sorted,
 * which looks at the computed order of one group alone. The others run the commands on layers of
 * the job and then read the flashes back from their groups, to see whether the new order was
 * linked in. Message boxes, status text and macro statements are collected by the fixture, so a
 * test that runs two commands clears the boxes in between.
 */
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_quadtrees.hpp"
#include "board/store/board_database.hpp"
#include "board/store/markers.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "platform/message_boxes.hpp"
#include "rout/drill_order.hpp"
#include "rout/rout_view_services.hpp"
#include "rout_fixture.hpp"

#include <array>
#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

class DrillOrderTest : public RoutTest {
protected:
    REGION* Holes(std::int32_t layer, std::int32_t sublayer, std::int32_t tool,
                  const std::vector<lPOINT>& points) {
        // The true asks for a drill D-code. A group made with false, like the pads in a later
        // test, is not taken for holes.
        REGION* group = Group(layer, sublayer, kFlash, DCode(tool, true));
        AddFlashes(group, points);
        return group;
    }
    static SET_OF_SMALL_INTS Layers(std::initializer_list<int> layers) {
        SET_OF_SMALL_INTS set;
        for (const int layer : layers) {
            set.Set(layer, true);
        }
        return set;
    }
    // Each call adds a new group on layer 9, but only that group is passed to the sort, so several
    // calls in one test do not mix their holes.
    std::vector<lPOINT> Sorted(const std::vector<lPOINT>& points, int method) {
        REGION* group = Holes(9, 1, 30, points);
        std::vector<lPOINT> order;
        for (const DBP& hole : SortedDrillHoles(*group, method)) {
            // The cast holds because the group was filled with flashes only.
            order.push_back(static_cast<FLASH_RECORD*>(hole.element)->point);
        }
        return order;
    }
};

// The walk starts from a corner of the holes' box, not from a hole. In the first case that corner
// is 0,90, so 0,100 at a distance of 10 comes before 90,90 at 90.
TEST_F(DrillOrderTest, ProximityTiesGoAboveThenRight) {
    // From C, the remaining holes lie 10 away on both sides.
    EXPECT_EQ(Sorted({{90, 90}, {90, 110}, {0, 100}, {90, 100}}, kOrderNearestFromLowerLeft),
              (std::vector<lPOINT>{{0, 100}, {90, 100}, {90, 110}, {90, 90}}));
    // From 100,90 the holes at 110,90 and 90,90 are both 10 away, and the right one goes first.
    EXPECT_EQ(Sorted({{90, 90}, {110, 90}, {100, 0}, {100, 90}}, kOrderNearestFromLowerLeft),
              (std::vector<lPOINT>{{100, 0}, {100, 90}, {110, 90}, {90, 90}}));
    // From the upper-left corner of the box.
    EXPECT_EQ(Sorted({{0, 0}, {50, 0}, {0, 40}}, kOrderNearestFromUpperLeft),
              (std::vector<lPOINT>{{0, 40}, {0, 0}, {50, 0}}));
}

TEST_F(DrillOrderTest, ProximityEqualsABruteForceNearestNeighbourOrder) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<std::int32_t> coord(0, 100000);
    std::vector<lPOINT> holes(300);
    for (lPOINT& p : holes) {
        p = {coord(rng), coord(rng)};
    }
    lRECT box = kEmptyRect;
    for (const lPOINT p : holes) {
        box.IncludePoint(p.x, p.y);
    }
    std::vector<lPOINT> expected;
    std::vector<lPOINT> left = holes;
    // The reference walk must begin at the box's lower-left corner as the sort does, or the two
    // could already differ at the first hole.
    lPOINT current{box.minx, box.miny};
    while (!left.empty()) {
        std::size_t best = 0;
        std::set<std::uint32_t> distances;
        for (std::size_t i = 0; i < left.size(); ++i) {
            if (current.DistanceTo(left[i].x, left[i].y) <
                current.DistanceTo(left[best].x, left[best].y)) {
                best = i;
            }
        }
        const std::uint32_t nearest = current.DistanceTo(left[best].x, left[best].y);
        // With two equally near holes the order would hang on the tie rule, which this plain
        // search does not copy. Two holes on the same point would tie as well, so the assertion
        // also rules out duplicates.
        for (std::size_t i = 0; i < left.size(); ++i) {
            ASSERT_TRUE(i == best || current.DistanceTo(left[i].x, left[i].y) != nearest)
                << "a tie: pick another seed";
        }
        current = left[best];
        expected.push_back(current);
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(best));
    }
    EXPECT_EQ(Sorted(holes, kOrderNearestFromLowerLeft), expected);
}

TEST_F(DrillOrderTest, SerpentineXFirstRunsBandsOfTwoOnAHundredByTwenty) {
    std::vector<lPOINT> holes;
    for (std::int32_t i = 0; i < 100; ++i) {
        // 37 and 101 have no common factor, so the 100 x values all differ. The hole added below
        // repeats x 100, but at y 20 against y 9, which is another band. The strict comparison of
        // x further down therefore never meets equal values.
        holes.push_back({(i * 37) % 101, i % 21});
    }
    holes.push_back({100, 20});
    // Dropping 0,0 brings the count back to 100, so the square root in the band height is exactly
    // 10.
    holes.erase(holes.begin());
    // round(0.8 x 20 / sqrt(100)) = 2: bands y 0-1, 2-3, ..., 20.
    const std::vector<lPOINT> order = Sorted(holes, kOrderRows);
    ASSERT_EQ(order.size(), holes.size());
    for (std::size_t i = 1; i < order.size(); ++i) {
        // Dividing by 2 gives the band because the lowest hole is at y 0; i = 21 is one of those.
        const int band = order[i].y / 2;
        const int previous = order[i - 1].y / 2;
        ASSERT_GE(band, previous);
        if (band == previous) {
            // Even bands run left to right and odd ones right to left, so x rises exactly when the
            // band number is even.
            EXPECT_EQ(order[i].x > order[i - 1].x, band % 2 == 0) << i;
        }
    }
}

TEST_F(DrillOrderTest, EqualRunCoordinatesGoUpAcrossInBothDirections) {
    // Bands of 3 (0.8 x 9 / sqrt(8)), x = 5 twice in each.
    const std::vector<lPOINT> rows{{5, 2}, {0, 0}, {5, 0}, {9, 2}, {5, 9}, {0, 7}, {5, 7}, {9, 9}};
    // The first run takes y 0 to 2 from left to right, the second y 7 to 9 from right to left. At
    // x 5 the lower y still comes first in both: 0 before 2, then 7 before 9.
    EXPECT_EQ(
        Sorted(rows, kOrderRows),
        (std::vector<lPOINT>{{0, 0}, {5, 0}, {5, 2}, {9, 2}, {9, 9}, {5, 7}, {5, 9}, {0, 7}}));
    // Swapping x and y turns the row case into the column case, so the expected order below is the
    // one above with its coordinates swapped.
    std::vector<lPOINT> columns;
    for (const lPOINT p : rows) {
        columns.push_back({p.y, p.x});
    }
    EXPECT_EQ(
        Sorted(columns, kOrderColumns),
        (std::vector<lPOINT>{{0, 0}, {0, 5}, {2, 5}, {2, 9}, {9, 9}, {7, 5}, {9, 5}, {7, 0}}));
    // Automatic: the box is wider than high, so rows.
    EXPECT_EQ(Sorted(rows, kOrderStripsBySide), Sorted(rows, kOrderRows));
}

// The old path is 9000 + 8000 + 7000 = 24000 and the new one 9000, which is 62.5% shorter and
// shown as 63%.
TEST_F(DrillOrderTest, ASortReportsTheShorterPathClearsUndoAndRecordsItsStatement) {
    REGION* group = Holes(1, 1, 20, {{0, 0}, {9000, 0}, {1000, 0}, {8000, 0}});
    // An undo step is put in place first, since the later check that the sort leaves none would
    // otherwise prove nothing.
    SetUndoStepOpen(true);
    RecordUndoRegion(group, 1);
    SetUndoStepOpen(false);
    ASSERT_TRUE(HasUndo());
    const DRILL_SORT_RESULT result =
        SortDrillHolesInLayers(job(), Layers({1}), kOrderNearestFromLowerLeft, true);
    EXPECT_TRUE(result.relinked);
    EXPECT_FALSE(HasUndo());
    EXPECT_EQ(FlashPoints(*group), (std::vector<lPOINT>{{0, 0}, {1000, 0}, {8000, 0}, {9000, 0}}));
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{"New path is 63% shorter.\nPath length = 0.009 mm"});
    EXPECT_EQ(StatusText(), "Path length = 0.009");
    EXPECT_NE(Board().dataChanged, 0);
    ASSERT_EQ(macros.statements.size(), 1U);
    EXPECT_EQ(macros.statements[0].code, kMacroSortDrillHoles);
    EXPECT_EQ(macros.statements[0].arguments,
              (MacroArguments{MacroLayerSet{Layers({1})}, 0, true}));
}

// The scrambled group on layer 1 is not in the set, so no length is measured and no box appears,
// yet the call still leaves its macro statement.
TEST_F(DrillOrderTest, AnEmptyLayerSetOnlyRecordsTheStatement) {
    Holes(1, 1, 20, {{0, 0}, {9000, 0}, {1000, 0}});
    const DRILL_SORT_RESULT result = SortDrillHolesInLayers(job(), {}, kOrderRows, false);
    EXPECT_EQ(result.before, 0);
    ASSERT_EQ(macros.statements.size(), 1U);
    EXPECT_EQ(macros.statements[0].arguments,
              (MacroArguments{MacroLayerSet{}, static_cast<std::int32_t>(kOrderRows), false}));
    EXPECT_TRUE(Boxes().empty());
}

// A group of one hole has no order to change, and the pads have a D-code that is not a drill. With
// both on the layer the sort still finds nothing to do.
TEST_F(DrillOrderTest, OneHoleGroupsAndFlashesOfOtherDCodesAreNoDrillHoles) {
    REGION* single = Holes(1, 1, 20, {{5000, 5000}});
    REGION* pads = Group(1, 1, kFlash, DCode(10, false));
    AddFlashes(pads, {{0, 0}, {9000, 0}, {1000, 0}});
    SortDrillHolesInLayers(job(), Layers({1}), kOrderNearestFromLowerLeft, false);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"Could not find any drill holes"});
    EXPECT_EQ(FlashPoints(*single), (std::vector<lPOINT>{{5000, 5000}}));
    EXPECT_EQ(FlashPoints(*pads), (std::vector<lPOINT>{{0, 0}, {9000, 0}, {1000, 0}}));
    platform.boxes.shown.clear();
    EXPECT_EQ(ShowDrillPath(job(), Layers({1})), 0);
    EXPECT_EQ(StatusText(), "No holes found");
}

TEST_F(DrillOrderTest, ThePathIsShownAsLineStepsInTheMarkersNavigator) {
    class RecordingNavigator : public RoutViewServices {
    public:
        void ShowDrillPathNavigator() override { ++shown; }
        int shown = 0;
    } navigator;
    SetRoutViewServices(&navigator);
    // An older marker is put in the list to show that the path replaces the contents: three line
    // steps are left and the marker at 7,7 is gone.
    Markers().items = {MakeErrorMarker(1, {7, 7})};
    Holes(2, 1, 20, {{0, 0}, {3000, 0}, {3000, 4000}});
    Holes(4, 1, 30, {{10, 10}, {20, 10}});
    // 3000 + 4000 on layer 2 and 10 on layer 4. The move from the last hole of one layer to the
    // first of the next is neither counted nor shown as a step.
    EXPECT_EQ(ShowDrillPath(job(), Layers({2, 4})), 7010);
    // The navigator is a local object, so the global pointer is taken back as soon as the command
    // has run.
    SetRoutViewServices(nullptr);
    EXPECT_EQ(navigator.shown, 1);
    struct Step {
        std::int32_t layer;
        std::array<double, 4> box;
    };
    const Step expected[] = {
        {2, {0, 0, 3000, 0}}, {2, {3000, 0, 3000, 4000}}, {4, {10, 10, 20, 10}}};
    ASSERT_EQ(Markers().items.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(Markers().items[i].kind, kMarkerLine);
        EXPECT_EQ(Markers().items[i].layer, expected[i].layer);
        EXPECT_EQ(Markers().items[i].box, expected[i].box);
    }
}

// The old paths are 102005 and 3000, the new ones 200010 and 2000, so the total grows from 105005
// to 202010, or by 92%.
TEST_F(DrillOrderTest, ALongerResultAnsweredNoKeepsEveryGroupsOldOrder) {
    // The rows put the far hole between the two near ones.
    const std::vector<lPOINT> far{{0, 2000}, {0, 0}, {100000, 1000}};
    const std::vector<lPOINT> line{{0, 0}, {2000, 0}, {1000, 0}};
    for (const auto answer : {kv::platform::BoxAnswer::No, kv::platform::BoxAnswer::Yes}) {
        // The second pass needs the layer empty, or the groups of the first would be sorted and
        // measured too.
        ClearLayerEntry(BankLayerEntry(kUnselectedBank, 1));
        platform.boxes.shown.clear();
        REGION* a = Holes(1, 1, 20, far);
        REGION* b = Holes(1, 1, 21, line);
        Answer({answer});
        const DRILL_SORT_RESULT result =
            SortDrillHolesInLayers(job(), Layers({1}), kOrderRows, false);
        ASSERT_EQ(Boxes().size(), 1U);
        EXPECT_EQ(Boxes()[0].rfind("---WARNING---\nResulting path is 92% longer", 0), 0U)
            << Boxes()[0];
        EXPECT_GT(result.after, result.before);
        const bool kept = answer == kv::platform::BoxAnswer::Yes;
        EXPECT_EQ(result.relinked, kept);
        EXPECT_EQ(FlashPoints(*a),
                  kept ? (std::vector<lPOINT>{{0, 0}, {100000, 1000}, {0, 2000}}) : far);
        // This group became shorter by itself, 2000 instead of 3000, but the question is about the
        // total, so the answer No puts its old order back as well.
        EXPECT_EQ(FlashPoints(*b),
                  kept ? (std::vector<lPOINT>{{0, 0}, {1000, 0}, {2000, 0}}) : line);
    }
}

TEST_F(DrillOrderTest, SublayersStayGroupsAndSplitRegionsOfOneSublayerMerge) {
    REGION* lower = Holes(1, 1, 20, {{2000, 0}, {0, 0}});
    Holes(1, 3, 20, {{3000, 0}});
    // Made last, this region heads the sublayer's chain and is the one that survives the merge.
    // The hole at 3000 comes to it from the other region, whose pointer is not kept.
    REGION* upper = Holes(1, 3, 20, {{5000, 0}, {4000, 0}});
    SortDrillHolesInLayers(job(), Layers({1}), kOrderNearestFromLowerLeft, false);
    EXPECT_EQ(FlashPoints(*lower), (std::vector<lPOINT>{{0, 0}, {2000, 0}}));
    EXPECT_EQ(FlashPoints(*upper), (std::vector<lPOINT>{{3000, 0}, {4000, 0}, {5000, 0}}));
    // Sublayer 1 comes first and 3 next to it, with no entry for the unused 2.
    const SUBLAYER* three = BankLayerEntry(kUnselectedBank, 1).first->next;
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->chain, upper);
    EXPECT_EQ(upper->next, nullptr);
}

TEST_F(DrillOrderTest, ScriptMethodsCheckTheirArguments) {
    const std::vector<lPOINT> scrambled{{0, 0}, {2000, 0}, {1000, 0}};
    REGION* group = Holes(2, 1, 20, scrambled);
    // Method 4 is not reachable from scripts.
    EXPECT_FALSE(SortDrillHolesFromScript(job(), "2", kOrderNearestFromUpperLeft, 0));
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);
    EXPECT_EQ(FlashPoints(*group), scrambled);
    EXPECT_TRUE(macros.statements.empty());
    // 2000 out and 1000 back make 3000, so the refused call above has not changed the order
    // either.
    EXPECT_DOUBLE_EQ(DrillPathLengthInLayer(job(), 2), 3000 / UnitsPerDisplayUnit());

    EXPECT_TRUE(SortDrillHolesFromScript(job(), "1-3", kOrderRows, 0));
    EXPECT_EQ(FlashPoints(*group), (std::vector<lPOINT>{{0, 0}, {1000, 0}, {2000, 0}}));
    ASSERT_EQ(macros.statements.size(), 1U);
    // The statement holds the layers as asked for, 1 to 3, although only layer 2 has holes.
    EXPECT_EQ(macros.statements[0].arguments,
              (MacroArguments{MacroLayerSet{Layers({1, 2, 3})}, 2, false}));
    EXPECT_DOUBLE_EQ(DrillPathLengthInLayer(job(), 2), 2000 / UnitsPerDisplayUnit());
    EXPECT_EQ(DrillPathLengthInLayer(job(), 0), 0);
    EXPECT_EQ(DrillPathLengthInLayer(job(), 256), 0);
}

} // namespace

} // namespace kv
