#include "../board/board_fixture.hpp"
#include "board/edit/undo.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/elements/machine_text.hpp"
#include "board/store/board_storage.hpp"
#include "edit/edit_members.hpp"
#include "edit/remembered_options.hpp"
#include "edit/text/barcode_symbols.hpp"
#include "edit/text/location_texts.hpp"
#include "edit/text/text_changes.hpp"
#include "edit/text/text_insertion.hpp"
#include "edit/text/text_parameters.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/messages.hpp"
#include "foundation/text/format.hpp"
#include "job/settings/cam_settings.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_object_fields.hpp"
#include "script/automation/script_server_members.hpp"
#include "test_fonts.hpp"
#include "units_fixture.hpp"

#include <ctime>
#include <string>
#include <vector>

namespace kv {
namespace {

struct BLOCK_VIEW {
    int layer = 0;
    std::string text;
    std::string font;
    std::int32_t height = 0;
    std::int32_t width = 0;

    friend bool operator==(const BLOCK_VIEW&, const BLOCK_VIEW&) = default;
};

void PrintTo(const BLOCK_VIEW& b, std::ostream* os) {
    *os << b.layer << " \"" << b.text << "\" " << b.font << " h" << b.height << " w" << b.width;
}

class TextChangesTest : public BoardTest {
protected:
    TextChangesTest() {
        fonts.Write("hroman", StandardFont(kTestGlyphs));
        d10 = dcodes().GetOrAddDCodeIndex(10);
        InstallBarcodeBuilder();
    }

    // A selected block on its own layer, built unless asked not to.
    REGION* AddBlock(int layer, const std::string& characters,
                     const std::string& font = "Roman (Hershey)", bool build = true) {
        OpenRegion({kSelectedBank, layer, 1}, kFlash, d10);
        REGION* block = NewTextBlock(*Board().currentDbp.region->owner, d10);
        DiscardCurrentRegionIfEmpty();
        auto& text = static_cast<TEXT_BLOCK_NODE&>(*block->contents);
        text.text = characters;
        text.fontName = font;
        text.origin = {1000 * layer, 0};
        text.form.height = 1000;
        if (build) {
            EXPECT_TRUE(BuildTextBlockGeometry(*block)) << characters;
        }
        RecountBankTopLayers(BankBit(kSelectedBank));
        return block;
    }

    // The text blocks of a bank, layer by layer.
    static std::vector<BLOCK_VIEW> Blocks(std::uint32_t bank) {
        std::vector<BLOCK_VIEW> blocks;
        for (int layer = 1; layer <= 4; ++layer) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    if (r->kind == kTextBlock) {
                        const auto& t = static_cast<const TEXT_BLOCK_NODE&>(*r->contents);
                        blocks.push_back({layer, t.text, t.fontName, t.form.height, t.form.width});
                    }
                }
            }
        }
        return blocks;
    }

    // Plain draws and flashes of a bank.
    static int PlainGroups(std::uint32_t bank) {
        int groups = 0;
        for (int layer = 1; layer <= 4; ++layer) {
            for (const SUBLAYER* s = BankLayerEntry(bank, layer).first; s != nullptr; s = s->next) {
                for (const REGION* r = s->chain; r != nullptr; r = r->next) {
                    groups += r->kind <= kArc && r->records != nullptr ? 1 : 0;
                }
            }
        }
        return groups;
    }

    // The platform's today as DD.MM.YYYY.
    std::string Today() const {
        const auto now = static_cast<std::time_t>(platform.clock.wallSeconds);
        std::tm local{};
        localtime_r(&now, &local);
        char text[16];
        std::strftime(text, sizeof text, "%d.%m.%Y", &local);
        return text;
    }

    TEST_FONT_FOLDER fonts;
    std::uint32_t d10 = kNoDCode;
};

TEST_F(TextChangesTest, ANewHeightKeepsTheTextsOfBlocksThatDiffer) {
    static_cast<TEXT_BLOCK_NODE&>(*AddBlock(1, "A")->contents).form.width = 500;
    AddBlock(2, "AB");
    AddBlock(3, "C");
    TEXT_SUMMARY summary = SummariseSelectedText();
    EXPECT_EQ(summary.mask, 0xFF & ~kSameText);
    EXPECT_EQ(summary.dcodeNumber, 10);
    EXPECT_EQ(summary.text.text, "C"); // the highest layer first

    summary.text.form.height = 2000;
    EXPECT_EQ(ChangeSelectedText(summary), 3);
    const std::vector<BLOCK_VIEW> changed{{1, "A", "Roman (Hershey)", 2000, 0},
                                          {2, "AB", "Roman (Hershey)", 2000, 0},
                                          {3, "C", "Roman (Hershey)", 2000, 0}};
    EXPECT_EQ(Blocks(kSelectedBank), changed);
    EXPECT_EQ(dcodes().Record(d10).straightCount, 3U); // A's, A's and B's: rebuilt

    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Blocks(kSelectedBank),
              (std::vector<BLOCK_VIEW>{{1, "A", "Roman (Hershey)", 1000, 500},
                                       {2, "AB", "Roman (Hershey)", 1000, 0},
                                       {3, "C", "Roman (Hershey)", 1000, 0}}));
}

TEST_F(TextChangesTest, SeveralFontsStayAsTheyAreAndUngroupedBlocksBecomeStrokes) {
    AddBlock(1, "A");
    AddBlock(2, "AB", "4X7");
    TEXT_SUMMARY summary = SummariseSelectedText();
    EXPECT_EQ(summary.mask & kSameFont, 0);
    summary.text.fontName = "<Several>";
    summary.text.form.height = 3000;
    EXPECT_EQ(ChangeSelectedText(summary), 2);
    EXPECT_EQ(Blocks(kSelectedBank), (std::vector<BLOCK_VIEW>{{1, "A", "Roman (Hershey)", 3000, 0},
                                                              {2, "AB", "4X7", 3000, 0}}));

    // Nothing to change, but not grouped: each block gives way to its strokes.
    summary = SummariseSelectedText();
    summary.grouped = false;
    EXPECT_EQ(ChangeSelectedText(summary), 2);
    EXPECT_TRUE(Blocks(kSelectedBank).empty());
    EXPECT_EQ(PlainGroups(kSelectedBank), 2); // A's draw, 4X7's flashes
}

TEST_F(TextChangesTest, ABlockThatCannotBeRebuiltTakesEveryChangeBack) {
    AddBlock(1, "A");
    AddBlock(2, "AB");
    // Drawn, then given letters, which UPC-A cannot encode.
    static_cast<TEXT_BLOCK_NODE&>(*AddBlock(3, "036000291452", "UPC-A (Barcode)")->contents).text =
        "ABCDEFGHIJKL";
    const std::vector<BLOCK_VIEW> before = Blocks(kSelectedBank);
    TEXT_SUMMARY summary = SummariseSelectedText();
    summary.text.fontName = "<Several>"; // as the dialog gives it
    summary.text.form.height = 2000;
    EXPECT_EQ(ChangeSelectedText(summary), -1);
    EXPECT_EQ(Blocks(kSelectedBank), before);
    EXPECT_TRUE(Blocks(kNewSelectedBank).empty());
    const std::vector<std::string> shown = platform.BoxTexts();
    ASSERT_FALSE(shown.empty());
    EXPECT_NE(shown.back().find("\"ABCDEFGHIJKL\" in layer 3 cannot be rebuilt"), std::string::npos)
        << shown.back();
}

TEST_F(TextChangesTest, DatePartsBecomeTodayAndABadFormatChangesNothing) {
    // The test font draws A alone: a block without strokes is never walked.
    static_cast<TEXT_BLOCK_NODE&>(*AddBlock(1, "A 07.11.2023")->contents).form.width = 500;
    AddBlock(2, "A 07.11.1999");
    EXPECT_EQ(ChangeDatePart("DD.MM.YYYY"), 1);
    const std::vector<BLOCK_VIEW> stamped{{1, "A " + Today(), "Roman (Hershey)", 1000, 500},
                                          {2, "A 07.11.1999", "Roman (Hershey)", 1000, 0}};
    EXPECT_EQ(Blocks(kSelectedBank), stamped);

    TakeErrorCount();
    EXPECT_EQ(ChangeDatePart("YYYY/MM"), -1);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_NE(platform.BoxTexts().back().find("String does not contain 3 parts"),
              std::string::npos);
    EXPECT_EQ(Blocks(kSelectedBank), stamped);
}

TEST_F(TextChangesTest, BlocksAreReplacedByTheirStrokes) {
    AddBlock(1, "AB");
    AddBlock(2, "C");
    EXPECT_EQ(ReplaceSelectedTextWithStrokes(), 2);
    EXPECT_TRUE(Blocks(kSelectedBank).empty());
    EXPECT_EQ(PlainGroups(kSelectedBank), 2); // the draws of AB, the dot of C
    EXPECT_EQ(StatusText(), "2 text blocks replaced with 3 strokes");
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Blocks(kSelectedBank).size(), 2U);
    EXPECT_EQ(PlainGroups(kSelectedBank), 0);
}

TEST_F(TextChangesTest, InsertedTextTakesItsLookFromTheSettings) {
    CAM_SETTINGS settings;
    settings.Set(settings::kTextFontIndex, std::uint8_t{8});
    settings.Set(settings::kTextAspectRatio, 2.0);
    settings.Set(settings::kTextHeight, DIM_UNITS(2, kUnitsMm));
    TEXT_TOOL_STATE state;
    state.angle = 30;
    state.dcodeNumber = 12;
    const TEXT_INSERT insert{"AB", {100, 200}, 5, 6, true, true};
    const TEXT_BLOCK_NODE text = TextParamsFromSettings(insert, settings, state);
    EXPECT_EQ(text.fontName, "4X7 /2");
    EXPECT_EQ(text.form.height, DIM_UNITS(2, kUnitsMm).ToDatabase());
    EXPECT_EQ(text.form.angle, 30);
    EXPECT_TRUE(text.form.mirror);
    EXPECT_EQ(text.form.sizes, (std::array<std::int32_t, 2>{5, 6}));
    EXPECT_EQ(text.origin, (lPOINT{100, 200}));

    SET_OF_SMALL_INTS layers;
    layers.Set(3, true);
    EXPECT_EQ(InsertTextAt(insert, layers, settings, state), 3);
    ASSERT_EQ(Blocks(kNewUnselectedBank).size(), 1U);
    EXPECT_EQ(Blocks(kNewUnselectedBank)[0].layer, 3);
    EXPECT_NE(dcodes().FindDCode(12), nullptr);

    // Nothing to insert, or nowhere to insert it.
    EXPECT_EQ(InsertTextAt({}, layers, settings, state), 0);
    TakeErrorCount();
    EXPECT_EQ(InsertTextAt(insert, {}, settings, state), 0);
    EXPECT_EQ(TakeErrorCount(), 1);
    EXPECT_EQ(Blocks(kNewUnselectedBank).size(), 1U);
}

TEST_F(TextChangesTest, TextParametersAreSetAllOrNothing) {
    const DisplayUnitsScope units(kUnitsMm, 1000);
    CAM_SETTINGS settings;
    TEXT_TOOL_STATE state;
    ASSERT_TRUE(SetTextParameters(", ",
                                  "Height=2mm, Angle=45, Font=4x, AspectRatio=2, "
                                  "CharSpacing=1mm, ExactDigits=3, AppendUnits=No, Mirrored=Yes",
                                  settings, state));
    EXPECT_EQ(settings.Get(settings::kTextHeight).ToDatabase(),
              DIM_UNITS(2, kUnitsMm).ToDatabase());
    EXPECT_EQ(state.angle, 45);
    EXPECT_EQ(settings.Get(settings::kTextFontIndex), 8);
    EXPECT_EQ(settings.Get(settings::kTextAspectRatio), 2.0);
    EXPECT_EQ(settings.Get(settings::kTextCharSpacing), DIM_UNITS(1, kUnitsMm).ToDatabase());
    EXPECT_EQ(settings.Get(settings::kTextDigits), 3);
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    EXPECT_EQ(flags & (settings::kTextFlagExactDigits | settings::kTextFlagNoUnits |
                       settings::kTextFlagMirrored),
              settings::kTextFlagExactDigits | settings::kTextFlagNoUnits |
                  settings::kTextFlagMirrored);

    // One refused item: error 136, nothing set.
    const CAM_SETTINGS before = settings;
    for (const char* options :
         {"Height=3mm, AspectRatio=20", "MaxDigits=7", "Font=Nofont", "Height=0", "Angle=north"}) {
        TakeErrorCount();
        EXPECT_FALSE(SetTextParameters(", ", options, settings, state)) << options;
        EXPECT_EQ(TakeErrorCount(), 1) << options;
        EXPECT_TRUE(settings == before) << options;
        EXPECT_EQ(state.angle, 45) << options;
    }
}

TEST_F(TextChangesTest, SelectedTextReadsTheCommonTextAndChangesOnlyTexts) {
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    ScriptObjectFields fields;
    const int member = *table.IdOfName("SelectedText");
    const auto get = [&] { return table.Invoke(fields, member, 2, {}).ToText(); };
    EXPECT_EQ(get(), "");
    AddBlock(1, "A");
    AddBlock(2, "B", "4X7");
    EXPECT_EQ(get(), "<Several>");

    const std::vector<ScriptVariant> value{ScriptVariant(std::string("CA"))};
    table.Invoke(fields, member, 4, value);
    EXPECT_EQ(get(), "CA");
    EXPECT_EQ(Blocks(kSelectedBank), (std::vector<BLOCK_VIEW>{{1, "CA", "Roman (Hershey)", 1000, 0},
                                                              {2, "CA", "4X7", 1000, 0}}));
}

TEST_F(TextChangesTest, LocationsReadTheirCoordinatesWithTheDigitsSetting) {
    const DisplayUnitsScope units(kUnitsMm, 1000);
    const auto mm = [](double value) { return DIM_UNITS(value, kUnitsMm).ToDatabase(); };
    CAM_SETTINGS settings;
    settings.Set(settings::kTextDigits, std::uint8_t{3});
    const std::int32_t flags = settings.Get(settings::kTextToolSetting);
    const struct {
        double value;
        bool exact;
        const char* text;
    } values[] = {{1.5, false, "1.5"},      {2, false, "2"},          {1.5, true, "1.500"},
                  {-0.0001, false, "0"},    {-0.0001, true, "0.000"}, {-2.25, false, "-2.25"},
                  {0.12345, false, "0.123"}};
    for (const auto& v : values) {
        settings.Set(settings::kTextToolSetting, v.exact ? flags | settings::kTextFlagExactDigits
                                                         : flags & ~settings::kTextFlagExactDigits);
        EXPECT_EQ(FormatLocationValue(mm(v.value), settings), v.text) << v.value << v.exact;
    }

    // The target and the text on the layer.
    settings.Set(settings::kTextToolSetting, flags & ~settings::kTextFlagNoUnits);
    TEXT_TOOL_STATE state;
    SET_OF_SMALL_INTS layers;
    layers.Set(1, true);
    ASSERT_TRUE(InsertLocation({mm(1.5), mm(2)}, {0, 0}, layers, settings, state));
    ASSERT_EQ(Blocks(kNewUnselectedBank).size(), 1U);
    EXPECT_EQ(Blocks(kNewUnselectedBank)[0].text, "  1.5, 2 mm");
    int targets = 0;
    for (const SUBLAYER* s = BankLayerEntry(kNewUnselectedBank, 1).first; s != nullptr;
         s = s->next) {
        for (const REGION* r = s->chain; r != nullptr; r = r->next) {
            targets += r->kind == kFlash ? 1 : 0;
        }
    }
    EXPECT_EQ(targets, 1);
    EXPECT_FALSE(InsertLocation({0, 0}, {0, 0}, {}, settings, state));
}

} // namespace
} // namespace kv
