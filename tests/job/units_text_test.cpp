/*
 * Checks that a text such as "2.5 mm" yields a unit and a scale, read from a plain string or from
 * the settings record.
 */
#include "foundation/numbers/units.hpp"
#include "job/settings/cam_settings.hpp"
#include "job/settings/units_text.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// An unknown unit falls back to inch but keeps its number, as "25.4 feet" shows, and case matters.
// A number that is unreadable, infinite, zero or negative gives 1.0. Trailing letters are ignored,
// so "3mm" counts as 3. Three words give one inch.
TEST(UnitsText, OneOrTwoWordsGiveTheUnitAndTheScale) {
    const struct {
        const char* text;
        int units;
        double scale;
    } rows[] = {
        {"1 inch", kUnitsInch, 1.0},
        {"mil", kUnitsMil, 1.0},
        {"  cm  ", kUnitsCm, 1.0},
        {"2.5 mm", kUnitsMm, 2.5},
        {"0.1\tmicron", kUnitsMicron, 0.1},
        {"25.4 feet", kUnitsInch, 25.4},
        {"MM", kUnitsInch, 1.0},
        {"0 mm", kUnitsMm, 1.0},
        {"-2 mil", kUnitsMil, 1.0},
        {"x mm", kUnitsMm, 1.0},
        {"3mm cm", kUnitsCm, 3.0},
        {"1e999 mm", kUnitsMm, 1.0},
        {"", kUnitsInch, 1.0},
        {"1 2 mm", kUnitsInch, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const UNITS_TEXT parsed = ParseUnitsText(row.text);
        EXPECT_EQ(parsed.units, row.units);
        EXPECT_DOUBLE_EQ(parsed.scale, row.scale);
    }
}

// Goes through the overload that takes the whole record.
TEST(UnitsText, TheRecordsTextIsOneInchUntilChanged) {
    CAM_SETTINGS record;
    EXPECT_EQ(ParseUnitsText(record).units, kUnitsInch);
    EXPECT_DOUBLE_EQ(ParseUnitsText(record).scale, 1.0);
    record.SetText(settings::kDxfUnitsText, "10 micron");
    EXPECT_EQ(ParseUnitsText(record).units, kUnitsMicron);
    EXPECT_DOUBLE_EQ(ParseUnitsText(record).scale, 10.0);
}

} // namespace

} // namespace kv
