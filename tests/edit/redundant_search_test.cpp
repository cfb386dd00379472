/*
 * Places small groups of elements on an empty board and checks which of them the duplicate search
 * and the covered search select. The table test runs each layout through both searches, rebuilding
 * the board for each run, because a search leaves its finds in the selected bank. The second test
 * varies only the coincidence tolerance on one pair of pads.
 */
#include "../board/command_board.hpp"
#include "board/walks/read_pass.hpp"
#include "board/walks/traversal.hpp"
#include "edit/traces/redundant_search.hpp"

#include <functional>
#include <string>
#include <vector>

namespace kv {

namespace {

class RedundantSearchTest : public CommandBoardTest {
public:
    RedundantSearchTest() : small(d10), big(RoundDCode(30, 300)), hair(RoundDCode(31, 1)) {}

    static std::vector<std::string> Selected() {
        // One entry per selected element, not per region: the second callback runs for each
        // element and reads its region through currentDbp.
        std::vector<std::string> selected;
        VisitRegionsInAllLayers(
            kSelectedBank, [](REGION*) { return true; },
            [&selected] {
                selected.push_back(FormatString("k%d", Board().currentDbp.region->kind));
                return true;
            },
            false);
        std::sort(selected.begin(), selected.end());
        return selected;
    }

    static void Trace(lPOINT a, lPOINT b, std::uint32_t dcode) {
        // The region carries the layer, sub-layer and aperture, so it has to be open before the
        // element is added.
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement({a, b});
    }

    std::uint32_t small;
    std::uint32_t big;
    std::uint32_t hair;
};

TEST_F(RedundantSearchTest, OneOfEachRedundantPairIsSelected) {
    struct Case {
        const char* name;
        std::function<void(RedundantSearchTest&)> place;
        // Expected finds of each search on the same layout. Identical elements count 1 in both,
        // since one of the pair has to stay.
        int duplicates;
        int covered;
    };
    const std::vector<Case> cases{
        {"two identical pads",
         [](RedundantSearchTest& t) {
             Pad({kUnselectedBank, 1, 1}, {0, 0}, t.small);
             Pad({kUnselectedBank, 1, 1}, {0, 0}, t.small);
         },
         1, 1},
        {"small pad under a large one",
         [](RedundantSearchTest& t) {
             Pad({kUnselectedBank, 1, 1}, {0, 0}, t.big);
             Pad({kUnselectedBank, 1, 1}, {50, 0}, t.small);
         },
         0, 1},
        {"small pad under a large one of another sub-layer",
         [](RedundantSearchTest& t) {
             // Both pads are on layer 1, so the layer set admits both; the differing sub-layers, 1
             // and 3, are what keep the count at 0.
             Pad({kUnselectedBank, 1, 1}, {0, 0}, t.big);
             Pad({kUnselectedBank, 1, 3}, {50, 0}, t.small);
         },
         0, 0},
        {"overlapping pads",
         [](RedundantSearchTest& t) {
             Pad({kUnselectedBank, 1, 1}, {0, 0}, t.small);
             Pad({kUnselectedBank, 1, 1}, {60, 0}, t.small);
         },
         0, 0},
        {"trace under a polygon",
         [](RedundantSearchTest& t) {
             Square({kUnselectedBank, 1, 1}, {-500, -500}, 1000);
             Trace({-100, 0}, {100, 0}, t.small);
         },
         0, 1},
        {"two identical polygons and a third elsewhere",
         [](RedundantSearchTest&) {
             Square({kUnselectedBank, 1, 1}, {0, 0}, 100);
             Square({kUnselectedBank, 1, 1}, {0, 0}, 100);
             // Same size but another place, so it must not raise the count to 2.
             Square({kUnselectedBank, 1, 1}, {500, 0}, 100);
         },
         1, 1},
        {"zero-width traces repeated, left to their own test",
         [](RedundantSearchTest& t) {
             Trace({0, 0}, {100, 0}, t.hair);
             Trace({0, 0}, {100, 0}, t.hair);
         },
         1, 1},
    };
    for (const Case& c : cases) {
        for (const bool covered : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (covered ? " (covered)" : " (duplicates)"));
            ClearAllBanks();
            c.place(*this);
            // Selecting moves elements between banks and must neither add nor drop any, so the
            // dump keeps its length.
            const std::size_t before = DumpBoard().size();
            const SET_OF_SMALL_INTS layers([](int layer) { return layer == 1; }, 0);
            const int found =
                covered ? SelectCoveredElements(layers, true) : SelectDuplicateElements(layers, 0);
            const int expected = covered ? c.covered : c.duplicates;
            EXPECT_EQ(found, expected);
            EXPECT_EQ(Selected().size(), static_cast<std::size_t>(expected));
            EXPECT_EQ(DumpBoard().size(), before);
            EXPECT_TRUE(WorkBanksAreEmpty());
        }
    }
}

TEST_F(RedundantSearchTest, DuplicatesWithinTheCoincidenceTolerance) {
    Pad({kUnselectedBank, 1, 1}, {0, 0}, d10);
    Pad({kUnselectedBank, 1, 1}, {0, 20}, d10);
    // The centres are 20 apart: a tolerance of 5 finds nothing and 25 finds one. The smaller value
    // goes first, as its empty result leaves both pads unselected for the second call.
    const SET_OF_SMALL_INTS layers([](int layer) { return layer == 1; }, 0);
    EXPECT_EQ(SelectDuplicateElements(layers, 5), 0);
    EXPECT_EQ(SelectDuplicateElements(layers, 25), 1);
}

} // namespace

} // namespace kv
