/*
 * Tests the Gerber import sheet: what it shows for factory settings, which bytes each control
 * changes, which boxes follow which switches, and how it fits the screen. A test opens the sheet
 * on the fixture's record, works controls by name, presses OK or Cancel, and compares the record
 * with one built independently. The sheet writes to that same record, so a test may also alter it
 * while the sheet is open.
 */
#include "io/ui/gerber_import_sheet.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/settings_fields.hpp"
#include "sheet_driver.hpp"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace kv {

namespace {

class GerberImportSheetTest : public SheetTest {
protected:
    // The base class's template has the same name and is hidden by this one, so the call has to
    // name SheetTest.
    void Open() { SheetTest::Open<CGerberImportSheet>(); }
};

TEST_F(GerberImportSheetTest, FactorySettingsShowAndComeBackUnchangedWithTheThreeStatements) {
    Open();
    EXPECT_EQ(Control<QComboBox>("leftDigits").currentText(), "2");
    EXPECT_EQ(Control<QComboBox>("rightDigits").currentText(), "3");
    for (const char* on : {"omitZeros1", "coordinates1", "units0", "arcs1"}) {
        EXPECT_TRUE(Control<QRadioButton>(on).isChecked()) << on;
    }
    // Going through the other pages first shows that merely visiting them changes nothing on OK.
    for (int tab = 1; tab < 4; ++tab) {
        ShowTab(tab);
    }
    Press(QDialogButtonBox::Ok);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(record == CAM_SETTINGS());
    // The format statement carries false here, where the export sheet's tests expect true.
    EXPECT_EQ(statements.statements, (std::vector<Statement>{{kMacroGerberFormat, {false}},
                                                             {kMacroGerberAutoFeatures, {}},
                                                             {kMacroGerberReaderOptions, {}}}));
}

// Changes are made on two different pages, so Cancel has to drop both.
TEST_F(GerberImportSheetTest, CancelStoresAndRecordsNothing) {
    Open();
    Toggle("units1");
    ShowTab(3);
    Toggle("autotranscode");
    Press(QDialogButtonBox::Cancel);
    EXPECT_TRUE(record == CAM_SETTINGS());
    EXPECT_TRUE(statements.statements.empty());
}

TEST_F(GerberImportSheetTest, EachControlChangesExactlyItsByteOrBits) {
    using namespace settings;
    // These helpers return functions that hold the offset and bits by value, so the table rows can
    // use them after the helper has returned.
    const auto orBits = [](std::size_t at, std::uint8_t bits) {
        return [at, bits](CAM_SETTINGS& s) { s.SetU8(at, s.U8(at) | bits); };
    };
    const auto clearBits = [](std::size_t at, std::uint8_t bits) {
        return [at, bits](CAM_SETTINGS& s) {
            // The complement widens to int, hence the cast back to a byte. Clearing 0x01 in 0x0F
            // would leave 0x0E.
            s.SetU8(at, static_cast<std::uint8_t>(s.U8(at) & ~bits));
        };
    };
    const auto byte = [](std::size_t at, std::uint8_t value) {
        return [at, value](CAM_SETTINGS& s) { s.SetU8(at, value); };
    };
    const struct {
        int tab;
        const char* control;
        std::function<void(CAM_SETTINGS&)> change;
    } cases[] = {
        {0, "omitZeros0", clearBits(0x18A, 0x01)},
        {0, "coordinates0", clearBits(0x18A, 0x02)},
        {0, "units1", orBits(0x18A, 0x04)},
        {0, "arcs0", clearBits(0x18A, 0x08)},
        {0, "rightDigits", byte(0x18C, 4)},
        {1, "d030", orBits(0x68, kD03ModalBit)},
        {1, "flashes1", orBits(0x68, kKeepAllFlashesBit)},
        {1, "d04d091", orBits(0x68, kAllowD4D9Bit)},
        {1, "isolatedD011", clearBits(0x68, kIsolatedD01Bit)},
        {1, "zeroLengthDraws2", byte(0x455, 2)},
        {1, "endOfBlock1", byte(0x456, 1)},
        {1, "inexactArcs1", orBits(0x68, kMoveArcCentresBit)},
        {1, "dataAfterM022", [](CAM_SETTINGS& s) { s.SetU32(0x550, 2); }},
        {1, "missingD1", byte(0x5C0, 0)},
        {2, "amRotation1", orBits(0x332, 0x01)},
        {2, "rotateAround0", byte(0x334, 0)},
        {2, "negativeStart1", byte(0x336, 1)},
        {2, "lnName", orBits(0x332, 0x02)},
        {3, "autoload", byte(0x18E, 1)},
        {3, "autotranscode", clearBits(0x80, kAutotranscodeBit)},
        {3, "selfIntersecting", orBits(0x170, 0x08)},
        {3, "mapCToN", byte(0xB27, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        record = CAM_SETTINGS();
        Open();
        ShowTab(c.tab);
        // The digits control is a combo box, so it is stepped on by one entry: the factory value 3
        // becomes 4, as its row expects.
        if (std::string(c.control) == "rightDigits") {
            ChooseNextEntry(c.control);
        } else {
            Toggle(c.control);
        }
        Press(QDialogButtonBox::Ok);
        // Starts from factory settings just as the record did, so after the row's change any
        // further difference is a byte the control should not have touched.
        CAM_SETTINGS expected;
        c.change(expected);
        EXPECT_TRUE(record == expected) << DifferingBytes(record, expected);
    }
}

// Nine switch groups on File Interpretation make the sheet taller than a
// 1000-pixel screen: it opens within the screen, the page scrolling, so OK
// stays where the user can press it; a page that fits scrolls not at all.
TEST_F(GerberImportSheetTest, OpensWithinTheScreenAndScrollsOnlyTheTallPage) {
    Open();
    const QRect screen = sheet->screen()->availableGeometry();
    EXPECT_LE(sheet->frameGeometry().height(), screen.height());
    const QPushButton& ok = *sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_TRUE(screen.contains(QRect(ok.mapToGlobal(QPoint(0, 0)), ok.size())));
    const auto scrolls = [this](int tab) {
        ShowTab(tab);
        const auto* scroller =
            qobject_cast<QScrollArea*>(sheet->findChild<QTabWidget*>()->currentWidget());
        // A maximum above 0 means the page is taller than its view. A page without a scroll area
        // counts as not scrolling.
        return scroller != nullptr && scroller->verticalScrollBar()->maximum() > 0;
    };
    EXPECT_TRUE(scrolls(1));
    EXPECT_FALSE(scrolls(3));
}

TEST_F(GerberImportSheetTest, DigitsAndApertureUnitBoxesFollowTheirSwitches) {
    // Sets this byte to a known value before opening. It must still be 0x07 after OK, although the
    // three unit boxes are switched on and off on the way.
    record.SetU8(0x170, 0x07);
    Open();
    EXPECT_FALSE(Control<QComboBox>("leftDigits").isEnabled());
    EXPECT_TRUE(Control<QComboBox>("rightDigits").isEnabled());
    Toggle("omitZeros0");
    EXPECT_TRUE(Control<QComboBox>("leftDigits").isEnabled());
    EXPECT_FALSE(Control<QComboBox>("rightDigits").isEnabled());
    ChooseNextEntry("leftDigits");

    ShowTab(3);
    const char* unitBoxes[] = {"sameUnits", "gerberUnits", "apsInGerber"};
    // The state is checked before each toggle, so the boxes are seen off, on and off again. The
    // third toggle leaves autoload on, which is why 0x18E must be 1 at the end.
    for (const bool autoload : {false, true, false}) {
        for (const char* name : unitBoxes) {
            EXPECT_EQ(Control<QCheckBox>(name).isEnabled(), autoload) << name;
        }
        Toggle("autoload");
    }
    ShowTab(2);
    Toggle("amRotation1");
    Toggle("lnName");
    // Changes the byte behind the open sheet. OK must add its two bits to the current value, 0xF0
    // | 0x01 | 0x02 = 0xF3, and not write back one remembered from opening.
    record.SetU8(0x332, 0xF0);
    Press(QDialogButtonBox::Ok);
    EXPECT_EQ(record.U8(0x18A) & 0x01, 0);
    EXPECT_EQ(record.U8(0x18B), 3);
    EXPECT_EQ(record.U8(0x18E), 1);
    EXPECT_EQ(record.U8(0x170), 0x07);
    EXPECT_EQ(record.U8(0x332), 0xF3);
}

} // namespace

} // namespace kv
