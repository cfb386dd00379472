/*
 * Checks the texts through which option settings are read and written, for drill import options,
 * drill formats, DXF units and GBX export. A write splits its text at the given separator and
 * applies item by item to a settings record; the matching read turns the record back into a text
 * with a fixed item order. A bad item makes the write return false and sets the script argument
 * error, but items already applied stay. Byte comparisons with a factory record show that a write
 * touches no neighbouring setting.
 */
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "io/options/drill_format_text.hpp"
#include "io/options/option_setting_texts.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Every byte of the record that differs from the factory record.
std::vector<std::size_t> ChangedOffsets(const CAM_SETTINGS& settings) {
    // A default-constructed record holds the factory settings, so it serves as the baseline.
    const CAM_SETTINGS factory;
    std::vector<std::size_t> changed;
    for (std::size_t at = 0; at < kSettingsSize; ++at) {
        if (settings.Image()[at] != factory.Image()[at]) {
            changed.push_back(at);
        }
    }
    return changed;
}

// The drill export format is kept outside the bytes that Image() returns, so ChangedOffsets cannot
// see a change in it. A test of an export write needs both helpers; the positions here count from
// the start of the format.
std::vector<std::size_t> ChangedNcExportBytes(const CAM_SETTINGS& settings) {
    const CAM_SETTINGS factory;
    std::vector<std::size_t> changed;
    for (std::size_t at = 0; at < kNcExportFormatSize; ++at) {
        if (settings.NcExportFormat()[at] != factory.NcExportFormat()[at]) {
            changed.push_back(at);
        }
    }
    return changed;
}

class OptionKeywordTextsTest : public ::testing::Test {
protected:
    // The last error is shared between tests, so one left by an earlier test must not be taken for
    // this one's.
    OptionKeywordTextsTest() { SetLastErrorNumber(kErrNone); }

    CAM_SETTINGS settings;
};

TEST_F(OptionKeywordTextsTest, FactoryTextsReadAsTheyAreRecorded) {
    EXPECT_EQ(GetDrillImportOptionsText(settings),
              "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True");
    EXPECT_EQ(DrillDataFormatText(settings),
              "Left=2, Right=4, Absolute, English, ASCII, Trailing, Excellon, ToolsOpposite=False");
    EXPECT_EQ(GetImportDXFUnits(settings), "1 inch");
}

TEST_F(OptionKeywordTextsTest, DrillImportOptionsApplyItemByItem) {
    // Names and values may be shortened and in lower case, as in "block=del". "Format2=maybe"
    // succeeds and gives False, so an unknown word for a yes-or-no item is no error, whereas an
    // unknown M00 word, an empty value or an unknown name is. After an error the rest is not read:
    // Format2=F leaves Format2 at True.
    const struct {
        const char* text;
        bool ok;
        const char* readBack;
    } cases[] = {
        {"M00=t, IgnoreG92=yes", true,
         "IgnoreG92=True, BlockDelete=Follow, M00=Tool, Format2=True"},
        {"Format2=maybe", true, "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=False"},
        {"block=del, m00=ign", true,
         "IgnoreG92=False, BlockDelete=Delete, M00=Ignore, Format2=True"},
        // The items before the bad one stay applied.
        {"IgnoreG92=Y, M00=Never, Format2=F", false,
         "IgnoreG92=True, BlockDelete=Follow, M00=End, Format2=True"},
        {"BlockDelete=", false, "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True"},
        {"Format3=True", false, "IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True"},
    };
    for (const auto& c : cases) {
        // A fresh record for each row, because even a failing row can leave changes behind.
        CAM_SETTINGS record;
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(SetDrillImportOptions(record, ", ", c.text), c.ok) << c.text;
        EXPECT_EQ(LastErrorNumber(), c.ok ? kErrNone : kErrScriptArguments) << c.text;
        EXPECT_EQ(GetDrillImportOptionsText(record), c.readBack) << c.text;
    }
    ASSERT_TRUE(SetDrillImportOptions(settings, ", ", "M00=t, IgnoreG92=yes"));
    // The stored numbers behind the words: M00=Tool is kept as 2, IgnoreG92=True as 1.
    EXPECT_EQ(settings.Get(settings::kExcellonM00), 2);
    EXPECT_EQ(settings.Get(settings::kNcIgnoreZeroSet), 1);
}

TEST_F(OptionKeywordTextsTest, DrillFormatTextsNameEveryPartOfTheFormat) {
    // The five bytes are language, options, mode, left digits and right digits. In the second row
    // options 0x84 is 0x80 for ToolsOpposite plus 0x04 for All, and mode 0x05 is 0x04 for Metric
    // plus 0x01 for Leading. All takes precedence over Leading, and the missing 0x02 reads as
    // Incremental. The export texts leave out ToolsOpposite.
    const struct {
        std::array<std::uint8_t, 5> format;
        std::uint8_t coding;
        DrillFormatUse use;
        const char* text;
    } cases[] = {
        {{0, 0x00, 0x02, 2, 4},
         0,
         DrillFormatUse::kImport,
         "Left=2, Right=4, Absolute, English, ASCII, Trailing, Excellon, ToolsOpposite=False"},
        {{2, 0x84, 0x05, 3, 3},
         1,
         DrillFormatUse::kImport,
         "Left=3, Right=3, Incremental, Metric, EBCDIC, All, Sieb & Meyer, ToolsOpposite=True"},
        {{4, 0x08, 0x03, 6, 0},
         2,
         DrillFormatUse::kExport,
         "Left=6, Right=0, Absolute, English, EIA, Decimal, PMJ"},
        {{1, 0x00, 0x01, 0, 5},
         0,
         DrillFormatUse::kExport,
         "Left=0, Right=5, Incremental, English, ASCII, Leading, Wessel"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatDrillFormatText(c.format, c.coding, c.use), c.text);
    }
}

TEST_F(OptionKeywordTextsTest, DrillFormatWritesChangeOnlyWhatTheirItemsName) {
    // "abs, met" sets 0x02 and 0x04, giving mode 0x06. "All" sets two bits in different bytes,
    // 0x04 in the options and 0x01 in the mode. ToolsOpposite for export is accepted without any
    // effect. In "Right=6, Left=7, Metric" the 6 is kept, Left=7 is refused and Metric is never
    // reached.
    const struct {
        const char* text;
        DrillFormatUse use;
        bool ok;
        std::array<std::uint8_t, 5> format;
        std::uint8_t coding;
    } cases[] = {
        // From {0, 0x00, 0x00, 2, 4}, ASCII.
        {"abs, met", DrillFormatUse::kExport, true, {0, 0x00, 0x06, 2, 4}, 0},
        {"Left=3, Right=5, 360, EIA, Sieb",
         DrillFormatUse::kExport,
         true,
         {2, 0x00, 0x08, 3, 5},
         2},
        {"All", DrillFormatUse::kImport, true, {0, 0x04, 0x01, 2, 4}, 0},
        {"dec, wes, ToolsOpposite=yes", DrillFormatUse::kImport, true, {1, 0x88, 0x00, 2, 4}, 0},
        // Only the import format has the opposite-units flag.
        {"ToolsOpposite=True", DrillFormatUse::kExport, true, {0, 0x00, 0x00, 2, 4}, 0},
        {"Right=6, Left=7, Metric", DrillFormatUse::kExport, false, {0, 0x00, 0x00, 2, 6}, 0},
        {"Right=-1", DrillFormatUse::kImport, false, {0, 0x00, 0x00, 2, 4}, 0},
        {"ToolsOpposite=", DrillFormatUse::kImport, false, {0, 0x00, 0x00, 2, 4}, 0},
    };
    for (const auto& c : cases) {
        // Format and coding are both input and output of the call, so they are set back to the
        // same start for each row.
        std::array<std::uint8_t, 5> format{0, 0x00, 0x00, 2, 4};
        std::uint8_t coding = 0;
        SetLastErrorNumber(kErrNone);
        EXPECT_EQ(SetDrillFormatFromText(", ", c.text, format, coding, c.use), c.ok) << c.text;
        EXPECT_EQ(LastErrorNumber(), c.ok ? kErrNone : kErrScriptArguments) << c.text;
        EXPECT_EQ(format, c.format) << c.text;
        EXPECT_EQ(coding, c.coding) << c.text;
    }
}

TEST_F(OptionKeywordTextsTest, SettingsFormatsKeepTheirOtherBytes) {
    ASSERT_TRUE(SetDrillExportFormat(settings, ", ", "abs, met, EBCDIC"));
    // The character coding lies in the settings image while the format does not, so one write
    // shows up in both lists, with one byte in each.
    EXPECT_EQ(ChangedOffsets(settings), (std::vector<std::size_t>{settings::kExportCoding.offset}));
    EXPECT_EQ(ChangedNcExportBytes(settings), (std::vector<std::size_t>{kNcMode}));
    EXPECT_EQ(DrillExportFormatText(settings),
              "Left=2, Right=4, Absolute, Metric, EBCDIC, Trailing, Excellon");

    CAM_SETTINGS record;
    // The bad item is the first one, so nothing has been applied yet and the record must still
    // equal the factory one. The error text quotes the item as it was given.
    EXPECT_FALSE(SetDrillExportFormat(record, ", ", "Left=7"));
    EXPECT_NE(LastErrorText().find("\"Left=7\""), std::string::npos);
    EXPECT_TRUE(ChangedOffsets(record).empty());
    EXPECT_TRUE(ChangedNcExportBytes(record).empty());

    CAM_SETTINGS import;
    ASSERT_TRUE(SetDrillDataFormat(import, ", ", "ToolsOpp=T, EIA"));
    // Unlike the export format, the import format is part of the image, so its options byte and
    // the coding both appear here. The list is compared in ascending order of offset.
    EXPECT_EQ(ChangedOffsets(import),
              (std::vector<std::size_t>{settings::kDrillImportFormat.offset + kNcOptions,
                                        settings::kImportCoding.offset}));
}

TEST_F(OptionKeywordTextsTest, DxfUnitsKeepNineteenCharacters) {
    // 25 characters are given and the first 19 are kept; the rest is dropped without an error, as
    // the setter reports nothing.
    SetImportDXFUnits(settings, "1234567890123456789012345");
    EXPECT_EQ(GetImportDXFUnits(settings), "1234567890123456789");
    EXPECT_EQ(settings.U8(0x5D4), 0);
}

TEST_F(OptionKeywordTextsTest, GbxOptionsSwitchFromTracesToPolygons) {
    settings.Set(settings::kPolygonsFilledWithTraces, std::uint8_t{1});
    // While polygons are filled with traces there is no polygon option to report, so the text is
    // empty.
    EXPECT_EQ(GetExportGBXOptions(settings), "");
    ASSERT_TRUE(SetExportGBXOptions(settings, ", ", "PolyHolesAsScratch=False"));
    // Naming the polygon option is enough to turn trace filling off, even when its value is False.
    // From then on the read returns a text.
    EXPECT_EQ(settings.Get(settings::kPolygonsFilledWithTraces), 0);
    EXPECT_EQ(GetExportGBXOptions(settings), "PolyHolesAsScratch=False");
    ASSERT_TRUE(SetExportGBXOptions(settings, ", ", "poly=yes"));
    EXPECT_EQ(GetExportGBXOptions(settings), "PolyHolesAsScratch=True");
    EXPECT_FALSE(SetExportGBXOptions(settings, ", ", "Thermals=True"));
    EXPECT_EQ(LastErrorNumber(), kErrScriptArguments);
}

} // namespace

} // namespace kv
