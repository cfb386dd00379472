/*
 * Checks how EnforceMinPadSpacing widens the gaps between pads that stand too close. The selected
 * pads serve as the model, and the tests also place an unselected repeat, sometimes turned, that
 * must get the same corrections. Rectangular pads stay and get strips laid over their gaps, while
 * round pads are replaced by smaller circles. Both kinds of correction are read back through
 * RegionBoxes as boxes in the unselected bank. A refused run returns -1, shows a message and
 * leaves the board unchanged.
 */
#include "../board/command_board.hpp"
#include "edit/pads/pad_spacing.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace kv {

namespace {

// Units of 10 nm.
constexpr std::int32_t kMm = 100000;

// The boxes of the region elements of the layer's unselected bank, sorted.
std::vector<lRECT> RegionBoxes(int layer) {
    std::vector<lRECT> boxes;
    const LAYER_ENTRY& entry =
        Board().banks[kUnselectedBank].entries[static_cast<std::size_t>(layer)];
    for (const SUBLAYER* s = entry.first; s != nullptr; s = s->next) {
        for (const REGION* region = s->chain; region != nullptr; region = region->next) {
            // A region of another kind gives a null start, so the inner loop passes over it. The
            // cast below relies on this, as it holds for the records of kRegionKind.
            for (const ELEMENT_RECORD* r = region->kind == kRegionKind ? region->records : nullptr;
                 r != nullptr; r = r->next) {
                boxes.push_back(static_cast<const REGION_RECORD*>(r)->group.polys->box);
            }
        }
    }
    std::sort(boxes.begin(), boxes.end(), [](const lRECT& a, const lRECT& b) {
        return std::tie(a.minx, a.miny) < std::tie(b.minx, b.miny);
    });
    return boxes;
}

} // namespace

class PadSpacingTest : public CommandBoardTest {
protected:
    // The expected messages quote distances in mm, so the display units are fixed for as long as
    // the fixture lives.
    DisplayUnitsScope units{kUnitsMm, 100};

    std::uint32_t ShapeDCode(std::int32_t number, const DC_SHAPE& shape) {
        dcodes().SetDCodeShape(number, shape);
        return dcodes().GetDCodeIndex(number);
    }

    // Two rows of three 0.3 by 1 mm pads, 0.2 mm apart, the rows 3 mm
    // apart; turned a quarter turn about the first pad when asked.
    void TwoRows(const POSITION& position, lPOINT at, bool turned) {
        const std::uint32_t pad = ShapeDCode(20, MakeShape(kShapeRect, 30000, kMm));
        const std::uint32_t turnedPad = ShapeDCode(21, MakeShape(kShapeRect, kMm, 30000));
        for (const std::int32_t y : {0, 3 * kMm}) {
            for (const std::int32_t x : {0, 50000, 2 * 50000}) {
                // A quarter turn takes (x, y) to (-y, x), and D21 has the sides of D20 swapped, so
                // the copy is a true rotation of the rows.
                Pad(position, at + (turned ? lPOINT{-y, x} : lPOINT{x, y}),
                    turned ? turnedPad : pad);
            }
        }
    }

    void RoundRow(const POSITION& position, lPOINT at, std::int32_t pitch, std::int32_t diameter) {
        const std::uint32_t pad = ShapeDCode(22, MakeShape(kShapeRound, diameter, 0));
        for (int i = 0; i < 3; ++i) {
            Pad(position, at + lPOINT{i * pitch, 0}, pad);
        }
    }
};

TEST_F(PadSpacingTest, RowsGetStripsAcrossTheNarrowGapsOfEveryRepeat) {
    TwoRows({kSelectedBank, 1, 1}, {0, 0}, false);
    TwoRows({kUnselectedBank, 1, 1}, {20 * kMm, 0}, true);
    const int flashes = CountLines("k0 D");
    EXPECT_EQ(EnforceMinPadSpacing(25000), 8);
    EXPECT_EQ(platform.StatusText(), "8 corrections added");
    EXPECT_EQ(CountLines("k0 D"), flashes);

    const std::vector<lRECT> strips = RegionBoxes(1);
    ASSERT_EQ(strips.size(), 8U);
    // The model's: 0.25 mm wide, centred in each gap, 60 units beyond the pads.
    for (const std::int32_t y : {0, 3 * kMm}) {
        for (const std::int32_t mid : {25000, 75000}) {
            // For the first gap, the pads end at 15000 and begin again at 35000, a gap of 20000.
            // The strip of 25000 centred on 25000 runs from 12500 to 37500 and so covers 2500 of
            // each pad. Along y it spans the half pad length of 50000 plus 60 at both ends.
            const lRECT want{mid - 12500, y - 50000 - 60, mid + 12500, y + 50000 + 60};
            EXPECT_NE(std::find(strips.begin(), strips.end(), want), strips.end()) << mid;
        }
    }
    // The turned repeat's run across x: 0.25 mm high.
    const auto across = std::count_if(strips.begin(), strips.end(), [](const lRECT& s) {
        // The repeat starts from x = 20 mm and reaches back to 17 mm, so the limit of 10 mm
        // separates its strips from the model's.
        return s.minx >= 10 * kMm && s.maxy - s.miny == 25000;
    });
    EXPECT_EQ(across, 4);

    // One undo takes every strip away.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_TRUE(RegionBoxes(1).empty());
}

TEST_F(PadSpacingTest, ColumnsOfAQuadFootprintAreMeasuredAlongY) {
    // Three 0.3 by 1 mm pads on each side of a 4 mm square, 0.2 mm apart,
    // no corner pads.
    const std::uint32_t across = ShapeDCode(20, MakeShape(kShapeRect, 30000, kMm));
    const std::uint32_t along = ShapeDCode(21, MakeShape(kShapeRect, kMm, 30000));
    const POSITION selected{kSelectedBank, 1, 1};
    // A pitch of 50000 less the pad width of 30000 leaves 20000, under the spacing of 25000. Three
    // pads a side give two gaps, centred on 175000 and 225000, and four sides make the eight
    // corrections.
    for (const std::int32_t t : {150000, 200000, 250000}) {
        Pad(selected, {t, 0}, across);
        Pad(selected, {t, 4 * kMm}, across);
        Pad(selected, {0, t}, along);
        Pad(selected, {4 * kMm, t}, along);
    }
    EXPECT_EQ(EnforceMinPadSpacing(25000), 8);
    const std::vector<lRECT> strips = RegionBoxes(1);
    for (const std::int32_t mid : {175000, 225000}) {
        for (const std::int32_t side : {0, 4 * kMm}) {
            const lRECT column{side - 50060, mid - 12500, side + 50060, mid + 12500};
            EXPECT_NE(std::find(strips.begin(), strips.end(), column), strips.end()) << mid;
            const lRECT row{mid - 12500, side - 50060, mid + 12500, side + 50060};
            EXPECT_NE(std::find(strips.begin(), strips.end(), row), strips.end()) << mid;
        }
    }
}

TEST_F(PadSpacingTest, RefusalsChangeNothing) {
    struct Case {
        const char* name;
        std::function<void()> place;
        std::int32_t spacing;
        std::string message;
    };
    const POSITION selected{kSelectedBank, 1, 1};
    const Case cases[] = {
        {"rows far enough apart",
         [&] {
             // The gaps are 20000, or 0.2 mm, wider than the 15000 asked for, so there is nothing
             // to correct.
             TwoRows(selected, {0, 0}, false);
         },
         15000, "All pads are spaced apart by more than 0.15"},
        {"round pads of two sizes",
         [&] {
             // The middle pad lies off the edges: an irregular layout.
             RoundRow(selected, {0, 0}, 50000, 30000);
             Pad(selected, {0, 100000}, ShapeDCode(22, MakeShape(kShapeRound, 30000, 0)));
             Pad(selected, {50000, 50000}, ShapeDCode(23, MakeShape(kShapeRound, 20000, 0)));
         },
         25000, "Selection pads are not C of same diameter"},
        {"round pads that would vanish",
         [&] {
             // Pitch and diameter are both 30000, so the pads touch. A spacing of 30001 would
             // leave a diameter of 30000 - 30001 = -1, which is why the run is refused.
             RoundRow(selected, {0, 0}, 30000, 30000);
         },
         30001, "The pad at X=0 Y=0 mm is too close to another pad for a spacing of 0.30001"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        c.place();
        const std::vector<std::string> before = Snapshot();
        EXPECT_EQ(EnforceMinPadSpacing(c.spacing), -1) << c.name;
        ASSERT_FALSE(platform.BoxTexts().empty()) << c.name;
        EXPECT_EQ(platform.BoxTexts().back(), c.message) << c.name;
        EXPECT_EQ(Snapshot(), before) << c.name;
    }
}

TEST_F(PadSpacingTest, RoundPadsShrinkSoThatTheClosestGapIsTheSpacing) {
    RoundRow({kSelectedBank, 1, 1}, {0, 0}, 50000, 30000);
    RoundRow({kUnselectedBank, 1, 1}, {10 * kMm, 0}, 50000, 30000);
    EXPECT_EQ(EnforceMinPadSpacing(25000), 6);
    EXPECT_EQ(platform.StatusText(), "6 corrections made");
    // No flash is left: each round pad has become a region, which is why the circles are looked
    // for among the region boxes.
    EXPECT_EQ(CountLines("k0 D"), 0);
    const std::vector<lRECT> circles = RegionBoxes(1);
    ASSERT_EQ(circles.size(), 6U);
    // The new diameter is the pitch less the spacing, 50000 - 25000 = 25000, down from 30000. The
    // boxes are sorted by minx, so the first two belong to neighbouring pads.
    for (const lRECT& c : circles) {
        EXPECT_EQ(c.maxx - c.minx, 25000);
    }
    // Neighbours now leave exactly the spacing between them.
    EXPECT_EQ(circles[1].minx - circles[0].maxx, 25000);
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(CountLines("k0 D"), 6);
    EXPECT_TRUE(RegionBoxes(1).empty());
}

} // namespace kv
