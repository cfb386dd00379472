/*
 * Tests cutting board elements at a window and along a line. Each test places draws, flashes, arcs
 * or regions on layer 1 of the unselected bank, runs one cut, then reads the banks back as sorted
 * text plus region count and area. Elements on the acted side end up in the selected bank and the
 * rest stay unselected, so comparing the two banks shows both where the cut fell and which side
 * each piece went to. For windows that side comes from the global area sense: 1 acts on the
 * inside, 0 on the outside. It outlives a test, so the fixture puts it back to 1.
 */
#include "../board/board_dump.hpp"
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/outlines/area_filter.hpp"
#include "board/walks/board_walks.hpp"
#include "edit/clip/element_clipping.hpp"
#include "foundation/numbers/units.hpp"
#include "geometry/records/poly_group.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

// What layer 1 of a board bank holds: draws, flashes and arcs as text,
// sorted, and the regions' count and summed area.
struct BankContents {
    std::vector<std::string> lines;
    int regions = 0;
    double area = 0;
};

// Walks sublayers, then each sublayer's chain of regions, then each region's records. The region's
// kind decides what its records are cast to, so each cast must stay in the branch for its own
// kind; records of other kinds are skipped.
BankContents Contents(std::uint32_t bank) {
    BankContents contents;
    const LAYER_ENTRY& entry = Board().banks[bank].entries[1];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            for (const ELEMENT_RECORD* r = region->records; r != nullptr; r = r->next) {
                if (region->kind == kFlash) {
                    const lPOINT p = static_cast<const FLASH_RECORD*>(r)->point;
                    contents.lines.push_back(FormatString("flash %d,%d", p.x, p.y));
                } else if (region->kind == kStraight) {
                    const END_PTS& e = static_cast<const STRAIGHT_RECORD*>(r)->segment;
                    contents.lines.push_back(
                        FormatString("draw %d,%d %d,%d", e.start.x, e.start.y, e.end.x, e.end.y));
                } else if (region->kind == kArc) {
                    const lARC& a = static_cast<const ARC_RECORD*>(r)->arc;
                    // Only a mask with every full circle bit set counts as a circle. The text
                    // carries no coordinates for arcs, so tests can compare their number but not
                    // their ends.
                    const bool full = (a.mask & kFullCircleMask) == kFullCircleMask;
                    contents.lines.push_back(full ? "circle" : "arc");
                } else if (region->kind == kRegionKind) {
                    ++contents.regions;
                    contents.area +=
                        PolyGroupListArea(&static_cast<const REGION_RECORD*>(r)->group);
                }
            }
        }
    }
    // Sorting makes the result independent of store order. The order is that of text, not numbers:
    // "draw -50,50" comes before "draw 101,50", and draws come before flashes. Expected lists must
    // be written in that order.
    std::sort(contents.lines.begin(), contents.lines.end());
    return contents;
}

using Lines = std::vector<std::string>;

class ElementClippingTest : public CommandBoardTest {
protected:
    // Apertures whose half size, rounded up, is 1 and 10.
    ElementClippingTest() : hair(RoundDCode(20, 2)), round20(RoundDCode(21, 20)) {
        ComputeActiveLayerRange();
    }
    // The area sense is global state, so a side left at 0 would carry over into later tests, some
    // of which rely on it without setting it.
    ~ElementClippingTest() override { SetAreaSense(1); }

    static void Trace(lPOINT a, lPOINT b, std::uint32_t dcode) {
        // The element added next names no region of its own, so the region has to be opened first.
        OpenRegion({kUnselectedBank, 1, 1}, kStraight, dcode);
        AddStraightElement({a, b});
    }
    // Takes corners as a flat list of x, y pairs; the first corner isn't repeated at the end.
    static void Polygon(std::vector<std::int32_t> words) {
        OpenRegion({kUnselectedBank, 1, 1}, kRegionKind, 0);
        AddRegionElement(NewPolygonGroup(std::move(words)));
    }

    std::uint32_t hair;
    std::uint32_t round20;
};

TEST_F(ElementClippingTest, ADrawAcrossTheWindowIsCutAndSortedBySide) {
    // The window grows by the aperture's half size for the inside and
    // shrinks by it for the outside.
    struct Case {
        std::uint8_t side;
        Lines selected;
        Lines unselected;
    };
    const std::vector<Case> cases{
        {1, {"draw -1,50 101,50"}, {"draw -50,50 -1,50", "draw 101,50 150,50"}},
        {0, {"draw -50,50 1,50", "draw 99,50 150,50"}, {"draw 1,50 99,50"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // Without this, pieces from the previous case would show up in the expected lists.
        ClearAllBanks();
        Trace({-50, 50}, {150, 50}, hair);
        SetAreaSense(c.side);
        // The window's corners are given in reverse, so this also checks that their order doesn't
        // matter. With half size 1 the cuts fall at -1 and 101 for the inside, and at 1 and 99 for
        // the outside.
        EXPECT_GT(ClipElementsAtWindow({.window = {100, 100, 0, 0}}), 0);
        EXPECT_EQ(Contents(kSelectedBank).lines, c.selected);
        EXPECT_EQ(Contents(kUnselectedBank).lines, c.unselected);
        EXPECT_EQ(AreaSense(), c.side);
    }
}

TEST_F(ElementClippingTest, PadReplacementDeletesTheInsideAndRestoresTheSide) {
    const DisplayUnitsScope units(kUnitsMm, 1000);
    // Rounded to whole units, so that the window, the draw and the expected results are all exact
    // multiples of the same number.
    const auto mil = static_cast<std::int32_t>(std::lround(UnitsPerMil()));
    const lRECT window{0, 0, 10 * mil, 5 * mil};
    const std::int32_t y = 2 * mil;
    Trace({-4 * mil, y}, {14 * mil, y}, hair);
    // Side 0 differs from the fixture's resting value of 1, so the check after the run can tell a
    // restored side from a reset one.
    SetAreaSense(0);
    EXPECT_GT(ClipElementsAtWindow({.window = window, .replaceWithPad = true}), 0);
    EXPECT_EQ(AreaSense(), 0) << "the user's side comes back";
    EXPECT_TRUE(Contents(kSelectedBank).lines.empty());
    // The remaining draws end one unit within the window, at 1 and 10 * mil - 1, so they reach
    // into the pad that takes its place. The pad is flashed at the window's centre and has the
    // window's full size, 10 by 5 mil.
    EXPECT_EQ(Contents(kUnselectedBank).lines,
              (Lines{FormatString("draw %d,%d 1,%d", -4 * mil, y, y),
                     FormatString("draw %d,%d %d,%d", 10 * mil - 1, y, 14 * mil, y),
                     FormatString("flash %d,%d", 5 * mil, 5 * mil / 2)}));
    const DC_SHAPE* pad = nullptr;
    ForEachRegionFunctor(Board().banks[kUnselectedBank].entries[1], [&](REGION* region) {
        if (region->kind == kFlash) {
            pad = &BoardDCodes().Record(region->dcode).shape;
        }
    });
    // Stops the test here if no flash was found, since the checks below read through the pointer.
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->kind, kShapeRect);
    EXPECT_EQ(pad->x, 10 * mil);
    EXPECT_EQ(pad->y, 5 * mil);
}

TEST_F(ElementClippingTest, FlashesCountInsideOnlyWithTheirWholeAperture) {
    // Diameter 20: 5 inside the border is outside for the outside side, 5
    // outside the border inside for the inside side.
    struct Case {
        std::uint8_t side;
        lPOINT at;
        bool selected;
    };
    // With half size 10, side 0 shrinks the window to 10..90, so x = 5 is outside and x = 50 is
    // not. Side 1 grows it to -10..110, so x = -5 is inside and x = -15 is not.
    const std::vector<Case> cases{
        {0, {5, 50}, true},
        {0, {50, 50}, false},
        {1, {-5, 50}, true},
        {1, {-15, 50}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.side << " " << c.at.x);
        ClearAllBanks();
        Pad({kUnselectedBank, 1, 1}, c.at, round20);
        SetAreaSense(c.side);
        ClipElementsAtWindow({.window = {0, 0, 100, 100}});
        // A flash is never split: it is found whole in exactly one of the two banks.
        EXPECT_EQ(Contents(kSelectedBank).lines.size(), c.selected ? 1u : 0u);
        EXPECT_EQ(Contents(kUnselectedBank).lines.size(), c.selected ? 0u : 1u);
    }
}

TEST_F(ElementClippingTest, AFullCircleAcrossTwoSidesGivesFourArcs) {
    OpenRegion({kUnselectedBank, 1, 1}, kArc, hair);
    AddArcElement(lARC::SetCircle({0, 0}, 50));
    // The window is far taller than the circle of radius 50, so only its left and right sides
    // cross it, twice each. The top and bottom arcs lie inside, the left and right ones outside.
    ClipElementsAtWindow({.window = {-30, -1000, 30, 1000}});
    EXPECT_EQ(Contents(kSelectedBank).lines, (Lines{"arc", "arc"}));
    EXPECT_EQ(Contents(kUnselectedBank).lines, (Lines{"arc", "arc"}));
}

TEST_F(ElementClippingTest, RegionsAreClippedOnlyWhenAsked) {
    for (const bool clipRegions : {false, true}) {
        SCOPED_TRACE(clipRegions);
        ClearAllBanks();
        Polygon({50, 50, 150, 50, 150, 150, 50, 150});
        ClipElementsAtWindow({.window = {0, 0, 100, 100}, .clipRegions = clipRegions});
        const BankContents selected = Contents(kSelectedBank);
        const BankContents unselected = Contents(kUnselectedBank);
        EXPECT_EQ(selected.regions, clipRegions ? 1 : 0);
        // The square 50..150 overlaps the window in 50 by 50, which is 2500, leaving 7500 of its
        // 10000. The exact figure shows that regions are cut at the window itself, not at one
        // moved by an aperture. It also needs side 1 in force, which this test doesn't set.
        EXPECT_DOUBLE_EQ(selected.area, clipRegions ? 2500 : 0);
        EXPECT_EQ(unselected.regions, 1);
        EXPECT_DOUBLE_EQ(unselected.area, clipRegions ? 7500 : 10000);
    }
}

TEST_F(ElementClippingTest, ALineCutsDrawsAndRegionsThatItCrosses) {
    struct Case {
        std::string name;
        END_PTS line;
        Lines selected;
        Lines unselected;
        int selectedRegions;
        int unselectedRegions;
    };
    // A draw from (0, 0) to (100, 0) and a square region over (0, 200) to
    // (100, 300).
    const std::vector<Case> cases{
        {"through the draw", {{50, -10}, {50, 10}}, {"draw 50,0 100,0"}, {"draw 0,0 50,0"}, 0, 1},
        {"through the draw's end", {{100, -10}, {100, 10}}, {}, {"draw 0,0 100,0"}, 0, 1},
        {"through the region", {{50, 150}, {50, 350}}, {}, {"draw 0,0 100,0"}, 1, 1},
        {"ending in the region", {{50, 150}, {50, 250}}, {}, {"draw 0,0 100,0"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearAllBanks();
        Trace({0, 0}, {100, 0}, hair);
        Polygon({0, 200, 100, 200, 100, 300, 0, 300});
        // The cut is limited to the segment given: the first line would meet the region if
        // extended, yet leaves it whole. It falls exactly on the line, with no allowance for the
        // aperture. A line through a draw's end or one stopping within the region cuts nothing.
        CutElementsAlongLine(c.line);
        const BankContents selected = Contents(kSelectedBank);
        const BankContents unselected = Contents(kUnselectedBank);
        EXPECT_EQ(selected.lines, c.selected);
        EXPECT_EQ(unselected.lines, c.unselected);
        EXPECT_EQ(selected.regions, c.selectedRegions);
        EXPECT_EQ(unselected.regions, c.unselectedRegions);
        // Holds for every case, cut or not: no part of the region may be lost or doubled.
        EXPECT_DOUBLE_EQ(selected.area + unselected.area, 10000);
    }
}

TEST_F(ElementClippingTest, EveryPieceOfALineCutThroughAUShapeSurvives) {
    // Both arms cut: one piece below the line, two above.
    Polygon({0, 0, 300, 0, 300, 300, 200, 300, 200, 100, 100, 100, 100, 300, 0, 300});
    CutElementsAlongLine({{-50, 200}, {350, 200}});
    const BankContents selected = Contents(kSelectedBank);
    const BankContents unselected = Contents(kUnselectedBank);
    // Only the total is fixed, along with both banks being non-empty, so the test doesn't depend
    // on which side of the line gets selected. The area is 300 x 300 less the 100 x 200 notch,
    // 70000.
    EXPECT_EQ(selected.regions + unselected.regions, 3);
    EXPECT_NEAR(selected.area + unselected.area, 70000, 1);
    EXPECT_NE(selected.regions, 0);
    EXPECT_NE(unselected.regions, 0);
}

// Elements wholly on the acted side move into the selection whole; one undo
// puts them back with the pieces of the cut ones.
TEST_F(ElementClippingTest, OneUndoGivesBackTheWholeElementsTheClipMoved) {
    Pad({kUnselectedBank, 1, 1}, {50, 50}, round20);
    Trace({20, 20}, {80, 20}, hair);
    Trace({-50, 50}, {150, 50}, hair);
    Pad({kUnselectedBank, 1, 1}, {500, 500}, round20);
    const std::vector<std::string> before = DumpBoard();
    SetAreaSense(1);
    // The three are the flash at the centre, the draw wholly inside and the draw that crosses the
    // window; the pad at (500, 500) is left alone.
    EXPECT_EQ(ClipElementsAtWindow({.window = {0, 0, 100, 100}}), 3);
    EXPECT_EQ(Contents(kSelectedBank).lines,
              (Lines{"draw -1,50 101,50", "draw 20,20 80,20", "flash 50,50"}));
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(DumpBoard(), before);
}

TEST_F(ElementClippingTest, AFailedRunLeavesTheBoardAndTheSide) {
    const auto setup = [this] {
        Trace({-50, 50}, {150, 50}, hair);
        Polygon({50, 50, 150, 50, 150, 150, 50, 150});
        SetAreaSense(0);
    };
    // The setup gives the window both a draw and a region to cut, and all options are on, so a
    // failure can strike during clipping or pad replacement. Side 0 must be back even then.
    ExpectFailuresLeaveBoard(
        setup,
        [] {
            ClipElementsAtWindow(
                {.window = {0, 0, 100, 100}, .replaceWithPad = true, .clipRegions = true});
        },
        [] { EXPECT_EQ(AreaSense(), 0); });
    // The line at x = 75 crosses both the draw and the region, so both kinds of cut are exercised.
    ExpectFailuresLeaveBoard(setup, [] { CutElementsAlongLine({{75, -10}, {75, 200}}); });
}

} // namespace

} // namespace kv
