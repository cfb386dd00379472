/*
 * Checks keyword matching, unit names, and the parsing and formatting of typed lengths, areas and
 * percentages. A typed value is a number followed by an optional unit, and the caller supplies the
 * unit to assume when none is recognised. The table of typed values is a plain function so that it
 * can run once normally and once under a locale that writes decimals with a comma.
 */
#include "comma_locale.hpp"
#include "foundation/numbers/unit_words.hpp"
#include "foundation/numbers/units.hpp"
#include "foundation/text/keywords.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string_view>

namespace kv {

TEST(Keywords, PrefixMatching) {
    EXPECT_TRUE(IsPrefixNoCase("Gerb", "GERBER"));
    EXPECT_TRUE(IsPrefixNoCase("", "x"));
    EXPECT_FALSE(IsPrefixNoCase("GerberX", "Gerber"));

    const std::array<std::string_view, 2> yesNo = {"Yes", "No"};
    // The text must be the shorter side here: "n" begins "No", but "nope" is too long. An empty
    // text matches nothing, although IsPrefixNoCase accepts it.
    EXPECT_EQ(FindKeywordByPrefix("n", yesNo), 1);
    EXPECT_EQ(FindKeywordByPrefix("nope", yesNo), -1);
    EXPECT_EQ(FindKeywordByPrefix("", yesNo), -1);
    EXPECT_EQ(FindKeywordByPrefix("y", KeywordList()), -1);
    // The roles are swapped: the keyword must begin the text, and a miss is 0 instead of -1.
    EXPECT_EQ(FindKeywordAtStart("no way", yesNo), 2);
    EXPECT_EQ(FindKeywordAtStart("maybe", yesNo), 0);

    EXPECT_TRUE(ContainsKeywordsInOrder("Top copper layer", {"top", "layer"}));
    EXPECT_FALSE(ContainsKeywordsInOrder("layer top", {"top", "layer"}));
    EXPECT_TRUE(ContainsKeywordsInOrder("anything", {}));
    EXPECT_EQ(CommonPrefixLengthNoCase("Drill", "DRAW"), 2);
    EXPECT_EQ(CommonPrefixLengthNoCase("", "x"), 0);
    EXPECT_EQ(SkipBlanks(" \t\r\nx "), 4U);
    // Byte A0, a no-break space in Latin-1, is not skipped as a blank.
    EXPECT_EQ(SkipBlanks("\xA0x"), 0U);
}

TEST(UnitWords, FindAndParse) {
    EXPECT_EQ(FindUnitKeyword("inch"), kUnitsInch);
    EXPECT_EQ(FindUnitKeyword("mic"), kUnitsMicron);
    // A lone m could begin mil, micron or mm; mil wins, and it takes "mic" to reach micron.
    EXPECT_EQ(FindUnitKeyword("m"), kUnitsMil);
    EXPECT_EQ(FindUnitKeyword("ft"), kNoUnits);

    const struct {
        const char* text;
        int code;
        int length;
    } cases[] = {
        {"c", kUnitsCm, 1},       {"cm", kUnitsCm, 2},         {"cx", kNoUnits, 0},
        {"in", kUnitsInch, 2},    {"INCH", kUnitsInch, 4},     {"inches", kUnitsInch, 6},
        {"inX", kUnitsInch, 2},   {"ix", kNoUnits, 0},         {"m", kUnitsMil, 1},
        {"mi", kUnitsMil, 2},     {"mil", kUnitsMil, 3},       {"mils", kUnitsMil, 4},
        {"mic", kUnitsMicron, 3}, {"micron", kUnitsMicron, 4}, {"micrometre", kUnitsMicron, 4},
        {"mm", kUnitsMm, 2},      {"mmx", kUnitsMm, 2},        {"mx", kNoUnits, 0},
        {"u", kUnitsMicron, 1},   {"um", kUnitsMicron, 2},     {"ux", kNoUnits, 0},
        {"ft", kNoUnits, 0},      {"\"", kNoUnits, 0},         {"", kNoUnits, 0},
    };
    for (const auto& c : cases) {
        // The odd start value shows that length is written even on failure, where it must become
        // 0.
        int length = -7;
        EXPECT_EQ(ParseUnitName(c.text, length), c.code) << c.text;
        EXPECT_EQ(length, c.length) << c.text;
    }
}

namespace {

void TypedValueTable() {
    // Point and comma both work as the decimal mark. Text without a number gives 0 in the assumed
    // unit.
    const struct {
        const char* text;
        double value;
        int units;
    } dims[] = {
        {"2.5mm", 2.5, kUnitsMm}, {"2,5 MM", 2.5, kUnitsMm}, {".5", 0.5, kUnitsInch},
        {"3\"", 3, kUnitsInch},   {"1e3mm", 1000, kUnitsMm}, {"-4 um", -4, kUnitsMicron},
        {"x", 0, kUnitsInch},
    };
    for (const auto& c : dims) {
        const DIM_UNITS dim = ParseDimText(c.text, kUnitsInch);
        EXPECT_EQ(dim.value, c.value) << c.text;
        EXPECT_EQ(dim.units, c.units) << c.text;
    }
    // The unit must come before the square mark: "4 sqmm" is not recognised as millimetres and
    // falls back to inches.
    const struct {
        const char* text;
        double value;
        int units;
    } areas[] = {
        {"1e3mm", 1000, kUnitsMm},
        {"4 mm sq", 4, kUnitsMm},
        {"4 sqmm", 4, kUnitsInch},
        {"2,5 cmSq", 2.5, kUnitsCm},
    };
    for (const auto& c : areas) {
        const AREA_UNITS area = ParseAreaText(c.text, kUnitsInch);
        EXPECT_EQ(area.value, c.value) << c.text;
        EXPECT_EQ(area.units, c.units) << c.text;
    }

    // Zero is the same length in any unit, so its unit is left out even where it differs from the
    // given one.
    EXPECT_EQ(FormatDimUnlessUnit({0.0, kUnitsMil}, kUnitsMm), "0");
    EXPECT_EQ(FormatDimUnlessUnit({0.1, kUnitsMm}, kUnitsMm), "0.1");
    EXPECT_EQ(FormatDimUnlessUnit({0.1, kUnitsMm}, kUnitsInch), "0.1 mm");
    // Ten significant digits are written.
    EXPECT_EQ(FormatDimWithUnit({1.0 / 3, kUnitsMm}), "0.3333333333 mm");
    // Fields show plain decimals where the formatter above gives 1e-06.
    EXPECT_EQ(FormatDimUnlessUnit({0.000001, kUnitsInch}, kUnitsInch), "1e-06");
    EXPECT_EQ(FormatDimForField({0.000001, kUnitsInch}, kUnitsInch), "0.000001");
    EXPECT_EQ(FormatDimForField({0.0000254, kUnitsMm}, kUnitsInch), "0.0000254 mm");
    EXPECT_EQ(FormatDimForField({1234567.5, kUnitsMil}, kUnitsMil), "1234567.5");
    EXPECT_EQ(FormatDimForField({0.0, kUnitsMil}, kUnitsMm), "0");
    // A value without a valid unit gets no unit text.
    EXPECT_EQ(FormatDimWithUnit({5, kNoUnits}), "5");
    EXPECT_EQ(FormatAreaUnlessUnit({2, kUnitsMm}, kUnitsInch), "2 mmSq");
    EXPECT_EQ(FormatAreaUnlessUnit({2, kNoUnits}, kUnitsInch), "2");
    EXPECT_EQ(ValueInUnits({250, kUnitsMicron}, kUnitsMm), 0.25);

    const DIM_OR_PERCENT percent = ParseDimOrPercentText("50%", kUnitsMm);
    EXPECT_TRUE(percent.isPercent);
    EXPECT_EQ(percent.percent, 50);
    // A percentage carries no length unit, so code that reads units must look at isPercent first.
    EXPECT_EQ(percent.units, kNoUnits);
    EXPECT_EQ(FormatDimOrPercent(percent), "50%");
    // Zero per cent is written as a bare 0, so its percent sign does not survive formatting.
    EXPECT_EQ(FormatDimOrPercent(ParseDimOrPercentText("0%", kUnitsMm)), "0");
    EXPECT_EQ(FormatDimOrPercent(ParseDimOrPercentText("2 mil", kUnitsMm)), "2 mil");
}

} // namespace

TEST(UnitWords, LengthsInTheExponentFormKeepTheirUnit) {
    const DIM_UNITS cases[] = {
        {5e-05, kUnitsInch}, {2.5e10, kUnitsMm}, {-1e-07, kUnitsMil}, {3e-06, kUnitsMicron}};
    for (const DIM_UNITS& dim : cases) {
        const std::string text = FormatDimWithUnit(dim);
        SCOPED_TRACE(text);
        // Centimetres appear in none of the cases, so a unit lost behind the exponent would show
        // up as kUnitsCm. The values have few digits, which lets them come back exactly equal.
        const DIM_UNITS read = ParseDimText(text, kUnitsCm);
        EXPECT_EQ(read.value, dim.value);
        EXPECT_EQ(read.units, dim.units);
    }
    EXPECT_EQ(ParseDimText("5e-05", kUnitsCm).units, kUnitsCm);
    EXPECT_EQ(ParseAreaText("2e-05 mmSq", kUnitsInch).units, kUnitsMm);
}

TEST(UnitWords, TypedValues) {
    TypedValueTable();
}

TEST(UnitWords, TypedValuesUnderCommaLocale) {
    // Results must match the normal run exactly, so neither parsing nor formatting may depend on
    // the locale's decimal mark.
    KV_RERUN_UNDER_COMMA_LOCALE(TypedValueTable);
}

} // namespace kv
