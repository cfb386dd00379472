/*
 * Opens each export option dialog on a settings record or an options struct, works its controls
 * and presses OK or Cancel, then checks what was stored. For the record the comparison covers the
 * whole of it against factory settings with the one expected change applied, so a dialog that
 * touches a neighbouring byte fails too. The record outlives the dialogs, which is why the
 * table-driven tests reset it before opening the next one.
 */
#include "foundation/numbers/units.hpp"
#include "io/ui/export_option_dialogs.hpp"
#include "job/settings/cam_settings.hpp"
#include "sheet_driver.hpp"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

class ExportDialogsTest : public SheetTest {
protected:
    // Shows a dialog of the given type on the shared record. Assigning the new sheet destroys the
    // previous one, so references to its controls must not be kept across calls.
    template <typename Dialog>
    void OpenDialog() {
        sheet = std::make_unique<Dialog>(record);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    }
};

// OK on an untouched dialog writes its controls back; the result must equal the factory record
// byte for byte.
TEST_F(ExportDialogsTest, DpfAndDxfOnFactorySettingsStoreNothingNew) {
    OpenDialog<CDlgDPFExportOptions>();
    EXPECT_TRUE(Control<QRadioButton>("units0").isChecked());
    Press(QDialogButtonBox::Ok);
    OpenDialog<CDlgDXFExportOptions>();
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == CAM_SETTINGS()) << DifferingBytes(record, CAM_SETTINGS());
}

TEST_F(ExportDialogsTest, EachDpfAndDxfControlChangesExactlyItsByteOrBit) {
    // The netlistInfo and forceDpf boxes share byte 0x22A. Toggled from factory settings, one
    // leaves 0x03 and the other 0x00, so forceDpf starts out checked and netlistInfo unchecked.
    // The third unit button stores 3, not 2.
    const struct {
        bool dpf;
        const char* control;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {true, "units1", 0x229, 1},         {true, "units2", 0x229, 3},
        {true, "netlistInfo", 0x22A, 0x03}, {true, "forceDpf", 0x22A, 0x00},
        {false, "allAsPolygons", 0x5D7, 1}, {false, "polygonsAs1", 0x5D8, 1},
        {false, "padsAtEnds", 0x5E3, 1},    {false, "roundPadsAsCircle", 0x681, 1},
        {false, "chainedTraces", 0x682, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        record = CAM_SETTINGS();
        if (c.dpf) {
            OpenDialog<CDlgDPFExportOptions>();
        } else {
            OpenDialog<CDlgDXFExportOptions>();
        }
        Toggle(c.control);
        Press(QDialogButtonBox::Ok);
        CAM_SETTINGS expected;
        expected.SetU8(c.at, c.value);
        EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
    }
}

// Both 2 and 3 select the third button, but OK writes 3 even if nothing was touched. Cancel leaves
// the stored 2 alone.
TEST_F(ExportDialogsTest, AStoredDpfUnitOfTwoShowsMillimetresAndStoresThree) {
    record.SetU8(0x229, 2);
    OpenDialog<CDlgDPFExportOptions>();
    EXPECT_TRUE(Control<QRadioButton>("units2").isChecked());
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(record.U8(0x229), 3);
    record.SetU8(0x229, 2);
    OpenDialog<CDlgDPFExportOptions>();
    Press(QDialogButtonBox::Cancel);
    EXPECT_EQ(record.U8(0x229), 2);
}

TEST_F(ExportDialogsTest, TheCutterPadModeChangesOnOkOnly) {
    EXPORT_OPTIONS options;
    // Cancel has to come first: it leaves the mode at no pads, so the second round still finds
    // pads0 checked. After an OK that would no longer hold.
    for (const bool ok : {false, true}) {
        sheet = std::make_unique<CDlgHPGLExportOptions>(options);
        sheet->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
        EXPECT_TRUE(Control<QRadioButton>("pads0").isChecked());
        Toggle("pads2");
        Press(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel);
        EXPECT_EQ(options.cutterPadMode, ok ? kCutterPadsCircles : kCutterNoPads);
    }
}

TEST_F(ExportDialogsTest, OdbAndGdsLengthsAreCheckedAndStoredOnlyWhenTyped) {
    OpenDialog<SarveticOptionsDlg>();
    // The factory value is displayed, yet pressing OK without typing must not write it back in
    // another form.
    EXPECT_EQ(Control<QLineEdit>("panelWidth").text(), "20");
    Press(QDialogButtonBox::Ok);
    OpenDialog<CGDSExportOptions>();
    Press(QDialogButtonBox::Ok);
    EXPECT_TRUE(record == CAM_SETTINGS()) << DifferingBytes(record, CAM_SETTINGS());

    // A length is stored as the typed number with its unit: "12.5 mm" stays 12.5 in millimetres,
    // and a bare "0" is taken as inches. Zero is allowed for the panel height but refused for the
    // sagitta.
    const struct {
        bool odb;
        const char* edit;
        const char* typed;
        const char* refusal;
        std::size_t at;
        DIM_UNITS stored;
    } cases[] = {
        {true, "panelWidth", "12.5 mm", nullptr, 0x850, DIM_UNITS(12.5, kUnitsMm)},
        {true, "panelHeight", "0", nullptr, 0x860, DIM_UNITS(0, kUnitsInch)},
        {false, "sagitta", "0.5 mil", nullptr, 0x9BC, DIM_UNITS(0.5, kUnitsMil)},
        {false, "sagitta", "0", "0 is not a valid length.\nEnter a value larger than 0", 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        record = CAM_SETTINGS();
        if (c.odb) {
            OpenDialog<SarveticOptionsDlg>();
        } else {
            OpenDialog<CGDSExportOptions>();
        }
        TypeInto(c.edit, c.typed);
        Press(QDialogButtonBox::Ok);
        CAM_SETTINGS expected;
        // A refused OK leaves the dialog open with a message, so it is closed with Cancel. The
        // expected record then stays at factory settings.
        if (c.refusal != nullptr) {
            EXPECT_TRUE(sheet->isVisible());
            ASSERT_FALSE(platform.BoxTexts().empty());
            // Searching backwards from position 0 finds the text only at the very start, so this
            // is a prefix test that tolerates more text after it.
            EXPECT_EQ(platform.BoxTexts().back().rfind(c.refusal, 0), 0u)
                << platform.BoxTexts().back();
            Press(QDialogButtonBox::Cancel);
        } else {
            expected.Set(SETTINGS_FIELD<DIM_UNITS>{c.at}, c.stored);
        }
        EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
    }
    record = CAM_SETTINGS();
    OpenDialog<SarveticOptionsDlg>();
    Toggle("nPadsAs1");
    Press(QDialogButtonBox::Ok);
    CAM_SETTINGS expected;
    // The box is checked by default, so one toggle turns it off and stores 0.
    expected.SetU8(0xB1C, 0);
    EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
}

} // namespace

} // namespace kv
