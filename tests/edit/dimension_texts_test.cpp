/*
 * Checks dimensions and arrows drawn from clicked points by the texts and straight draws they
 * leave on a layer. Insert sends one request to a layer, and DrawnOnLayer gathers the result from
 * the new unselected bank with no commit in between. Settings, text state and earlier drawings all
 * carry over between the inserts of one test, which is why a test with several dimensions gives
 * each its own layer. Geometry is compared in database units, which Mm derives from millimetres.
 */
#include "../board/board_fixture.hpp"
#include "board/elements/text_block_edits.hpp"
#include "board/store/board_storage.hpp"
#include "edit/text/dimension_texts.hpp"
#include "edit/text/text_insertion.hpp"
#include "foundation/numbers/numeric.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "test_fonts.hpp"
#include "units_fixture.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

std::int32_t Mm(double value) {
    return DIM_UNITS(value, kUnitsMm).ToDatabase();
}

struct DRAWN {
    std::vector<std::string> texts;
    std::vector<lRECT> textBoxes;
    std::vector<END_PTS> draws;
};

// The region's kind decides which node or record type is cast to, and regions of other kinds are
// passed over. Draws come back in list order, so the tests search them rather than rely on an
// index.
DRAWN DrawnOnLayer(int layer) {
    DRAWN drawn;
    for (const SUBLAYER* s = BankLayerEntry(kNewUnselectedBank, layer).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            if (r->kind == kTextBlock) {
                const auto& t = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                drawn.texts.push_back(t.text);
                drawn.textBoxes.push_back(TextBlockBox(t));
            } else if (r->kind == kStraight) {
                for (const ELEMENT_RECORD* e = r->records; e != nullptr; e = e->next) {
                    drawn.draws.push_back(static_cast<const STRAIGHT_RECORD*>(e)->segment);
                }
            }
        }
    }
    return drawn;
}

// A draw matches in either direction, so a test doesn't depend on which end was drawn first.
bool HasDraw(const DRAWN& drawn, END_PTS draw) {
    return std::ranges::any_of(drawn.draws, [&](const END_PTS& d) {
        return d == draw || d == END_PTS{draw.end, draw.start};
    });
}

class DimensionTest : public BoardTest {
protected:
    DimensionTest() {
        fonts.Write("hroman", StandardFont(EveryCharacterGlyphs()));
        settings.Set(settings::kTextHeight, DIM_UNITS(1, kUnitsMm));
        settings.Set(settings::kTextDigits, std::uint8_t{3});
        // Clears three bits and keeps the others, so a test starts with the unit shown, the bars
        // not extended and no horizontal or vertical snapping.
        settings.Set(settings::kTextToolSetting,
                     settings.Get(settings::kTextToolSetting) & ~settings::kTextFlagNoUnits &
                         ~settings::kTextFlagExtendBars & ~settings::kTextFlagHorOrVert);
        layers.Set(1, true);
    }

    // Into a layer of its own.
    DRAWN Insert(const DIMENSION_REQUEST& request, int layer = 1) {
        // A request holds the two measured points, the third click, and then the states of Shift
        // and Ctrl; the tests below set these two one at a time.
        SET_OF_SMALL_INTS into;
        into.Set(layer, true);
        EXPECT_TRUE(InsertDimension(request, into, settings, state));
        return DrawnOnLayer(layer);
    }

    const DisplayUnitsScope units{kUnitsMm, 1000};
    TEST_FONT_FOLDER fonts;
    CAM_SETTINGS settings;
    TEXT_TOOL_STATE state;
    SET_OF_SMALL_INTS layers;
};

TEST_F(DimensionTest, AWideGapHoldsTheTextBetweenInwardPointingArrows) {
    const DRAWN drawn = Insert({{0, 0}, {Mm(10), 0}, {Mm(5), Mm(4)}, false, false, true});
    ASSERT_EQ(drawn.texts, std::vector<std::string>{"10 mm"});
    // The text is centred on the dimension line, which runs at the third
    // click's height.
    const lPOINT centre = drawn.textBoxes[0].Centre();
    EXPECT_NEAR(centre.x, Mm(5), 2);
    EXPECT_NEAR(centre.y, Mm(4), 2);
    // At each point the line and both sides of a head meet; the heads'
    // bases lie inside.
    const auto apexAt = [&](std::int32_t x) {
        return std::ranges::count_if(drawn.draws, [&](const END_PTS& d) {
            // The x test leaves upright draws out, so what is counted is the line and the two
            // slanting sides of the head.
            return (d.start == lPOINT{x, Mm(4)} || d.end == lPOINT{x, Mm(4)}) &&
                   d.start.x != d.end.x;
        });
    };
    EXPECT_EQ(apexAt(0), 3);
    EXPECT_EQ(apexAt(Mm(10)), 3);
    const auto inside = std::ranges::count_if(drawn.draws, [&](const END_PTS& d) {
        // The open range from 0 to 5 mm shuts out the end bar at x = 0 and whatever belongs to the
        // right half.
        return d.start.x == d.end.x && d.start.x > 0 && d.start.x < Mm(5);
    });
    EXPECT_EQ(inside, 1) << "the left head's base lies inside";
    // End bars cross the line at both points.
    const auto bars = std::ranges::count_if(drawn.draws, [&](const END_PTS& d) {
        return d.start.x == d.end.x && (d.start.x == 0 || d.start.x == Mm(10)) &&
               std::min(d.start.y, d.end.y) < Mm(4) && std::max(d.start.y, d.end.y) > Mm(4);
    });
    EXPECT_EQ(bars, 2);
    // The text's pen became the text D-code.
    EXPECT_NE(dcodes().FindDCode(state.dcodeNumber), nullptr);
}

TEST_F(DimensionTest, AGapShorterThanTheHeadsPutsThemOutsidePointingIn) {
    const DRAWN drawn = Insert({{0, 0}, {Mm(0.5), 0}, {Mm(0.25), Mm(3)}, false, false, true});
    ASSERT_EQ(drawn.texts, std::vector<std::string>{"0.5 mm"});
    // The heads' bases lie beyond the points, and the line goes on outside.
    EXPECT_TRUE(std::ranges::any_of(
        drawn.draws, [](const END_PTS& d) { return d.start.x == d.end.x && d.start.x < 0; }));
    EXPECT_TRUE(std::ranges::any_of(
        drawn.draws, [](const END_PTS& d) { return d.start.x == d.end.x && d.start.x > Mm(0.5); }));
    // HasDraw looks both ways, so no single draw may cross the gap in either direction.
    EXPECT_FALSE(HasDraw(drawn, {{0, Mm(3)}, {Mm(0.5), Mm(3)}}));
    // The text stands above the line.
    EXPECT_GT(drawn.textBoxes[0].miny, Mm(3));
}

TEST_F(DimensionTest, SettingsAndKeysShapeTheDimension) {
    state.tolerance = "0.1";
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    settings.Set(settings::kTextToolSetting, flags | settings::kTextFlagHorOrVert);
    // Oblique points snapped horizontal by a position above them; the
    // tolerance after a plus-minus sign.
    DRAWN drawn = Insert({{0, 0}, {Mm(10), Mm(1)}, {Mm(5), Mm(5)}, false, false, true});
    // Snapped, the length is the x distance of 10 mm; along the oblique line it would be about
    // 10.05 mm. The sign is spelled as a plus, a backspace and an underscore.
    ASSERT_EQ(drawn.texts, std::vector<std::string>{"10 mm +\b_0.1"});
    EXPECT_TRUE(std::ranges::any_of(drawn.draws, [](const END_PTS& d) {
        return d.start.x == d.end.x && (d.start.x == 0 || d.start.x == Mm(10));
    })) << "upright bars at the snapped points";

    // Shift turns snapping off: the text turns with the line.
    drawn = Insert({{0, 0}, {Mm(10), Mm(10)}, {0, Mm(10)}, true, false, true}, 2);
    ASSERT_EQ(drawn.texts.size(), 1U);
    // The square root of 10 * 10 + 10 * 10 is 14.142 with the fixture's three digits. The
    // tolerance is still in `state`, so it is appended again.
    EXPECT_EQ(drawn.texts[0], "14.142 mm +\b_0.1");

    // Ctrl extends the bars down to a mil short of the measured points.
    drawn = Insert({{0, 0}, {Mm(10), 0}, {Mm(5), Mm(4)}, false, true, true}, 3);
    const std::int32_t mil = static_cast<std::int32_t>(UnitsPerMil());
    EXPECT_TRUE(std::ranges::any_of(drawn.draws, [&](const END_PTS& d) {
        // The measured point is at y = 0, so a lower end at one mil leaves the gap. The flag that
        // extends bars is off here, so the request's Ctrl is what asks for it.
        return d.start.x == 0 && d.end.x == 0 && std::min(d.start.y, d.end.y) == mil;
    }));
}

TEST_F(DimensionTest, NothingGoesInWithoutALayerOrALength) {
    EXPECT_FALSE(
        InsertDimension({{0, 0}, {Mm(5), 0}, {0, Mm(2)}, false, false, true}, {}, settings, state));
    // Layers are given this time, but both points are the same, so the length is 0.
    EXPECT_FALSE(InsertDimension({{Mm(1), Mm(1)}, {Mm(1), Mm(1)}, {0, Mm(2)}, false, false, true},
                                 layers, settings, state));
    EXPECT_TRUE(DrawnOnLayer(1).draws.empty());
    EXPECT_TRUE(DrawnOnLayer(1).texts.empty());
}

TEST_F(DimensionTest, AnArrowIsAClosedHeadAndALeader) {
    ASSERT_TRUE(DrawArrow({Mm(1), Mm(1)}, {Mm(6), Mm(1)}, layers, settings));
    const DRAWN drawn = DrawnOnLayer(1);
    ASSERT_EQ(drawn.draws.size(), 4U);
    EXPECT_TRUE(HasDraw(drawn, {{Mm(1), Mm(1)}, {Mm(6), Mm(1)}}));
    // Half height 0.5 mm: spread 0.45 mm, length 3.1 times that.
    const std::int32_t spread = Mm(0.45);
    // This is 1.395 mm, which puts the corners of the head's base at x = 2.395 mm and y = 1.45 and
    // 0.55 mm for a tip at 1, 1.
    const std::int32_t length = RoundToInt(3.1 * spread);
    EXPECT_TRUE(HasDraw(drawn, {{Mm(1), Mm(1)}, {Mm(1) + length, Mm(1) + spread}}));
    EXPECT_TRUE(
        HasDraw(drawn, {{Mm(1) + length, Mm(1) + spread}, {Mm(1) + length, Mm(1) - spread}}));
}

} // namespace
} // namespace kv
