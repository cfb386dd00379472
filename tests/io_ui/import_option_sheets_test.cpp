/*
 * Drives the import option dialogs through their widgets and checks the settings record, the
 * recorded macro statements and the message boxes that result. Most tests follow one path: set up
 * the record, open a sheet on it, operate controls, press OK or Cancel, then compare. The record
 * must be prepared before opening, because the controls take their first state from it.
 * Single-control checks run through a shared table whose rows pair a control with the change
 * expected in an otherwise default record. Dialogs that need other constructor arguments are built
 * by hand and handed to the fixture's sheet pointer, which the helpers work on.
 */
#include "io/import/import_context.hpp"
#include "io/import/import_format.hpp"
#include "io/ui/drill_import_sheet.hpp"
#include "io/ui/hpgl_import_sheet.hpp"
#include "io/ui/import_job_options.hpp"
#include "io/ui/netlist_import_options.hpp"
#include "io/ui/settings_dialog.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sheet_driver.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

// Base of the drill format bytes; the tests address single bytes as kFormat + 1 to kFormat + 3.
constexpr std::size_t kFormat = settings::kDrillImportFormat.offset;

// Gives a five-byte view into the record itself, not a copy, so what SetNCZeroMode writes through
// it lands in s. The view must not outlive s.
NC_NUMBER_BYTES FormatBytes(CAM_SETTINGS& s) {
    return NC_NUMBER_BYTES(s.Block(settings::kDrillImportFormat).data(), 5);
}

// One row of a control table: which control to operate on which tab, and the edit that turns a
// default record into the expected one.
struct CONTROL_CASE {
    int tab;
    const char* control;
    // Typed into an edit; null clicks the control.
    const char* typed;
    // Applied to a fresh default record, never to the one the sheet edits, so it must describe the
    // whole difference that OK makes.
    std::function<void(CAM_SETTINGS&)> change;
};

std::function<void(CAM_SETTINGS&)> Byte(std::size_t at, std::uint8_t value) {
    return [at, value](CAM_SETTINGS& s) { s.SetU8(at, value); };
}
// Sets or clears only the masked bits and keeps the rest of the byte. With 0x02 and on == false, a
// byte of 0x06 becomes 0x04. The operators promote to int, hence the cast back to eight bits.
std::function<void(CAM_SETTINGS&)> Bits(std::size_t at, std::uint8_t bits, bool on) {
    return [at, bits, on](CAM_SETTINGS& s) {
        s.SetU8(at, static_cast<std::uint8_t>(on ? s.U8(at) | bits : s.U8(at) & ~bits));
    };
}
std::function<void(CAM_SETTINGS&)> Word(std::size_t at, std::uint32_t value) {
    return [at, value](CAM_SETTINGS& s) { s.SetU32(at, value); };
}

class ImportSheetsTest : public SheetTest {
protected:
    // Runs each row on its own default record and a newly opened sheet, so rows can't influence
    // each other and their order doesn't matter. Recorded statements are not compared here.
    template <typename Sheet>
    void RunControlTable(const std::vector<CONTROL_CASE>& cases) {
        for (const CONTROL_CASE& c : cases) {
            SCOPED_TRACE(c.control);
            record = CAM_SETTINGS();
            Open<Sheet>();
            // Tab 0 needs no switch, being the page a sheet opens on; sheets without tabs use 0
            // too.
            if (c.tab > 0) {
                ShowTab(c.tab);
            }
            if (c.typed != nullptr) {
                // Digit counts are combo boxes, where a click alone would choose nothing, so names
                // ending in "Digits" step to the next entry: leftDigits goes from 2 to 3.
                TypeInto(c.control, c.typed);
            } else if (std::string(c.control).ends_with("Digits")) {
                ChooseNextEntry(c.control);
            } else {
                Toggle(c.control);
            }
            Press(QDialogButtonBox::Ok);
            EXPECT_FALSE(sheet->isVisible());
            CAM_SETTINGS expected;
            c.change(expected);
            // Comparing whole records also catches a control that writes to a byte belonging to
            // another option.
            EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
        }
    }
};

TEST_F(ImportSheetsTest, DrillOptionsOnFactorySettingsComeBackUnchangedWithTheirStatements) {
    Open<CDrillImportSheet>();
    EXPECT_TRUE(Control<QRadioButton>("zeros0").isChecked());
    EXPECT_TRUE(Control<QRadioButton>("language0").isChecked());
    // Visiting the other two pages before OK checks that merely showing them alters no setting.
    ShowTab(1);
    ShowTab(2);
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == CAM_SETTINGS()) << DifferingBytes(record, CAM_SETTINGS());
    // OK records both statements, format first, even though no option was changed.
    EXPECT_EQ(statements.statements,
              (std::vector<Statement>{
                  {kMacroDrillFormat,
                   {true, std::string("Left=2, Right=4, Absolute, English, ASCII, Trailing, "
                                      "Excellon, ToolsOpposite=False")}},
                  {kMacroDrillImportOptions,
                   {std::string("IgnoreG92=False, BlockDelete=Follow, M00=End, Format2=True")}}}));
}

TEST_F(ImportSheetsTest, EachDrillOptionChangesExactlyItsByteOrBits) {
    // A zero mode gets its own helper because SetNCZeroMode decides which format bytes and bits it
    // touches. Mode 0 has no row, as zeros0 is already selected by default.
    const auto zeroMode = [](int mode) {
        return [mode](CAM_SETTINGS& s) { SetNCZeroMode(FormatBytes(s), mode); };
    };
    RunControlTable<CDrillImportSheet>({
        {0, "language1", nullptr, Byte(kFormat, 1)},
        {0, "leftDigits", nullptr, Byte(kFormat + 3, 3)},
        {0, "zeros1", nullptr, zeroMode(1)},
        {0, "zeros2", nullptr, zeroMode(2)},
        {0, "zeros3", nullptr, zeroMode(3)},
        {0, "coordinates0", nullptr, Bits(kFormat + 2, 0x02, false)},
        {0, "units1", nullptr, Bits(kFormat + 2, 0x04, true)},
        {0, "toolsOpposite", nullptr, Bits(kFormat + 1, 0x80, true)},
        {0, "coding2", nullptr, Byte(settings::kImportCoding.offset, 2)},
        {1, "firstDCode", "600", Word(settings::kDrillImportFirstDCode.offset, 600)},
        {1, "ignoreZeroSet", nullptr, Byte(settings::kNcIgnoreZeroSet.offset, 1)},
        {2, "excellonFormat0", nullptr, Byte(settings::kExcellonFormat2.offset, 0)},
        {2, "blockDelete2", nullptr, Byte(settings::kNcBlockDelete.offset, 2)},
        {2, "m001", nullptr, Byte(settings::kExcellonM00.offset, 1)},
    });
}

TEST_F(ImportSheetsTest, TheZeroModeEnablesItsDigitCounts) {
    const struct {
        const char* zeros;
        bool left;
        bool right;
    } cases[] = {
        {"zeros0", true, false},
        {"zeros1", false, true},
        {"zeros2", true, true},
        {"zeros3", false, false},
    };
    // 0x04 in this byte has to open the sheet as zeros2, which proves the mode is read from the
    // record and not assumed.
    record.SetU8(kFormat + 1, 0x04);
    Open<CDrillImportSheet>();
    EXPECT_TRUE(Control<QRadioButton>("zeros2").isChecked());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zeros);
        Toggle(c.zeros);
        EXPECT_EQ(Control<QComboBox>("leftDigits").isEnabled(), c.left);
        EXPECT_EQ(Control<QComboBox>("rightDigits").isEnabled(), c.right);
    }
    Toggle("zeros0");
    // Changed while the sheet is open: OK must still leave 0x01 cleared for zeros0, while 0x02,
    // the bit that coordinates0 clears, stays set. So 0x03 ends as 0x02, and the earlier 0x04 in
    // the byte before it becomes 0.
    record.SetU8(kFormat + 2, 0x03);
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(record.U8(kFormat + 1), 0);
    EXPECT_EQ(record.U8(kFormat + 2), 0x02);
}

// The typed values lie just outside the limits, 9 below 10 and 100000 above 99999. A refused OK
// shows the message and leaves the sheet open, so each round ends with Cancel.
TEST_F(ImportSheetsTest, AFirstDCodeOutsideItsRangeKeepsTheSheetOpen) {
    const struct {
        int tab;
        const char* typed;
        const char* message;
    } cases[] = {
        {1, "9", "Please enter an integer between 10 and 99999."},
        {1, "100000", "Please enter an integer between 10 and 99999."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Open<CDrillImportSheet>();
        ShowTab(c.tab);
        TypeInto("firstDCode", c.typed);
        Press(QDialogButtonBox::Ok);
        EXPECT_TRUE(sheet->isVisible());
        // Stops the test here if no box appeared, since back() on an empty list is undefined.
        ASSERT_FALSE(platform.BoxTexts().empty());
        EXPECT_EQ(platform.BoxTexts().back(), c.message);
        Press(QDialogButtonBox::Cancel);
        EXPECT_TRUE(record == CAM_SETTINGS());
    }
    // Neither a refused OK nor a Cancel may record a statement.
    EXPECT_TRUE(statements.statements.empty());

    Open<CHpglImportSheet>();
    // The HPGL limit is 100 lower than the drill one, so 99900 is the first value refused; the
    // HPGL table below accepts 99899.
    TypeInto("firstDCode", "99900");
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(platform.BoxTexts().back(), "Please enter an integer between 10 and 99899.");
}

TEST_F(ImportSheetsTest, HpglOptionsChangeOnlyTheirBitsAndRecordOnOk) {
    Open<CHpglImportSheet>();
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == CAM_SETTINGS());
    // An unchanged OK still records the statement, with no arguments.
    EXPECT_EQ(statements.statements, (std::vector<Statement>{{kMacroHpglOptions, {}}}));

    const std::size_t flags = settings::kHpglImportFlags.offset;
    // The flags share one byte. Clicking isotropic or autoSelectText clears its bit because both
    // are on by default, whereas choosing zeroLengthDraws0 sets 0x04.
    RunControlTable<CHpglImportSheet>({
        {0, "firstDCode", "99899", Word(settings::kHpglPenScale.offset, 99899)},
        {0, "zeroLengthDraws0", nullptr, Bits(flags, 0x04, true)},
        {0, "ignoreIP", nullptr, Bits(flags, 0x01, true)},
        {0, "isotropic", nullptr, Bits(flags, 0x02, false)},
        {0, "autoSelectText", nullptr, Bits(flags, 0x08, false)},
        {0, "ignoreFills", nullptr, Bits(flags, 0x20, true)},
    });
}

TEST_F(ImportSheetsTest, BitmapAndGdsDialogsStoreTheirFieldsOnOkOnly) {
    // The toggle is cancelled before the other dialog is confirmed untouched, so one comparison
    // covers both: the record must still equal the defaults.
    Open<CImportBitmapOptions>();
    Toggle("copperPixels0");
    Press(QDialogButtonBox::Cancel);
    Open<CImportGDSOptions>();
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == CAM_SETTINGS());

    // Both ends of the range, 0 and 100, are accepted; 100.5 is refused further down.
    RunControlTable<CImportBitmapOptions>({
        {0, "copperPixels0", nullptr, Bits(0x22C, 0x01, true)},
        {0, "whiteStartsAt", "0", [](CAM_SETTINGS& s) { s.SetF64(0x238, 0); }},
        {0, "whiteStartsAt", "100", [](CAM_SETTINGS& s) { s.SetF64(0x238, 100); }},
    });
    RunControlTable<CImportGDSOptions>({
        {0, "groupPolygons", nullptr, Byte(0x988, 0)},
        {0, "preserveLayers", nullptr, Byte(0x989, 1)},
    });

    record = CAM_SETTINGS();
    Open<CImportBitmapOptions>();
    TypeInto("whiteStartsAt", "100.5");
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(platform.BoxTexts().back(), "Please enter a number between 0 and 100.");
    Press(QDialogButtonBox::Cancel);
    EXPECT_TRUE(record == CAM_SETTINGS());
}

TEST_F(ImportSheetsTest, DxfOptionsSplitTheUnitsTextAndStoreAndRecordItOnOk) {
    const struct {
        const char* stored;
        const char* scale;
        const char* unit;
    } opened[] = {
        {"1 inch", "1", "inch"},
        {"10 micron", "10", "micron"},
        // 2.54 is no scale of the list; a text without blank is all unit.
        {"2.54 cm", "1", "cm"},
        {"mm", "1", "mm"},
        {"1 furlong", "1", "inch"},
    };
    for (const auto& c : opened) {
        SCOPED_TRACE(c.stored);
        record.SetText(settings::kDxfUnitsText, c.stored);
        Open<CImportDXFOptions>();
        EXPECT_EQ(Control<QComboBox>("scale").currentText().toStdString(), c.scale);
        EXPECT_EQ(Control<QComboBox>("unit").currentText().toStdString(), c.unit);
        Press(QDialogButtonBox::Cancel);
        // Cancel must keep the stored text even where the lists show something else, as with "2.54
        // cm" shown as 1 and cm.
        EXPECT_EQ(record.Text(settings::kDxfUnitsText), c.stored);
    }
    EXPECT_TRUE(statements.statements.empty());

    record = CAM_SETTINGS();
    Open<CImportDXFOptions>();
    ChooseNextEntry("scale");
    ChooseNextEntry("unit");
    Toggle("overrideUnits");
    Toggle("sketchPolylines");
    Press(QDialogButtonBox::Ok);
    EXPECT_FALSE(sheet->isVisible());
    CAM_SETTINGS expected;
    expected.SetText(settings::kDxfUnitsText, "0.1 mm");
    expected.Set(settings::kDxfOverrideUnits, std::uint8_t{1});
    expected.Set(settings::kDxfSketchPolylines, std::uint8_t{1});
    EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
    // The units come first, then the override flag. The sketchPolylines change reaches the record
    // but adds no statement.
    EXPECT_EQ(statements.statements,
              (std::vector<Statement>{{kMacroImportDxfUnits, {std::string("0.1 mm")}},
                                      {kMacroImportDxfOverrideUnits, {true}}}));

    // OK on what is shown stores the text as the lists spell it.
    record = CAM_SETTINGS();
    record.SetText(settings::kDxfUnitsText, "2.54 cm");
    Open<CImportDXFOptions>();
    Press(QDialogButtonBox::Ok);
    // The scale fell back to 1 on opening, so OK replaces "2.54 cm" with "1 cm" although no
    // control was touched.
    EXPECT_EQ(record.Text(settings::kDxfUnitsText), "1 cm");
    EXPECT_EQ(record.Get(settings::kDxfOverrideUnits), 0);
}

TEST_F(ImportSheetsTest, NetlistOptionsStoreTheFirstLayerAndTheirTwoFlagsOnOk) {
    IMPORT_CONTEXT import;
    import.layersStartAt = 3;
    // Cancel has to run first: both rounds share the record and the import context, and the second
    // expects layer 3 and a checked addFeature again, which holds only if Cancel stored nothing.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        sheet = std::make_unique<CImportNetlistOptions>(record, import);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        EXPECT_TRUE(Control<QComboBox>("layersStartAt").currentText().startsWith("  3) ("));
        EXPECT_TRUE(Control<QCheckBox>("addFeature").isChecked());
        // Down steps the editable list; Return would press OK.
        ClickOn(Control<QComboBox>("layersStartAt"));
        PressKey(Qt::Key_Down);
        Toggle("addFeature");
        Toggle("renameNoConnect");
        Press(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(import.layersStartAt, ok ? 4 : 3);
        // addFeature is bit 0x01 and renameNoConnect bit 0x02. Toggling both turns the default
        // 0x01 into 0x02 on OK.
        EXPECT_EQ(record.U8(0x1A3), ok ? 0x02 : 0x01);
    }
}

// The dialog only asks: the import dialog takes the layer after OK.
TEST_F(ImportSheetsTest, JobOptionsOfferEveryLayerFromTheStartLayerAndAnswerTheChoice) {
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        auto dialog = std::make_unique<CImportJobOptions>(3);
        // The reference keeps the concrete type reachable for Layer() after ownership moves to
        // sheet. Moving the pointer leaves the dialog object in place, so the reference stays
        // valid until sheet is reassigned.
        CImportJobOptions& options = *dialog;
        sheet = std::move(dialog);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        auto& layers = Control<QComboBox>("layersStartAt");
        EXPECT_EQ(layers.count(), 255);
        EXPECT_EQ(layers.currentData().toInt(), 3);
        ChooseNextEntry("layersStartAt");
        Press(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(options.result(), ok ? QDialog::Accepted : QDialog::Rejected);
        // After Cancel the answer is the start layer 3 again, although the list had been stepped
        // to 4.
        EXPECT_EQ(options.Layer(), ok ? 4 : 3);
    }
}

} // namespace

} // namespace kv
