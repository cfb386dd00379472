/*
 * Tests the conversion of pads painted with strokes into flashes of new D-codes. A test paints
 * selected elements, adjusts the fixture's `options`, runs ConvertDrawnPadsInSelection and
 * compares its result, the status or box text and the elements left on the board. The result is
 * the number of pads converted; 0 means that none was, and -1 that the run was refused or stopped.
 * Unselected flashes on layer 2 serve as guides when `options.guideLayer` names that layer. The
 * last test goes through the script members, with lengths in mils instead of database units.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/elements/element_queries.hpp"
#include "edit/edit_members.hpp"
#include "edit/flash/draw_to_flash.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/reporting/messages.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_members.hpp"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr std::int32_t kMilUnits = 1000;

// Pads painted with strokes in layer 1, selected; a mil is 1000 units. D11
// is a 10-mil square, D13 a 40 x 30 mil rectangle.
class DrawToFlashTest : public CommandBoardTest {
protected:
    DrawToFlashTest() {
        SetDisplayUnits(kUnitsMil);
        d10 = RoundDCode(10, 10 * kMilUnits);
        dcodes().SetDCodeShape(11, MakeShape(kShapeSquare, 10 * kMilUnits, 0));
        dcodes().SetDCodeShape(13, MakeShape(kShapeRect, 40 * kMilUnits, 30 * kMilUnits));
    }

    static void Stroke(int dcode, lPOINT a, lPOINT b) {
        // Strokes go into the selected bank, because the conversion works on the selection. The
        // region opened here settles the layer and D-code for AddStraightElement, which is given
        // the ends alone.
        OpenRegion({kSelectedBank, 1, 1}, kStraight, BoardDCodes().GetDCodeIndex(dcode));
        AddStraightElement({a, b});
    }
    // A 40 x 30 mil rectangle of square strokes about the centre.
    static void PaintedRectangle(lPOINT c) {
        // Five strokes at y = -10, -5, 0, 5 and 10 mils. Their centre lines run from x = -15 to
        // 15, and the 10-mil square brush adds 5 on each side, which gives 40 x 30 mils;
        // neighbours overlap by half a brush, so no gap is left.
        for (std::int32_t y = -10; y <= 10; y += 5) {
            Stroke(11, {c.x - 15 * kMilUnits, c.y + y * kMilUnits},
                   {c.x + 15 * kMilUnits, c.y + y * kMilUnits});
        }
    }
    // A 30-mil round pad: a filled circle with a square stroke across it.
    static void PaintedRound(lPOINT c) {
        // The stroke covers 20 x 10 mils. Its corners lie about 11.2 mils from the centre, inside
        // the circle's radius of 15, so the pad's outline stays round.
        OpenRegion({kSelectedBank, 1, 1}, kRegionKind, 0);
        AddRegionElement(NewPolyGroup(new lPOLY(c.x, c.y, 30 * kMilUnits)));
        Stroke(11, {c.x - 5 * kMilUnits, c.y}, {c.x + 5 * kMilUnits, c.y});
    }

    // "D-code letter X Y at x,y" of every element of layer 1.
    static std::vector<std::string> Elements() {
        return SortedElementLines([](const DBP& dbp, const POSITION&, std::uint32_t number) {
            // Regions return before the D-code lookup, since they are opened with index 0 and not
            // with a D-code chosen for them.
            if (dbp.region->kind == kRegionKind) {
                return std::string("region");
            }
            const DC_SHAPE& shape = BoardDCodes().Record(dbp.region->dcode).shape;
            const lPOINT at = dbp.region->kind == kFlash
                                  ? static_cast<const FLASH_RECORD*>(dbp.element)->point
                                  : ElementStartPoint(dbp);
            return FormatString("%s D%d %c %d %d at %d,%d",
                                dbp.region->kind == kFlash ? "flash" : "draw", number,
                                ShapeKindLetter(shape.kind), shape.x / kMilUnits,
                                shape.y / kMilUnits, at.x / kMilUnits, at.y / kMilUnits);
        });
    }

    // With size2 at 0 the range is 0 to 100 mils, as the limits may come in either order.
    DRAWN_PAD_OPTIONS options{.dcodeStart = 500,
                              .size1 = 100 * kMilUnits,
                              .size2 = 0,
                              .tolerance = 2 * kMilUnits,
                              .resolution = 0,
                              .options = 0};
};

TEST_F(DrawToFlashTest, PaintedPadsBecomeFlashesOfOneNewDCodePerShape) {
    PaintedRectangle({0, 0});
    PaintedRectangle({200 * kMilUnits, 0});
    PaintedRound({0, 200 * kMilUnits});
    // A pad with the trace that leaves it is one candidate, too long to be a pad.
    PaintedRectangle({400 * kMilUnits, 0});
    // With the brush's width the joined shape reaches from x = 380 to 605 mils, 225 long against a
    // maximum of 100.
    Stroke(11, {400 * kMilUnits, 0}, {600 * kMilUnits, 0});
    const std::size_t strokesLeft = 6;

    EXPECT_EQ(ConvertDrawnPadsInSelection(options), 3);
    EXPECT_EQ(platform.StatusText(), "3 drawn pads converted. 2 new D Codes");
    const std::vector<std::string> elements = Elements();
    // The lines are sorted, so those starting with "draw" come before the "flash" lines, and the
    // new flashes are the last three.
    const std::vector<std::string> flashes(elements.end() - 3, elements.end());
    EXPECT_EQ(flashes,
              (std::vector<std::string>{"flash D500 R 40 30 at 0,0", "flash D500 R 40 30 at 200,0",
                                        "flash D501 C 30 0 at 0,200"}));
    EXPECT_EQ(elements.size(), 3 + strokesLeft) << "the pad with its trace stays drawn";
}

TEST_F(DrawToFlashTest, AFlashThatDrawsThePadStaysAndIsCounted) {
    Pad({kSelectedBank, 1, 1}, {0, 0}, dcodes().GetDCodeIndex(13));
    // The stroke lies within the 40 x 30 flash and adds no area. It is removed although the result
    // is 0, so a result of 0 doesn't mean an unchanged board.
    Stroke(11, {-5 * kMilUnits, 0}, {5 * kMilUnits, 0});
    EXPECT_EQ(ConvertDrawnPadsInSelection(options), 0);
    EXPECT_EQ(platform.StatusText(), "No drawn pads converted. One flashed pad detected");
    EXPECT_EQ(Elements(), (std::vector<std::string>{"flash D13 R 40 30 at 0,0"}));
}

TEST_F(DrawToFlashTest, SizeLimitsInEitherOrderAndConcavePads) {
    struct CASE {
        const char* name;
        std::int32_t size1, size2;
        std::uint8_t options;
        int converted;
    };
    // The painted pad's longer side is 40 mils: a maximum of 40 lets it in, 39 doesn't, and a
    // minimum of 41 keeps it out.
    const CASE cases[] = {
        {"in range", 100 * kMilUnits, 0, 0, 1},
        {"limits swapped", 0, 100 * kMilUnits, 0, 1},
        {"larger side is the maximum", 0, 40 * kMilUnits, 0, 1},
        {"too large", 0, 39 * kMilUnits, 0, 0},
        {"too small", 41 * kMilUnits, 100 * kMilUnits, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the flash or strokes that the previous case left, so each case starts with one
        // painted pad.
        ClearAllBanks();
        PaintedRectangle({0, 0});
        options.size1 = c.size1;
        options.size2 = c.size2;
        options.options = c.options;
        EXPECT_EQ(ConvertDrawnPadsInSelection(options), c.converted);
    }

    // An L of strokes: concave, so custom only with both option bits.
    const std::pair<std::uint8_t, int> concave[] = {
        {0, 0},
        {kDrawnPadsAllowConcave, 0},
        {kDrawnPadsMakeCustom, 0},
        {kDrawnPadsMakeCustom | kDrawnPadsAllowConcave, 1}};
    for (const auto& [bits, converted] : concave) {
        SCOPED_TRACE(bits);
        ClearAllBanks();
        // With the brush the L is 50 mils wide and high, well inside the size range, so its shape
        // and the option bits decide.
        Stroke(11, {0, 0}, {40 * kMilUnits, 0});
        Stroke(11, {0, 0}, {0, 40 * kMilUnits});
        // Replaces the whole struct, because the last row above left size2 at 100 mils; with size1
        // at 100 too, the 50-mil L would be too small.
        options = {.dcodeStart = 500,
                   .size1 = 100 * kMilUnits,
                   .tolerance = 2 * kMilUnits,
                   .options = bits};
        EXPECT_EQ(ConvertDrawnPadsInSelection(options), converted);
    }
}

// No D-code left: the step is taken back whole, the strokes as they were.
TEST_F(DrawToFlashTest, ADCodeThatCannotBeMadeLeavesTheStrokes) {
    // Asks for more D-codes than the table can hold, starting after D13, the last one the
    // fixture's constructor sets.
    for (std::int32_t number = 14; number < 2 * static_cast<std::int32_t>(kMaxDCodes); ++number) {
        std::uint32_t index = kNoDCode;
        dcodes().FindOrAddDCode(index, number);
    }
    PaintedRectangle({0, 0});
    const std::vector<std::string> before = Snapshot();
    EXPECT_EQ(ConvertDrawnPadsInSelection(options), -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(platform.StatusText(), "Drawn pads: conversion stopped, nothing changed");
}

TEST_F(DrawToFlashTest, NothingSelectedIsRefused) {
    EXPECT_EQ(ConvertDrawnPadsInSelection(options), -1);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(), "Error 125:\nThere are no selected elements");
}

// Guide pads of D13 on layer 2, not selected.
void GuidePad(lPOINT c) {
    // The unselected bank keeps a guide pad out of the selection that is converted.
    OpenRegion({kUnselectedBank, 2, 1}, kFlash, BoardDCodes().GetDCodeIndex(13));
    AddFlashElement(c);
}

std::size_t CountOf(const std::vector<std::string>& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Only the strokes under a guide pad are pads; the guide pads stay.
TEST_F(DrawToFlashTest, AGuideLayerChoosesThePads) {
    PaintedRectangle({0, 0});
    PaintedRectangle({200 * kMilUnits, 0});
    PaintedRectangle({400 * kMilUnits, 0});
    GuidePad({0, 0});
    GuidePad({200 * kMilUnits, 0});
    options.guideLayer = 2;
    options.margin = kMilUnits;

    EXPECT_EQ(ConvertDrawnPadsInSelection(options), 2);
    // D13 on the guide layer has the same 40 x 30 shape, yet the converted pads get a new D-code,
    // which the two share.
    EXPECT_EQ(platform.StatusText(), "2 drawn pads converted. 1 new D Codes");
    const std::vector<std::string> elements = Elements();
    EXPECT_EQ(CountOf(elements, "flash D13 R 40 30 at 0,0"), 1u);
    EXPECT_EQ(CountOf(elements, "flash D13 R 40 30 at 200,0"), 1u);
    EXPECT_EQ(CountOf(elements, "flash D500 R 40 30 at 0,0"), 1u);
    EXPECT_EQ(CountOf(elements, "flash D500 R 40 30 at 200,0"), 1u);
    // Two guide pads and two new flashes, plus the five strokes of the pad at x = 400.
    EXPECT_EQ(elements.size(), 4u + 5u) << "the strokes without a guide pad stay";
}

// Scratch counts only where paint met the guide area first, and the guide
// layer's own selected strokes are never converted.
TEST_F(DrawToFlashTest, GuidedScratchNeedsPaintAndTheGuideLayerStays) {
    PaintedRectangle({0, 0});
    const auto strokeIn = [](int layer, int sublayer, lPOINT a, lPOINT b) {
        OpenRegion({kSelectedBank, layer, sublayer}, kStraight, BoardDCodes().GetDCodeIndex(11));
        AddStraightElement({a, b});
    };
    // Sublayer 2 of layer 1 holds the scratch. This stroke crosses the painted pad; those around x
    // = 200 lie under a guide pad without paint, and those around x = 400 are on guide layer 2
    // itself.
    strokeIn(1, 2, {-5 * kMilUnits, 0}, {5 * kMilUnits, 0});
    for (std::int32_t y = -10; y <= 10; y += 5) {
        strokeIn(1, 2, {185 * kMilUnits, y * kMilUnits}, {215 * kMilUnits, y * kMilUnits});
        strokeIn(2, 1, {385 * kMilUnits, y * kMilUnits}, {415 * kMilUnits, y * kMilUnits});
    }
    GuidePad({0, 0});
    GuidePad({200 * kMilUnits, 0});
    GuidePad({400 * kMilUnits, 0});
    options.guideLayer = 2;

    EXPECT_EQ(ConvertDrawnPadsInSelection(options), 1);
    const std::vector<std::string> elements = Elements();
    EXPECT_EQ(CountOf(elements, "flash D500 R 40 30 at 0,0"), 1u);
    // The painted strokes start at x = -15, so a draw at -5 can only be the scratch stroke.
    EXPECT_EQ(CountOf(elements, "draw D11 S 10 0 at -5,0"), 0u) << "scratch on a painted pad goes";
    EXPECT_EQ(CountOf(elements, "draw D11 S 10 0 at 185,0"), 1u) << "scratch alone stays";
    EXPECT_EQ(CountOf(elements, "draw D11 S 10 0 at 385,0"), 1u) << "the guide layer stays";
    EXPECT_EQ(elements.size(), 3u + 1u + 5u + 5u);
}

// Guide areas smaller than the least size leave nothing to guide: error 141,
// no status line, nothing changed.
TEST_F(DrawToFlashTest, GuideAreasBelowTheSizeRangeAreRefused) {
    PaintedRectangle({0, 0});
    GuidePad({0, 0});
    // A known text shows whether the refused run writes a status line.
    SetStatusText("before");
    const std::vector<std::string> before = Snapshot();
    options.guideLayer = 2;
    // The guide pad's longer side is 40 mils, below this least size of 50.
    options.size1 = 50 * kMilUnits;
    options.size2 = 100 * kMilUnits;
    EXPECT_EQ(ConvertDrawnPadsInSelection(options), -1);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_FALSE(platform.BoxTexts().empty());
    EXPECT_EQ(platform.BoxTexts().back(),
              "Error 141:\nThere are no elements in selection matching guide layer 2");
    EXPECT_EQ(platform.StatusText(), "before");
}

// The members check every argument before anything is recorded or changed.
TEST_F(DrawToFlashTest, TheScriptMembersRefuseBadArgumentsAndRunGoodOnes) {
    PaintedRectangle({0, 0});
    GuidePad({0, 0});
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    const auto invoke = [&table](const char* name, std::vector<ScriptVariant> arguments) {
        ScriptObjectFields fields;
        return table.Invoke(fields, *table.IdOfName(name), 1, arguments).ToLong();
    };
    // Lengths in mils: guideLayer, margin, minSize, maxSize, dCode, resolution,
    // tolerance, options.
    const auto guided = [](double margin, int layer, int dcode, double tolerance) {
        // The lambda takes the margin first, while the member expects the guide layer first:
        // guided(1, 2, 500, 2) is a margin of 1 mil, layer 2, D500 and a tolerance of 2 mils.
        return std::vector<ScriptVariant>{ScriptVariant(layer),     ScriptVariant(margin),
                                          ScriptVariant(0.0),       ScriptVariant(100.0),
                                          ScriptVariant(dcode),     ScriptVariant(0.0),
                                          ScriptVariant(tolerance), ScriptVariant(0)};
    };
    struct CASE {
        const char* name;
        std::vector<ScriptVariant> arguments;
        const char* box;
    };
    // Each row spoils one argument of the call that succeeds at the end, and the box quotes the
    // refused value.
    const CASE refused[] = {
        {"guide layer 0", guided(1, 0, 500, 2),
         "Error 136:\nActiveX arguments are out of range or invalid:\n\"0\""},
        {"guide layer 256", guided(1, 256, 500, 2),
         "Error 136:\nActiveX arguments are out of range or invalid:\n\"256\""},
        {"margin beyond the coordinates", guided(1e12, 2, 500, 2),
         "Error 136:\nActiveX arguments are out of range or invalid:\n\"1e+12\""},
        {"D code 3", guided(1, 2, 3, 2), "Error 18:\nInvalid D Code number: 3"},
        {"negative tolerance", guided(1, 2, 500, -1),
         "Error 136:\nActiveX arguments are out of range or invalid:\n\"-1\""},
    };
    const std::vector<std::string> before = Snapshot();
    for (const CASE& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(invoke("ConvertDrawnPads", c.arguments), -1);
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(), c.box);
        EXPECT_EQ(Snapshot(), before);
    }
    // This member has no guide layer or margin, so its list starts with the size limits.
    EXPECT_EQ(invoke("ConvertStandaloneDrawnPads",
                     {ScriptVariant(0.0), ScriptVariant(100.0), ScriptVariant(4),
                      ScriptVariant(0.0), ScriptVariant(-2.0), ScriptVariant(0)}),
              -1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(invoke("ConvertDrawnPads", guided(1, 2, 500, 2)), 1);
    EXPECT_EQ(CountOf(Elements(), "flash D500 R 40 30 at 0,0"), 1u);
}

} // namespace

} // namespace kv
