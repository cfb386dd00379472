#include "../board/command_board.hpp"
#include "edit/pairwise_overlaps.hpp"

namespace kv {

namespace {

class PairwiseOverlapsTest : public CommandBoardTest {
protected:
    // Layer 1: two selected squares overlapping in 50 x 100, a selected
    // pad over both and an unselected square over both. Layer 2: a selected
    // square that overlaps the first square's place but not its layer.
    void Place() {
        Square({kSelectedBank, 1, 1}, {0, 0}, 100);
        Square({kSelectedBank, 1, 1}, {50, 0}, 100);
        Pad({kSelectedBank, 1, 1}, {60, 50}, d10);
        Square({kUnselectedBank, 1, 1}, {0, 0}, 150);
        Square({kSelectedBank, 2, 1}, {0, 0}, 100);
        ComputeActiveLayerRange();
    }

    static double RegionArea(int bank, int layer) {
        double area = 0;
        for (REGION* region = Board()
                                  .banks[static_cast<std::size_t>(bank)]
                                  .entries[static_cast<std::size_t>(layer)]
                                  .first->chain;
             region != nullptr; region = region->next) {
            if (region->kind != kRegionKind) {
                continue;
            }
            for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                area += PolyGroupListArea(&static_cast<REGION_RECORD*>(r)->group);
            }
        }
        return area;
    }
};

TEST_F(PairwiseOverlapsTest, OverlapsReplaceThePolygonsOfEachLayer) {
    Place();
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(ReplaceWithPairwiseOverlaps(), 1);
    EXPECT_EQ(platform.StatusText(), "3 polygons replaced with 1");
    // Layer 1 keeps its pad and the unselected square; the overlap is selected.
    EXPECT_NEAR(RegionArea(kSelectedBank, 1), 5000, 1e-6);
    EXPECT_NEAR(RegionArea(kUnselectedBank, 1), 150 * 150, 1e-6);
    EXPECT_EQ(CountLines("k0 D10 60,50"), 1);
    // The lone square of layer 2 met nothing on its own layer.
    EXPECT_EQ(CountLines("L2/"), 0);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PairwiseOverlapsTest, DecliningTheQuestionChangesNothing) {
    Place();
    const std::vector<std::string> before = Snapshot();
    platform.boxes.answers.push_back(platform::BoxAnswer::No);
    EXPECT_EQ(ReplaceWithPairwiseOverlaps(), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(HasUndo());
}

TEST_F(PairwiseOverlapsTest, FailuresLeaveTheBoardAsItWas) {
    ExpectFailuresLeaveBoard([this] { Place(); },
                             [] { RunGuarded([] { ReplaceWithPairwiseOverlaps(); }); });
}

} // namespace

} // namespace kv
