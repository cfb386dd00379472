/*
 * Tests the Gerber export sheet by opening it on a settings record, working its controls by name
 * and pressing OK or Cancel. What comes out is checked in three places: the bytes of the record,
 * the separate export options, and the list of recorded macro statements. Settings comparisons
 * mostly cover the whole record, so a control that disturbs a neighbouring byte fails too. Tests
 * that loop over cases start each one from a fresh record and a new sheet.
 */
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "io/options/option_setting_texts.hpp"
#include "io/ui/gerber_export_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sheet_driver.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace kv {

namespace {

// The values are the tab indexes given to ShowTab, so their order must match the order of the
// sheet's pages.
enum GerberTab : int { kFileFormat, kDataFormat, kFields, kExtended, kPolygons, kMisc };

class GerberExportSheetTest : public SheetTest {
protected:
    // The size edits show database lengths in the display units.
    GerberExportSheetTest() : savedUnits_(DisplayUnits()) {
        SetDisplayUnits(kUnitsInch);
        // The tests start with X2 off because choosing X2 disables controls on the Fields,
        // Extended and Polygons pages.
        record.Set(settings::kGerberX2Choice, std::uint8_t{0});
    }
    // The display units outlive the fixture, so the saved ones are put back for later tests.
    ~GerberExportSheetTest() override { SetDisplayUnits(savedUnits_); }

    // Replaces any earlier sheet, so a loop can call it once per case. The record must be prepared
    // beforehand, since the sheet is built from it here.
    void OpenSheet() {
        sheet =
            std::make_unique<CGerberExportOptionsSheet>(record, options, CURSOR_POSITION{}, false);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    EXPORT_OPTIONS options;

private:
    int savedUnits_;
};

TEST_F(GerberExportSheetTest, OkOnEveryPageStoresNothingNewAndRecordsTheStatements) {
    for (const bool x2 : {false, true}) {
        SCOPED_TRACE(x2);
        record = CAM_SETTINGS();
        record.Set(settings::kGerberX2Choice, static_cast<std::uint8_t>(x2));
        const CAM_SETTINGS before = record;
        // Statements pile up over the passes of the loop, so the list is emptied before each
        // sheet.
        statements.statements.clear();
        OpenSheet();
        for (int tab = kDataFormat; tab <= kMisc; ++tab) {
            ShowTab(tab);
        }
        Press(QDialogButtonBox::Ok);
        // The message after << is evaluated only on failure, when there is a box text for back()
        // to return.
        EXPECT_TRUE(platform.BoxTexts().empty()) << platform.BoxTexts().back();
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_TRUE(record == before) << DifferingBytes(record, before);
        EXPECT_EQ(options.origin, kOriginAbsolute);
        EXPECT_EQ(options.flashStyle, kFlashD03);
        std::vector<Statement> expected;
        // With X2 on, only the origin statement is expected. With it off, the format, output and
        // extended statements come first, in this order, because comparing vectors also compares
        // order.
        if (!x2) {
            expected = {{kMacroGerberFormat, {true}},
                        {kMacroGerberOutputOptions, {std::int32_t{0}}},
                        {kMacroExtendedGerberOptions, {}}};
            const std::string polygons = GetExportGBXOptions(record);
            // The polygon statement is expected only when the settings give it some text.
            if (!polygons.empty()) {
                expected.push_back({kMacroExportGbxOptions, {polygons}});
            }
        }
        expected.push_back({kMacroOriginAtZero, {true}});
        EXPECT_EQ(statements.statements, expected);
    }
}

TEST_F(GerberExportSheetTest, TheMdaSheetHasItsFourPagesAndRecordsItsStatements) {
    const CAM_SETTINGS before = record;
    // The MDA options are read from the shared CAM settings, not from the record, so both are
    // compared after OK.
    const std::uint8_t mdaBefore = CamSettings().Get(settings::kMdaOptions);
    // The last argument, true here and false in OpenSheet, selects the MDA form of the sheet.
    sheet = std::make_unique<CGerberExportOptionsSheet>(record, options, CURSOR_POSITION{}, true);
    sheet->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    EXPECT_EQ(sheet->findChild<QTabWidget*>()->count(), 4);
    for (int tab = 1; tab < 4; ++tab) {
        ShowTab(tab);
    }
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == before) << DifferingBytes(record, before);
    EXPECT_EQ(CamSettings().Get(settings::kMdaOptions), mdaBefore);
    EXPECT_EQ(statements.statements,
              (std::vector<Statement>{{kMacroGerberFormat, {true}},
                                      {kMacroGerberOutputOptions, {std::int32_t{0}}},
                                      {kMacroExportMdaOptions, {}},
                                      {kMacroOriginAtZero, {true}}}));
}

// Each row names a control, the byte it should change and the bits to flip there. The before list
// sets bytes first, so that the click has something to change: the g360 row stores 1 at 0x680 and
// expects 0 after OK, with 0x228 left at 0.
TEST_F(GerberExportSheetTest, EachControlChangesExactlyItsByteOrBits) {
    const struct {
        int tab;
        const char* control;
        std::size_t at;
        std::uint8_t mask;
        std::vector<std::pair<std::size_t, std::uint8_t>> before;
    } cases[] = {
        {kFileFormat, "fileFormat0", 0x6A4, 0x01, {}},
        {kFileFormat, "fileFormat2", 0x5E2, 0x01, {{0x5E2, 0}}},
        {kDataFormat, "units1", 0x1CD, 0x04, {{0x1CD, 0}}},
        {kFields, "bothXY", 0x228, 0x01, {}},
        {kFields, "g54", 0x228, 0x08, {}},
        {kFields, "twoDigits", 0x228, 0x10, {}},
        {kFields, "dEachBlock", 0x228, 0x02, {}},
        {kFields, "newLine", 0x228, 0x04, {}},
        {kFields, "omitG74", 0x228, 0x40, {}},
        {kFields, "endMove", 0x228, 0x80, {}},
        {kExtended, "thermal", 0x072, 0x08, {}},
        {kExtended, "stepRepeat", 0x072, 0x20, {}},
        {kExtended, "timeStamp", 0x072, 0x40, {}},
        {kExtended, "layerName", 0x073, 0x01, {}},
        {kExtended, "negative1", 0x072, 0x01, {{0x072, 0}}},
        {kExtended, "outline", 0x073, 0x02, {}},
        {kPolygons, "fill0", 0x680, 0x01, {{0x680, 0}}},
        {kPolygons, "g361", 0x228, 0x20, {{0x680, 0}, {0x228, 0}}},
        {kPolygons, "g360", 0x680, 0x01, {{0x680, 1}, {0x228, 0}}},
        {kMisc, "warnSmaller", 0x072, 0x02, {}},
        {kMisc, "warnLarger", 0x072, 0x80, {}},
        {kMisc, "duplicatePads", 0x5E0, 0x01, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        record = CAM_SETTINGS();
        record.Set(settings::kGerberX2Choice, std::uint8_t{0});
        for (const auto& [at, value] : c.before) {
            record.SetU8(at, value);
        }
        CAM_SETTINGS expected = record;
        // Exclusive or covers controls that set a bit as well as those that clear one: units1
        // starts from 0 at 0x1CD and must end at 0x04. It is worked out before the sheet can touch
        // the record.
        expected.SetU8(c.at, static_cast<std::uint8_t>(record.U8(c.at) ^ c.mask));
        OpenSheet();
        ShowTab(c.tab);
        Toggle(c.control);
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
    }
}

// These two choices are stored in the export options, not in the settings record. One step from
// the default kFlashD03 must give kFlashD02D03, and a cursor origin turns the last statement's
// argument to false.
TEST_F(GerberExportSheetTest, FlashAndOriginGoToTheExportOptions) {
    OpenSheet();
    ShowTab(kFields);
    ChooseNextEntry("flash");
    ShowTab(kMisc);
    Toggle("origin1");
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(options.flashStyle, kFlashD02D03);
    EXPECT_EQ(options.origin, kOriginCursor);
    EXPECT_EQ(statements.statements.back(), (Statement{kMacroOriginAtZero, {false}}));
}

// The lock must follow the choice now on the sheet, not just the stored one: the second and fourth
// rows click a file format after opening and expect the opposite state before OK is pressed.
TEST_F(GerberExportSheetTest, X2LocksItsPagesAndKeepsTheExtendedOptions) {
    const struct {
        bool storedX2;
        const char* choose;
        bool locked;
    } cases[] = {
        {true, nullptr, true},
        {true, "fileFormat1", false},
        {false, nullptr, false},
        {false, "fileFormat0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.storedX2 << (c.choose ? c.choose : ""));
        record = CAM_SETTINGS();
        record.Set(settings::kGerberX2Choice, static_cast<std::uint8_t>(c.storedX2));
        // Starting this byte at 0 makes the final check exact: 0x08 if the thermal box could be
        // toggled, 0 if X2 locked it.
        record.SetU8(0x072, 0);
        OpenSheet();
        if (c.choose != nullptr) {
            Toggle(c.choose);
        }
        for (const auto& [tab, control] :
             {std::pair{kFields, "bothXY"}, std::pair{kExtended, "thermal"},
              std::pair{kPolygons, "fillDCode"}}) {
            ShowTab(tab);
            EXPECT_EQ(Control<QWidget>(control).isEnabled(), !c.locked) << control;
        }
        EXPECT_FALSE(Control<QPushButton>("browse").isEnabled());
        if (!c.locked) {
            ShowTab(kExtended);
            Toggle("thermal");
        }
        Press(QDialogButtonBox::Ok);
        EXPECT_EQ(record.U8(0x072), c.locked ? 0 : 0x08);
    }
}

// A refused entry must leave the sheet open after OK with a message box raised. Cancel then has to
// leave both the record and the statement list untouched.
TEST_F(GerberExportSheetTest, BadEntriesKeepThePageOpenAndCancelChangesNothing) {
    const struct {
        int tab;
        const char* edit;
        const char* typed;
        const char* refusal;
    } cases[] = {
        {kPolygons, "fillDCode", "9", "Please enter an integer between 10 and 99999."},
        {kMisc, "smallerThan", "-1", "-1 is not a valid dimension.\nEnter a value between 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        record = CAM_SETTINGS();
        record.Set(settings::kGerberX2Choice, std::uint8_t{0});
        const CAM_SETTINGS before = record;
        statements.statements.clear();
        OpenSheet();
        ShowTab(c.tab);
        TypeInto(c.edit, c.typed);
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet->isVisible());
        ASSERT_FALSE(platform.BoxTexts().empty());
        // rfind from position 0 can match only at the start, so this is a prefix test. The wording
        // may go on after the part given, as with the upper limit of the dimension.
        EXPECT_EQ(platform.BoxTexts().back().rfind(c.refusal, 0), 0u) << platform.BoxTexts().back();
        Press(QDialogButtonBox::Cancel);
        EXPECT_TRUE(record == before) << DifferingBytes(record, before);
        EXPECT_TRUE(statements.statements.empty());
    }
}

TEST_F(GerberExportSheetTest, TypedSizesAndFillDCodeAreStored) {
    OpenSheet();
    ShowTab(kPolygons);
    TypeInto("fillDCode", "123");
    ShowTab(kMisc);
    // The typed unit must win over the inch display units set by the fixture, so the stored length
    // is compared with what the parser makes of the same text.
    TypeInto("largerThan", "2mm");
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(record.Get(settings::kPolygonFillDCode), 123);
    EXPECT_EQ(record.Get(SETTINGS_FIELD<std::int32_t>{0x348}), ParseLengthWithUnits("2mm"));
}

} // namespace

} // namespace kv
