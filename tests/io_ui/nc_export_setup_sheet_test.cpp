/*
 * Drives the Export NC Setup sheet through its controls and checks what OK or Cancel leaves
 * behind. A test prepares `record`, opens the sheet on it, switches tabs, works the controls and
 * presses a button; several then compare the record with a copy that holds the expected change, so
 * a stray change elsewhere fails too. The settings lie in the record's image and in its NC export
 * block, while the origin goes to the separate export options. Message boxes and recorded macro
 * statements are checked as well.
 */
#include "foundation/numbers/units.hpp"
#include "foundation/ui/number_dialogs.hpp"
#include "io/ui/nc_export_setup_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sheet_driver.hpp"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace ncx = settings::nc_export;

// The values are the tab positions given to ShowTab, so their order must follow the sheet's pages.
enum NcSetupTab : int { kNcDataFormat, kNcOrigin, kNcOptions, kNcExcellon, kNcSiebMeyer, kNcRout };

constexpr std::size_t kNcOptionBits = settings::kDrillExportOptionsByte;
constexpr std::size_t kNcModeBits = 2;
// Unlike the two offsets above, which count within the NC export block, this one counts within the
// record's image.
constexpr std::size_t kRoutBits = 0x264;

// Bits of one byte, in the record's image or in its NC export block.
struct NC_SHEET_CHANGE {
    // True takes `at` as an offset in the NC export block, false as one in the record's image.
    bool block;
    std::size_t at;
    // The bits that differ from the factory value, whether the control sets or clears them.
    std::uint8_t mask;
};

// Display units are global and decide how typed and shown lengths are read, so the fixture saves
// them, fixes them to inches for the test and puts them back at the end.
class NcExportSetupSheetTest : public SheetTest {
protected:
    NcExportSetupSheetTest() : savedUnits_(DisplayUnits()) { SetDisplayUnits(kUnitsInch); }
    ~NcExportSetupSheetTest() override { SetDisplayUnits(savedUnits_); }

    // May be called repeatedly in one test: the new sheet replaces the previous one and starts
    // from whatever `record` holds then.
    void OpenSheet(CURSOR_POSITION cursor = {}) {
        sheet = std::make_unique<CNCExportSetupSheet>(record, options, cursor);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }

    // The record's image and NC export block where they differ from `b`.
    static std::string NcSheetDifferences(const CAM_SETTINGS& a, const CAM_SETTINGS& b) {
        // Used for failure messages. The block is listed by its own loop after the image, as in "
        // block 3: 2 not 3", where the first number is from `a`.
        std::string text = DifferingBytes(a, b);
        for (std::size_t i = 0; i < kNcExportFormatSize; ++i) {
            if (a.NcExportFormat()[i] != b.NcExportFormat()[i]) {
                text += " block " + std::to_string(i) + ": " +
                        std::to_string(a.NcExportFormat()[i]) + " not " +
                        std::to_string(b.NcExportFormat()[i]);
            }
        }
        return text;
    }

    EXPORT_OPTIONS options;

private:
    int savedUnits_;
};

TEST_F(NcExportSetupSheetTest, OkOnEveryPageOfFactorySettingsChangesNothingAndRecords) {
    const CAM_SETTINGS before = record;
    OpenSheet();
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Export NC Setup"));
    EXPECT_TRUE(Control<QRadioButton>("language0").isChecked());
    EXPECT_TRUE(Control<QRadioButton>("zeros0").isChecked());
    // The sheet opens on the data format page, so the loop starts at the next one. Going through
    // them all catches a page that alters a setting merely by being shown.
    for (int tab = kNcOrigin; tab <= kNcRout; ++tab) {
        ShowTab(tab);
    }
    EXPECT_TRUE(Control<QRadioButton>("excellonFormat1").isChecked());
    EXPECT_TRUE(Control<QLineEdit>("topMCode").text().isEmpty());
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(platform.BoxTexts().empty()) << platform.BoxTexts().back();
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(record == before) << NcSheetDifferences(record, before);
    EXPECT_EQ(options.origin, kOriginAbsolute);
    EXPECT_EQ(statements.statements, (std::vector<Statement>{{kMacroNcExportOptions, {}}}));
}

// Each case starts from factory settings, works one control and expects only the listed bits to
// flip. The digit lists use mask 0x01 because the next entry must change just the lowest bit, as
// going from 2 to 3 does.
TEST_F(NcExportSetupSheetTest, EachControlChangesExactlyItsByteOrBits) {
    const struct {
        int tab;
        const char* control;
        std::vector<NC_SHEET_CHANGE> changes;
    } cases[] = {
        {kNcDataFormat, "language1", {{true, 0, 0x01}}},
        {kNcDataFormat, "leftDigits", {{true, 3, 0x01}}},
        {kNcDataFormat, "rightDigits", {{true, 4, 0x01}}},
        {kNcDataFormat, "coordinates0", {{true, kNcModeBits, 0x02}}},
        {kNcDataFormat, "units1", {{true, kNcModeBits, 0x04}}},
        {kNcDataFormat, "coding1", {{false, settings::kExportCoding.offset, 0x01}}},
        {kNcDataFormat, "zeros1", {{true, kNcModeBits, 0x01}}},
        {kNcDataFormat, "zeros2", {{true, kNcOptionBits, 0x04}, {true, kNcModeBits, 0x01}}},
        {kNcDataFormat, "zeros3", {{true, kNcOptionBits, 0x08}}},
        {kNcOptions, "bothXY", {{true, kNcOptionBits, 0x02}}},
        {kNcOptions, "stepRepeat", {{true, kNcOptionBits, 0x10}}},
        {kNcOptions, "toolParameters", {{true, kNcOptionBits, 0x01}}},
        {kNcExcellon, "excellonFormat0", {{true, ncx::kExcellonFormat1, 0x01}}},
        {kNcExcellon, "excellonZeroSet", {{true, ncx::kZeroSet, 0x01}}},
        {kNcExcellon, "repeatBlocks", {{true, kNcOptionBits, 0x80}}},
        {kNcExcellon, "unitLine", {{true, kNcOptionBits, 0x40}}},
        {kNcExcellon, "omitDigitPattern", {{true, ncx::kOmitDigitPattern, 0x01}}},
        {kNcExcellon, "modeCodes", {{true, ncx::kModeCodes, 0x01}}},
        {kNcExcellon, "excellonParameters", {{true, ncx::kParamFlags, 0x02}}},
        {kNcExcellon, "m162", {{true, ncx::kExcellonM16, 0x02}}},
        {kNcSiebMeyer, "smZeroSet", {{true, ncx::kZeroSet, 0x01}}},
        {kNcSiebMeyer, "timeStamp", {{true, kNcOptionBits, 0x20}}},
        {kNcSiebMeyer, "smParameters", {{true, ncx::kParamFlags, 0x02}}},
        {kNcSiebMeyer, "negativeRoutTools", {{true, ncx::kNegativeRoutTools, 0x01}}},
        {kNcSiebMeyer, "integerTableFeed", {{true, ncx::kIntegerTableFeed, 0x01}}},
        {kNcSiebMeyer, "g111", {{true, ncx::kSiebMeyerG11, 0x01}}},
        {kNcRout, "compensated1", {{false, kRoutBits, 0x01}}},
        {kNcRout, "plungeMidEdge", {{false, kRoutBits, 0x04}}},
        {kNcRout, "arcsToChords", {{false, kRoutBits, 0x02}}},
        {kNcRout, "onlySmallArcs", {{false, kRoutBits, 0x20}}},
        {kNcRout, "quadrantArcs", {{false, kRoutBits, 0x08}}},
        {kNcRout, "tableFeed", {{true, ncx::kParamFlags, 0x04}}},
        {kNcRout, "gEveryBlock", {{false, kRoutBits, 0x10}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // The previous case's OK stored its change in the record, so it must be reset before the
        // expected copy is taken.
        record = CAM_SETTINGS();
        CAM_SETTINGS expected = record;
        for (const NC_SHEET_CHANGE& change : c.changes) {
            std::uint8_t& byte =
                change.block ? expected.NcExportFormat()[change.at] : expected.Image()[change.at];
            // Exclusive or lets the table ignore factory values. For "zeros2" it flips 0x04 in the
            // option byte and then 0x01 in the mode byte, two separate changes made by one
            // control.
            byte ^= change.mask;
        }
        OpenSheet();
        ShowTab(c.tab);
        if (std::string(c.control).ends_with("Digits")) {
            ChooseNextEntry(c.control);
        } else {
            Toggle(c.control);
        }
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(record == expected) << NcSheetDifferences(record, expected);
    }
}

TEST_F(NcExportSetupSheetTest, TheExportFormatKeepsEveryDigitCountEnabled) {
    OpenSheet();
    // "zeros0" is already checked when the sheet opens, so it comes last; that way every toggle is
    // a real change of mode.
    for (const char* zeros : {"zeros3", "zeros2", "zeros1", "zeros0"}) {
        SCOPED_TRACE(zeros);
        Toggle(zeros);
        EXPECT_TRUE(Control<QRadioButton>(zeros).isChecked());
        EXPECT_TRUE(Control<QComboBox>("leftDigits").isEnabled());
        EXPECT_TRUE(Control<QComboBox>("rightDigits").isEnabled());
    }
    EXPECT_EQ(sheet->findChild<QWidget*>(QStringLiteral("toolsOpposite")), nullptr);
}

TEST_F(NcExportSetupSheetTest, ExtraMCommandsShowEmptyForZeroAndStoreTheLeadingNumber) {
    const struct {
        std::uint8_t stored;
        const char* shown;
        const char* typed;
        std::uint8_t expected;
    } cases[] = {
        {5, "5", "", 0},
        {0, "", "12x", 12},
        {7, "7", "abc", 0},
    };
    // The number is read up to the first other character: "12x" stores 12, and "abc", with no
    // leading digits, stores 0 over the old 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        record = CAM_SETTINGS();
        record.NcExportFormat()[ncx::kTopMCode] = c.stored;
        CAM_SETTINGS expected = record;
        expected.NcExportFormat()[ncx::kTopMCode] = c.expected;
        OpenSheet();
        ShowTab(kNcSiebMeyer);
        EXPECT_EQ(Control<QLineEdit>("topMCode").text().toStdString(), c.shown);
        TypeInto("topMCode", c.typed);
        // A text without characters types nothing over the old entry, so Delete is needed to
        // remove it.
        if (*c.typed == '\0') {
            PressKey(Qt::Key_Delete);
        }
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(record == expected) << NcSheetDifferences(record, expected);
    }
    // The last case stored 0, so a newly opened sheet has to show an empty field rather than "0".
    OpenSheet();
    ShowTab(kNcSiebMeyer);
    EXPECT_TRUE(Control<QLineEdit>("topMCode").text().isEmpty());
}

TEST_F(NcExportSetupSheetTest, OriginAndCursorAreShownAndTheOriginStored) {
    OpenSheet({254000, -127000});
    ShowTab(kNcOrigin);
    Toggle("origin1");
    ShowTab(kNcExcellon);
    // Built with the same length formatting and display units as the test runs under, so the
    // expected text doesn't fix a number format.
    const QString cursor = QString::fromStdString("X=" + DisplayLengthText(254000) +
                                                  " Y=" + DisplayLengthText(-127000));
    bool noted = false;
    for (const QLabel* label : sheet->findChildren<QLabel*>()) {
        noted = noted || label->text() == QStringLiteral("G93 from cursor: ") + cursor;
    }
    EXPECT_TRUE(noted);
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(options.origin, kOriginCursor);
    EXPECT_EQ(statements.statements, (std::vector<Statement>{{kMacroNcExportOptions, {}}}));
}

// 0x2D has 0x01, 0x04, 0x08 and 0x20 set but 0x02 and 0x10 clear. The combination must come back
// as it was, without one option being adjusted to suit another.
TEST_F(NcExportSetupSheetTest, RoutOptionsAndAnUnchangedFormatStayAsTheyWere) {
    // An all-digits format whose leading-zeros bit is clear: storing its
    // zero mode again would set that bit.
    record.Set(settings::kRoutExportOptions, std::uint8_t{0x2D});
    // The mode byte at offset 2 is 0x06, which leaves its 0x01 bit clear; the digit bytes at 3 and
    // 4 are both 3.
    const std::uint8_t format[] = {2, 0x04, 0x06, 3, 3};
    std::ranges::copy(format, record.NcExportFormat().begin());
    const CAM_SETTINGS before = record;
    // The second pass goes back to the data format page before OK. The record isn't reset between
    // passes, since neither may change it.
    for (const std::vector<int>& tabs : {std::vector<int>{kNcRout}, std::vector<int>{kNcRout, 0}}) {
        OpenSheet();
        for (const int tab : tabs) {
            ShowTab(tab);
        }
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(record == before) << NcSheetDifferences(record, before);
    }
}

// The Excellon and Sieb Meyer pages each have a control for the same zero set byte. Passing
// through the second page must not write its older value over the change made on the first.
TEST_F(NcExportSetupSheetTest, AChangeOnOnePageSurvivesTheSameFieldOnAnother) {
    OpenSheet();
    ShowTab(kNcExcellon);
    Toggle("excellonZeroSet");
    ShowTab(kNcSiebMeyer);
    ShowTab(kNcRout);
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(record.NcExportFormat()[ncx::kZeroSet], 1);
}

// Edits on four pages are pending when OK rejects a sagitta of 0. Nothing may have reached the
// record, the origin or the macro by then, because Cancel has to leave them all as they were.
TEST_F(NcExportSetupSheetTest, ABadSagittaKeepsTheSheetOpenAndCancelChangesNothing) {
    const CAM_SETTINGS before = record;
    OpenSheet();
    Toggle("language2");
    ShowTab(kNcOrigin);
    Toggle("origin1");
    ShowTab(kNcSiebMeyer);
    Toggle("timeStamp");
    TypeInto("bottomMCode", "30");
    ShowTab(kNcRout);
    TypeInto("sagitta", "0");
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(sheet->isVisible());
    ASSERT_FALSE(platform.BoxTexts().empty());
    // Searching backwards from position 0 tests for a prefix, so the rest of the message is left
    // open.
    EXPECT_EQ(platform.BoxTexts().back().rfind("0 is not a valid length.\nEnter a value larger", 0),
              0u)
        << platform.BoxTexts().back();
    Press(QDialogButtonBox::Cancel);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(record == before) << NcSheetDifferences(record, before);
    EXPECT_EQ(options.origin, kOriginAbsolute);
    EXPECT_TRUE(statements.statements.empty());
}

// The length is kept as typed together with its unit, so "3" under inches gives 3.0 and
// kUnitsInch, not a converted number.
TEST_F(NcExportSetupSheetTest, ATypedSagittaIsStoredInTheDisplayUnits) {
    OpenSheet();
    ShowTab(kNcRout);
    TypeInto("sagitta", "3");
    Press(QDialogButtonBox::Ok);
    const DIM_UNITS sagitta = record.Get(settings::kRoutSagitta);
    EXPECT_DOUBLE_EQ(sagitta.value, 3.0);
    EXPECT_EQ(sagitta.units, kUnitsInch);
}

} // namespace

} // namespace kv
