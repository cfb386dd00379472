/*
 * Tests IntersectLayers, which replaces the elements of the first layer with polygons of the area
 * it shares with the second, as one undo step. Place sets up pads in layer 4 and a square in layer
 * 5; the tests then look at the status text, the dump lines and the polygon area, and compare
 * snapshots around undo, refusals and failures.
 */
#include "../board/command_board.hpp"
#include "edit/intersect_layers.hpp"

namespace kv {

namespace {

class IntersectLayersTest : public CommandBoardTest {
protected:
    // Layer 4: twelve D10 pads in a row, 1000 apart, on y = 0 (two of them
    // selected). Layer 5: a square over the first three pads (or far away).
    // Layer 6: empty.
    void Place(bool overlapping) {
        for (std::int32_t i = 0; i < 12; ++i) {
            Pad({i < 2 ? kSelectedBank : kUnselectedBank, 4, 1}, {i * 1000, 0}, d10);
        }
        // The near square spans -100 to 2100 on both axes, so the pads of radius 50 at 0, 1000 and
        // 2000 lie wholly inside and the one at 3000 outside.
        Square({kUnselectedBank, 5, 1}, overlapping ? lPOINT{-100, -100} : lPOINT{0, 50000}, 2200);
        ComputeActiveLayerRange();
    }

    static double LayerPolygonArea(int layer) {
        double area = 0;
        for (std::uint32_t bank = kUnselectedBank; bank <= kSelectedBank; ++bank) {
            const LAYER_ENTRY& entry = Board().banks[bank].entries[static_cast<std::size_t>(layer)];
            for (SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
                for (REGION* region = s->chain; region != nullptr; region = region->next) {
                    for (ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                        // Anything that is not a polygon adds a huge area, so a single pad left
                        // behind makes the area check fail.
                        area += region->kind == kRegionKind
                                    ? PolyGroupListArea(&static_cast<REGION_RECORD*>(r)->group)
                                    : 1e12;
                    }
                }
            }
        }
        return area;
    }
};

TEST_F(IntersectLayersTest, LayerAGetsTheCommonAreaInOneUndoStep) {
    struct Case {
        bool overlapping;
        const char* status;
        int polygons;
    };
    const Case cases[] = {
        {true, "12 elements replaced with 3 polygons in layer 4", 3},
        {false, "12 elements replaced with no polygons in layer 4", 0},
    };
    for (const Case& c : cases) {
        // Both cases share one fixture, so the board and the undo list are emptied first.
        ClearAllBanks();
        ClearUndo();
        Place(c.overlapping);
        const std::vector<std::string> before = Snapshot();
        EXPECT_TRUE(IntersectLayers(4, 5));
        EXPECT_EQ(platform.StatusText(), c.status);
        // The square of layer 5 is a polygon as well and stays, hence the one extra.
        EXPECT_EQ(CountLines("k3 "), c.polygons + 1);
        EXPECT_EQ(CountLines("k0 "), 0);
        // Three whole pads of diameter 100 lie inside the square.
        const double pads = c.overlapping ? 3 * 3.14159265 * 50 * 50 : 0;
        // Three pads give about 23562 square units; 1 percent covers circles turned into polygons,
        // and 1e-9 leaves some tolerance when the expected area is 0.
        EXPECT_NEAR(LayerPolygonArea(4), pads, pads * 0.01 + 1e-9);
        EXPECT_TRUE(UndoLastStep());
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(IntersectLayersTest, RefusalsChangeNothing) {
    Place(true);
    const std::vector<std::string> before = Snapshot();
    struct Case {
        int a;
        int b;
        bool automation;
        const char* box;
    };
    const Case cases[] = {
        {4, 4, false, "Layer numbers to intersect must be distinct"},
        {4, 6, false, "There is no data to intersect"},
        {6, 4, false, "There is no data to intersect"},
        {4, 256, true, "Invalid layer number: 256"},
        {0, 4, true, "Invalid layer number: 0"},
    };
    for (const Case& c : cases) {
        const bool done =
            c.automation ? AutomationIntersectLayers(c.a, c.b) : IntersectLayers(c.a, c.b);
        EXPECT_FALSE(done) << c.a << "," << c.b;
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_NE(platform.BoxTexts().back().find(c.box), std::string::npos)
            << platform.BoxTexts().back();
        EXPECT_EQ(Snapshot(), before);
        // A refusal must not leave an empty undo step behind.
        EXPECT_FALSE(HasUndo());
    }
}

TEST_F(IntersectLayersTest, ANegativeLayerTakesPartWithItsPositiveArea) {
    Place(true);
    // The grown box runs from -1100 to 3100, so the pad at 3000, spanning 2950 to 3050, is inside
    // it, while the pad at 4000 is out.
    SetLayerFlags(5, kLayerNegative, 0);
    EXPECT_TRUE(IntersectLayers(4, 5));
    // The negative layer covers its square's box grown by 1000 less the
    // square: of the pads, only the one at 3000 lies there.
    EXPECT_EQ(CountLines("L4/"), 1);
}

TEST_F(IntersectLayersTest, FailuresLeaveTheBoardAsItWas) {
    ExpectFailuresLeaveBoard([this] { Place(true); },
                             [] { RunGuarded([] { IntersectLayers(4, 5); }); });
}

} // namespace

} // namespace kv
