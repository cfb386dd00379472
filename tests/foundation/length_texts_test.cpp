/*
 * Checks how lengths, points and areas are read from and written to text in the current display
 * units. Plain number texts come first, then LengthTable sets the units with Use and runs its
 * cases both normally and under a locale with a decimal comma, where the results must be the same.
 */
#include "comma_locale.hpp"
#include "foundation/numbers/length_texts.hpp"
#include "foundation/numbers/units.hpp"
#include "units_fixture.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace kv {

TEST(LengthTexts, ParseNumberTextReadsACommaAsThePoint) {
    EXPECT_EQ(ParseNumberText(" 1,5 "), 1.5);
    EXPECT_EQ(ParseNumberText(".5"), 0.5);
    // The comma is taken as the decimal point, so the later point ends the number at 1.234.
    EXPECT_EQ(ParseNumberText("1,234.5"), 1.234);
    EXPECT_EQ(ParseNumberText("-2e3x"), -2000);
    EXPECT_EQ(ParseNumberText("+7"), 7);
    EXPECT_EQ(ParseNumberText("abc"), 0);
    EXPECT_EQ(ParseNumberText(""), 0);
    EXPECT_EQ(ParseNumberText("1e999"), HUGE_VAL);
}

TEST(LengthTexts, IsNumberText) {
    // An empty text and a lone minus pass, but an exponent does not, although ParseNumberText
    // reads one.
    for (const char* good : {"", "-", "5.", ",5", "0.25", " +12,5 ", "0"}) {
        EXPECT_TRUE(IsNumberText(good)) << good;
    }
    for (const char* bad : {"007", "1e5", "  5", "1.2.3", "x"}) {
        EXPECT_FALSE(IsNumberText(bad)) << bad;
    }
}

TEST(LengthTexts, IsDimensionOrPercent) {
    const DisplayUnitsScope units(kUnitsMil, 1000);
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"12.5%", true},  {"  5 mil", true}, {"0,5", true},   {"05", false},
        {"12abc", true},  {"%", false},      {"", false},     {" 12 % ", true},
        {"-3", true},     {"1.2.3%", false}, {"40000", true}, {"40000000", false},
        {"40000000%", true},
    };
    // A mil is 25400 units, so 40000 gives 1016000000 and fits 32 bits while 40000000 does not;
    // 40000000% is not held to that limit.
    for (const auto& c : cases) {
        EXPECT_EQ(IsDimensionOrPercent(c.text), c.valid) << '"' << c.text << '"';
    }
}

namespace {

struct LengthTable : UnitsTest {
    void Run() {
        Use(kUnitsMm, 1000);
        const struct {
            const char* text;
            std::int32_t db;
        } cases[] = {
            {"2.5", 2500000},  {"1in", 25400000},      {"3mil", 76200}, {"25um", 25000000},
            {"25u", 25000000}, {"4microns", 4000000},  {"2m", 50800},   {"0,5 cm", 5000000},
            {"1 MIC", 1000},   {"3e9", kNoCoordinate},
        };
        // Bare numbers are in the display unit. "2m" means mils, 2 * 25400 = 50800, and 3e9 mm
        // cannot fit, giving kNoCoordinate.
        for (const auto& c : cases) {
            EXPECT_EQ(ParseLengthWithUnits(c.text), c.db) << c.text;
        }
        // ParseLength ignores the unit that follows, so this is 1 mm and not 1 inch.
        EXPECT_EQ(ParseLength("1in"), 1000000);
        std::int32_t a = 0;
        std::int32_t b = 0;
        ParseLengthsWithUnits({{&a, "1"}, {&b, "1 mil"}});
        EXPECT_EQ(a, 1000000);
        EXPECT_EQ(b, 25400);

        std::string first;
        std::string second;
        FormatLengthsToStrings({{&first, 2500000}, {&second, -1}});
        EXPECT_EQ(first, "2.5");
        EXPECT_EQ(second, "-0.000001");
        EXPECT_EQ(FormatPointInUnits(1500000, 0, ", ", true), "1.5, 0 mm");
        EXPECT_EQ(FormatPointInUnits(1500000, 2000000, " ", false), "1.5 2");
        EXPECT_EQ(FormatXYText(100000000, -20000), "X=100 Y=-0.02 mm");
    }

    void RunAreas() {
        Use(kUnitsInch, 100);
        // At 1e12 per square inch a square mil is 1e6, so 100000 is 0.1; areas this small move
        // from inches to mils.
        EXPECT_EQ(FormatArea(100000, true, -1), "0.1 mils\xC2\xB2");
        EXPECT_EQ(FormatArea(2.5e12, true, 2), "2.5 inches\xC2\xB2");
        EXPECT_EQ(FormatArea(1e12, false, 0), "1");
        EXPECT_EQ(FormatArea(1e14, false, 0), "100");
        // So small that even mils need "%g": its exponent keeps its zero.
        EXPECT_EQ(FormatArea(1e-4, false, -1), "1e-10");
        Use(kUnitsCm, 1000);
        EXPECT_EQ(FormatArea(5e7, true, -1), "0.00005 mm\xC2\xB2");
        EXPECT_EQ(FormatArea(0, true, -1), "0 mm\xC2\xB2");
    }
};

} // namespace

TEST_F(LengthTable, ReadAndWritten) {
    Run();
    RunAreas();
}

TEST_F(LengthTable, ReadAndWrittenUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE([this] {
        Run();
        RunAreas();
    });
}

} // namespace kv
