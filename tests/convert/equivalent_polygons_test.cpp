/*
 * Tests replacing selected elements by polygons on a small board of pads and a draw. Place builds
 * the board, a snapshot records it, and the conversion's return value, status text and dumped
 * lines are compared with what is expected. Undo, a refused warning and forced failures must each
 * leave the board as it was before.
 */
#include "../board/command_board.hpp"
#include "board/elements/element_properties.hpp"
#include "board/walks/board_walks.hpp"
#include "convert/equivalent_polygons.hpp"

namespace kv {

namespace {

class EquivalentPolygonsTest : public CommandBoardTest {
protected:
    // Layer 2, selected: a D10 pad carrying a property, a D10 draw and a pad
    // of a zero-size aperture; an unselected pad beside them.
    void Place() {
        const std::uint32_t d11 = RoundDCode(11, 0);
        Pad({kSelectedBank, 2, 1}, {0, 0}, d10);
        EL_PROP prop;
        ASSERT_TRUE(prop.Set(Board().properties, "Net", "GND"));
        // The property goes on the current record, so this has to follow the pad directly, before
        // OpenRegion and the next pads.
        ASSERT_TRUE(SetPropOfRecord(Board().currentDbp, prop));
        OpenRegion({kSelectedBank, 2, 1}, kStraight, d10);
        AddStraightElement({{1000, 0}, {2000, 0}});
        Pad({kSelectedBank, 2, 1}, {3000, 0}, d11);
        Pad({kUnselectedBank, 2, 1}, {5000, 0}, d10);
        ComputeActiveLayerRange();
    }
};

TEST_F(EquivalentPolygonsTest, EachElementBecomesItsPolygonWithItsProperties) {
    Place();
    const std::vector<std::string> before = Snapshot();
    // The D10 pad and the draw count; the zero-size pad has no area to convert.
    EXPECT_EQ(ReplaceWithEquivalentPolygons(), 2);
    EXPECT_EQ(platform.StatusText(), "2 elements converted");
    EXPECT_EQ(CountLines("k3 "), 2);
    EXPECT_EQ(CountLines("k1 "), 0);
    EXPECT_EQ(CountLines("p{Net=GND;}"), 1);
    // Two new polygons and two untouched pads, all still on layer 2.
    EXPECT_EQ(CountLines("L2/1"), 4);
    // The zero-size pad and the unselected pad stay as they were.
    EXPECT_EQ(CountLines("k0 D11 3000,0"), 1);
    EXPECT_EQ(CountLines("k0 D10 5000,0"), 1);
    EXPECT_TRUE(UndoLastStep());
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EquivalentPolygonsTest, DecliningTheStepRepeatWarningChangesNothing) {
    Place();
    PushBlockLevel(SR_PTR{2, 2, 100, 100, {}}, 1);
    Pad({kSelectedBank, 3, 1}, {0, 0}, d10);
    PopBlockLevel();
    const std::vector<std::string> before = Snapshot();
    // A refusal is reported as -1, which no count of converted elements can be.
    EXPECT_EQ(ReplaceWithEquivalentPolygons(), -1);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(EquivalentPolygonsTest, FailuresLeaveTheBoardAsItWas) {
    ExpectFailuresLeaveBoard([this] { Place(); },
                             [] { RunGuarded([] { ReplaceWithEquivalentPolygons(); }); });
}

} // namespace

} // namespace kv
