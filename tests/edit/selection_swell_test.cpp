/*
 * Exercises SwellSelection directly and through the script member SwellSelected, on apertures,
 * drill tools and a polygon. The tests place elements on the selected and unselected banks, call
 * Finish, swell by an amount given as a length or a percentage, and read back D-code numbers,
 * sizes and messages. An aperture used by the selection alone changes in place, a shared one is
 * copied into the D-code range, and a shared tool is refused. The direct tests on flashes also
 * check what undo restores or that a refusal leaves no undo step.
 */
#include "../board/command_board.hpp"
#include "board/dcodes/dcode_table.hpp"
#include "board/tables/nc_tool_table.hpp"
#include "edit/edit_members.hpp"
#include "edit/resize/selection_swell.hpp"
#include "foundation/numbers/unit_values.hpp"
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_members.hpp"

#include <functional>

namespace kv {

namespace {

class SelectionSwellTest : public CommandBoardTest {
protected:
    // Run this once the elements are placed and before swelling, since it brings the layer counts
    // of both banks up to date and makes layer 1 visible.
    void Finish() {
        RecountBankTopLayers(BankBit(kUnselectedBank) | BankBit(kSelectedBank));
        SetLayerFlags(1, kLayerVisible, 0);
    }
    // The amount goes through the text parser, so cases can write 2mil or 10% as a user would.
    // Unless told otherwise, copies may take D200 to D1000 and no option is set.
    bool Swell(const char* amount, DC_RANGE range = {{200, 1000}}, std::uint8_t options = 0) {
        return SwellSelection(dcodes(), tools(), {ParseSwellAmount(amount), range, options});
    }
    const DC_SHAPE& ShapeOf(std::int32_t number) { return *dcodes().GetDCodeShape(number); }
    // The D-code numbers of the bank's flashes, layer 1.
    static std::vector<std::uint32_t> FlashDCodes(std::uint32_t bank) {
        // Adds one number per flash region, not per flash, so two flashes sharing a region would
        // show up once.
        std::vector<std::uint32_t> numbers;
        for (const SUBLAYER* s = BankLayerEntry(bank, 1).first; s != nullptr; s = s->next) {
            for (const REGION* region = s->chain; region != nullptr; region = region->next) {
                if (region->kind == kFlash) {
                    numbers.push_back(Board().dcodes->Record(region->dcode).number);
                }
            }
        }
        return numbers;
    }
};

std::int32_t Mils(double mils) {
    return MilsToDbUnits(mils);
}

// Apertures: changed in place when only the selection uses them, copied into
// the range when an unselected flash shares them (or always, with
// transcode-all), the source kept; a percentage of a rectangle is of its
// inscribed circle.
TEST_F(SelectionSwellTest, AperturesChangeInPlaceOrMoveToCopiesInTheRange) {
    // The sizes x and y are those of the D-code the selected flash ends on, which is D10 when
    // changed in place and D200 when copied.
    struct Case {
        const char* name;
        DC_SHAPE shape;
        bool sharedWithUnselected;
        std::uint8_t options;
        const char* amount;
        std::uint32_t selectedDCode;
        std::int32_t x;
        std::int32_t y;
        const char* status;
    };
    // A length is added to the whole diameter, not to each side: 10 + 2 = 12 mil and 10 - 2 = 8
    // mil. The 20 x 10 rectangle has an inscribed circle of 10 mil, so 10% is 1 mil, and both
    // sides grow by it to 21 x 11.
    const Case cases[] = {
        {"only selected: in place", MakeShape(kShapeRound, Mils(10), 0), false, 0, "2mil", 10,
         Mils(12), 0, "One element swelled by 2 mil"},
        {"shared: transcoded", MakeShape(kShapeRound, Mils(10), 0), true, 0, "2mil", 200, Mils(12),
         0, "One element swelled by 2 mil. One D Code transcoded"},
        {"transcode all", MakeShape(kShapeRound, Mils(10), 0), false, kSwellTranscodeAll, "-2mil",
         200, Mils(8), 0, "One element swelled by -2 mil. One D Code transcoded"},
        {"10% of a 20 x 10 rectangle is 1 mil", MakeShape(kShapeRect, Mils(20), Mils(10)), false, 0,
         "10%", 10, Mils(21), Mils(11), "One element swelled by 10%"},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        // Two cases copy to D200, so the table is emptied each time to make that number free
        // again. The index of D10 is then looked up afresh.
        dcodes().ClearDCodeTable();
        dcodes().SetDCodeShape(10, c.shape);
        const std::uint32_t d = dcodes().GetDCodeIndex(10);
        Pad({kSelectedBank, 1, 1}, {0, 0}, d);
        if (c.sharedWithUnselected) {
            Pad({kUnselectedBank, 1, 1}, {500, 0}, d);
        }
        Finish();
        ASSERT_TRUE(Swell(c.amount, {{200, 1000}}, c.options)) << c.name;
        EXPECT_EQ(FlashDCodes(kSelectedBank), std::vector<std::uint32_t>{c.selectedDCode})
            << c.name;
        EXPECT_EQ(ShapeOf(static_cast<std::int32_t>(c.selectedDCode)).x, c.x) << c.name;
        EXPECT_EQ(ShapeOf(static_cast<std::int32_t>(c.selectedDCode)).y, c.y) << c.name;
        // A copy must leave the aperture it was taken from at its old size, even with
        // transcode-all, where no unselected flash needs it.
        if (c.selectedDCode != 10) {
            EXPECT_EQ(ShapeOf(10).x, c.shape.x) << c.name << ": the source is kept";
        }
        EXPECT_EQ(platform.StatusText().rfind(c.status, 0), 0u)
            << c.name << ": " << platform.StatusText();
        if (c.sharedWithUnselected) {
            EXPECT_EQ(FlashDCodes(kUnselectedBank), std::vector<std::uint32_t>{10}) << c.name;
        }
        // After a copy, undo has to put the flash back on D10; after a change in place it has to
        // restore the shape of D10 itself.
        ASSERT_TRUE(UndoLastStep()) << c.name;
        EXPECT_EQ(FlashDCodes(kSelectedBank), std::vector<std::uint32_t>{10}) << c.name;
        EXPECT_EQ(ShapeOf(10).x, c.shape.x) << c.name << ": undone";
    }
}

// A refusal changes neither the board nor the D-code or tool tables; a zero
// amount does nothing at all.
TEST_F(SelectionSwellTest, RefusalsAndNullAmountsLeaveEverythingAsItWas) {
    // D20, D200 and T3 are defined once, outside the loop, so a change that slipped through one
    // case would also fail the cases after it.
    const std::uint32_t d20 = RoundDCode(20, Mils(10));
    const std::uint32_t d200 = RoundDCode(200, Mils(30));
    ASSERT_TRUE(DefineNCTool(tools(), dcodes(), {3, Mils(20), kToolPlated, {}}));
    DC_SHAPE hole;
    MakeNShapeFromTool(GetNCTool(tools(), 3), hole);
    dcodes().SetDCodeShape(30, hole);
    const std::uint32_t d30 = dcodes().GetDCodeIndex(30);
    // A null box means that no message may appear; result is the expected return value.
    struct Case {
        const char* name;
        std::function<void()> place;
        DC_RANGE range;
        const char* amount;
        bool result;
        const char* box;
    };
    // In the tool case D20 is used by the selection alone and could change in place, so its size
    // check proves that the refusal of T3 comes before any aperture is altered. The zero amounts
    // return true without a message, once for a flash and once for a polygon.
    const Case cases[] = {
        {"one-number range already used",
         [&] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d20);
             Pad({kUnselectedBank, 1, 1}, {500, 0}, d20);
             Pad({kUnselectedBank, 1, 1}, {900, 0}, d200);
         },
         {{200, 200}},
         "1mil",
         false,
         "Error 63:\nCannot transcode D20\nDestination range D200->D200 is full"},
        {"a tool shared with unselected holes",
         [&] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d20);
             Pad({kSelectedBank, 1, 1}, {0, 0}, d30);
             Pad({kUnselectedBank, 1, 1}, {500, 0}, d30);
         },
         {{200, 1000}},
         "1mil",
         false,
         "Error 108:\nCannot swell T3 (T cannot be transcoded)"},
        {"zero amount",
         [&] {
             Pad({kSelectedBank, 1, 1}, {0, 0}, d20);
         },
         {{200, 1000}},
         "0mil",
         true,
         nullptr},
        {"zero percent",
         [&] {
             Square({kSelectedBank, 1, 1}, {0, 0}, 1000);
         },
         {{200, 1000}},
         "0%",
         true,
         nullptr},
    };
    for (const Case& c : cases) {
        ClearAllBanks();
        ClearUndo();
        c.place();
        Finish();
        const std::vector<std::string> before = DumpBoard();
        const std::size_t boxes = platform.BoxTexts().size();
        EXPECT_EQ(Swell(c.amount, c.range), c.result) << c.name;
        EXPECT_EQ(DumpBoard(), before) << c.name;
        EXPECT_EQ(ShapeOf(20).x, Mils(10)) << c.name;
        EXPECT_EQ(ShapeOf(200).x, Mils(30)) << c.name;
        EXPECT_EQ(tools().diameter[3], Mils(20)) << c.name;
        // Holds for the zero amounts too: they count as success but must not leave an undo step
        // behind.
        EXPECT_FALSE(HasUndo()) << c.name;
        if (c.box != nullptr) {
            ASSERT_EQ(platform.BoxTexts().size(), boxes + 1) << c.name;
            EXPECT_EQ(platform.BoxTexts().back(), c.box) << c.name;
        } else {
            EXPECT_EQ(platform.BoxTexts().size(), boxes) << c.name;
        }
    }
}

// A tool that only selected holes use takes the new diameter, and so do
// its holes' apertures; Undo gives both back.
TEST_F(SelectionSwellTest, AToolOnlyTheSelectionUsesIsRedefined) {
    ASSERT_TRUE(DefineNCTool(tools(), dcodes(), {3, Mils(20), kToolPlated, {}}));
    DC_SHAPE hole;
    MakeNShapeFromTool(GetNCTool(tools(), 3), hole);
    dcodes().SetDCodeShape(30, hole);
    Pad({kSelectedBank, 1, 1}, {0, 0}, dcodes().GetDCodeIndex(30));
    Finish();
    ASSERT_TRUE(Swell("10%"));
    // 10% of the 20 mil hole is 2 mil, giving 22. Tool and aperture have to agree, and the flash
    // stays on D30 because nothing else uses the tool.
    EXPECT_EQ(tools().diameter[3], Mils(22));
    EXPECT_EQ(ShapeOf(30).x, Mils(22));
    EXPECT_EQ(FlashDCodes(kSelectedBank), std::vector<std::uint32_t>{30});
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(ShapeOf(30).x, Mils(20));
    EXPECT_EQ(tools().diameter[3], Mils(20));
}

// The script member: a length in the current units, negative to deflate,
// its option bits kept in the settings; a length past the coordinate range
// or a bad range runs nothing.
TEST_F(SelectionSwellTest, TheScriptMemberSwellsByALengthAndChecksItsArguments) {
    const std::uint32_t d20 = RoundDCode(20, Mils(10));
    Pad({kSelectedBank, 1, 1}, {0, 0}, d20);
    Finish();
    DispatchTable table(ScriptServerMembers(), {});
    // The handlers have to be bound before the first Invoke below.
    BindEditMembers(table);
    // The member id is dereferenced without a test, so the name must exist in the table. The
    // result comes back as text, hence the comparisons with True and False.
    const auto invoke = [&table](double amount, std::int32_t first, std::int32_t last,
                                 std::int32_t options) {
        ScriptObjectFields fields;
        std::vector<ScriptVariant> arguments{ScriptVariant(amount), ScriptVariant(first),
                                             ScriptVariant(last), ScriptVariant(options)};
        return table.Invoke(fields, *table.IdOfName("SwellSelected"), 1, arguments).ToText();
    };
    // Database units in one display unit. Dividing by it turns a database length into the argument
    // the script expects, whatever units are current.
    const double perUnit = DIM_UNITS(1.0, DisplayUnits()).ToDatabase();
    // 2e9 database units still fit a signed 32-bit integer, so it is the coordinate range that
    // refuses this length, not integer overflow.
    EXPECT_EQ(invoke(2e9 / perUnit, 200, 1000, 0), "False");
    // The range runs backwards, from 300 to 200.
    EXPECT_EQ(invoke(-Mils(2) / perUnit, 300, 200, 0), "False");
    EXPECT_EQ(ShapeOf(20).x, Mils(10));
    EXPECT_EQ(invoke(-Mils(2) / perUnit, 200, 1000, 0xFF), "True");
    // Of the eight bits passed only the lowest two are stored. The flash moves to D200 although
    // nothing shares D20, which is the effect of transcode-all.
    EXPECT_EQ(CamSettings().Get(settings::kSwellOptions), 3);
    EXPECT_EQ(FlashDCodes(kSelectedBank), std::vector<std::uint32_t>{200});
    // The length is divided into display units and converted back, so one database unit of
    // rounding is allowed.
    EXPECT_NEAR(ShapeOf(200).x, Mils(8), 1);
}

// A polygon is offset by a percentage of its inscribed circle's diameter:
// 10 % of a 2 mm square moves each edge out by 0.1 mm; square corners keep
// it a square.
TEST_F(SelectionSwellTest, PolygonsGrowByTheirInscribedCircle) {
    // 2000 / 25.4 is 78.74 mil, which is 2 mm.
    const std::int32_t side = MilsToDbUnits(2000 / 25.4);
    Square({kSelectedBank, 1, 1}, {0, 0}, side);
    Finish();
    ASSERT_TRUE(Swell("10%", {{200, 1000}}, kSwellSharpCorners));
    const REGION* region = BankLayerEntry(kSelectedBank, 1).first->chain;
    ASSERT_NE(region, nullptr);
    // Checked before the cast below, which is valid for region records only.
    ASSERT_EQ(region->kind, kRegionKind);
    const lRECT box = PolyGroupListBBox(&static_cast<const REGION_RECORD*>(region->records)->group);
    // This is the growth of the whole side, 0.2 mm, so each edge moves by half of it: the box
    // becomes 2.2 mm wide and its left edge goes from 0 to -0.1 mm.
    const std::int32_t grown = RoundToInt(side * 0.1);
    EXPECT_NEAR(box.maxx - box.minx, side + grown, 2);
    EXPECT_NEAR(box.maxy - box.miny, side + grown, 2);
    EXPECT_NEAR(box.minx, -grown / 2, 1);
}

} // namespace

} // namespace kv
