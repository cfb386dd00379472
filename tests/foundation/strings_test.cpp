/*
 * Pins down the edge cases of the text helpers: edits by position and by pattern, searches without
 * case, padding and counting, number texts, and the decoding of X2 field values. The helpers hand
 * back new text, except for the counted replacements, which change their argument and return the
 * number of hits. The number table runs twice, once plainly and once under a locale with a decimal
 * comma, and must give the same texts.
 */
#include "comma_locale.hpp"
#include "foundation/reporting/count_texts.hpp"
#include "foundation/text/strings.hpp"
#include "foundation/text/utf8_text.hpp"

#include <gtest/gtest.h>

namespace kv {

TEST(Strings, EditByPosition) {
    // The end is exclusive, so 2 to 4 removes "cd". An end past the text is cut to its length,
    // while -1 or an end before the start changes nothing.
    EXPECT_EQ(EraseRange("abcdef", 2, 4), "abef");
    EXPECT_EQ(EraseRange("abcdef", 2, -1), "abcdef");
    EXPECT_EQ(EraseRange("abcdef", 4, 2), "abcdef");
    EXPECT_EQ(EraseRange("abcdef", 9, 12), "abcdef");
    EXPECT_EQ(EraseRange("abcdef", 3, 99), "abc");
    // The text's length is a valid position and appends; one further, or a negative one, returns
    // the text unchanged.
    EXPECT_EQ(InsertAt("abc", "X", 3), "abcX");
    EXPECT_EQ(InsertAt("abc", "X", 0), "Xabc");
    EXPECT_EQ(InsertAt("abc", "X", -1), "abc");
    EXPECT_EQ(InsertAt("abc", "X", 4), "abc");
    EXPECT_EQ(ReplaceRange("abcdef", "XY", 1, 3), "aXYdef");
}

TEST(Strings, EditByPattern) {
    EXPECT_EQ(EraseFirst("a-b-c", "-"), "ab-c");
    EXPECT_EQ(EraseFirst("abc", 'x'), "abc");
    // Removing the inner "ab" joins the outer a and b into a new match, which must go as well.
    EXPECT_EQ(EraseAll("aabb", "ab"), "");
    EXPECT_EQ(EraseAll("a-b-c", '-'), "abc");
    EXPECT_EQ(EraseAll("abc", ""), "abc");
    // The replacement comes before the pattern in the argument list.
    EXPECT_EQ(ReplaceFirst("a-b-c", "+", "-"), "a+b-c");
    EXPECT_EQ(ReplaceFirst("abc", "+", "-"), "abc");

    std::string text = "a-b-c";
    // The replacement contains the pattern, so the search has to continue after the inserted text
    // or it would never end.
    EXPECT_EQ(ReplaceAllCounted(text, "--", "-"), 2);
    EXPECT_EQ(text, "a--b--c");
    EXPECT_EQ(ReplaceAllCounted(text, "x", ""), 0);
    EXPECT_EQ(text, "a--b--c");
}

TEST(Strings, CaseInsensitiveSearchKeepsTheInputsCharacters) {
    EXPECT_EQ(FindNoCase("Gerber File", "FILE"), 7);
    EXPECT_EQ(FindNoCase("Gerber File", 'f'), 7);
    EXPECT_EQ(FindNoCase("Gerber", "drill"), -1);
    // Case is ignored for matching alone; the text that stays keeps its own capitals.
    EXPECT_EQ(EraseFirstNoCase("Top TOP top", "top"), " TOP top");
    EXPECT_EQ(EraseAllNoCase("Top TOP top", "top"), "  ");
    EXPECT_EQ(EraseAllNoCase("aAbB", 'a'), "bB");
    EXPECT_EQ(ReplaceFirstNoCase("one Two two", "2", "TWO"), "one 2 two");

    std::string text = "Drill drill DRILL";
    EXPECT_EQ(ReplaceAllNoCaseCounted(text, "rout", "DRILL"), 3);
    EXPECT_EQ(text, "rout rout rout");
    // Bytes above 0x7F are never case-folded.
    EXPECT_EQ(FindNoCase("\xC3\xA9t\xC3\xA9", "\xC3\x89"), -1);
}

TEST(Strings, MeasureAndShape) {
    EXPECT_EQ(PadRight("abc", 5), "abc  ");
    EXPECT_EQ(PadRight("abcdef", 5), "abcdef");
    // Tab stops lie every 4 columns. After "a" three spaces reach the stop, but a tab already on a
    // stop, as after "abcd", gives four.
    EXPECT_EQ(ExpandTabs("a\tb", 4), "a   b");
    EXPECT_EQ(ExpandTabs("\tb", 4), "    b");
    EXPECT_EQ(ExpandTabs("abcd\te", 4), "abcd    e");
    EXPECT_EQ(CountChar("a,b,c", ','), 2);
    EXPECT_EQ(CountChar("", ','), 0);
    // Matches do not overlap, so "aaaa" holds two. An empty pattern counts as none.
    EXPECT_EQ(CountOccurrences("aaaa", "aa"), 2);
    EXPECT_EQ(CountOccurrences("aaaa", ""), 0);
    // Counting starts at 1: the second comma is at index 3. Asking for number 0 gives index 0
    // whether or not a comma is there.
    EXPECT_EQ(FindNthChar("a,b,c", ',', 2), 3);
    EXPECT_EQ(FindNthChar("a,b,c", ',', 3), -1);
    EXPECT_EQ(FindNthChar("a,b,c", ',', 0), 0);
    EXPECT_EQ(FindNthChar("", ',', 1), -1);
    EXPECT_EQ(RepeatChar('-', 3), "---");
    EXPECT_EQ(RepeatText("ab", 2), "abab");
    EXPECT_EQ(RepeatText("ab", 0), "");
}

namespace {

// Kept apart from the tests so that both locales run the same expectations, all with a decimal
// point.
void NumberTextTable() {
    EXPECT_EQ(FormatInt(-42), "-42");
    EXPECT_EQ(FormatUnsigned(4000000000U), "4000000000");
    EXPECT_EQ(FormatDouble(0.1), "0.1");
    // Ten significant digits are kept and trailing zeros dropped, hence nine digits in the next
    // line.
    EXPECT_EQ(FormatDouble(1.0 / 3), "0.3333333333");
    EXPECT_EQ(FormatDouble(1.234567890123e12), "1.23456789e+12");
    EXPECT_EQ(FormatFixed(2.5, 3), "2.500");
    // The width is the length of the text and the precision its digits after the point: "12.345"
    // has 6 characters and 3 decimals.
    EXPECT_EQ(NumberTextFormat("12.345"), "%6.3lf");
    EXPECT_EQ(NumberTextFormat("100"), "%3.0lf");
    EXPECT_EQ(IntText(7), "7");
    EXPECT_EQ(DoubleText(0.25), "0.25");
}

} // namespace

TEST(Strings, NumberTexts) {
    NumberTextTable();
}

TEST(Strings, NumberTextsUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE(NumberTextTable);
}

// X2 attribute values write characters as \uXXXX; only whole escapes of
// characters are decoded.
TEST(X2FieldTexts, EscapesAndQuotesGo) {
    // Text that is no whole escape stays as it is: three digits, a non-hex digit, or D800, which
    // is half of a surrogate pair and no character. Quotes go as a pair, so a single one stays.
    const struct {
        const char* field;
        const char* text;
    } cases[] = {
        {"REF\\u002A\\u002A", "REF**"},
        {"\"C1\"", "C1"},
        {"\"\\u00B5F\"", "\xC2\xB5"
                         "F"},
        {"\\u20AC", "\xE2\x82\xAC"},
        {"\\u002", "\\u002"},
        {"\\uD800x", "\\uD800x"},
        {"\\u00G1", "\\u00G1"},
        {"a\\", "a\\"},
        {"\"", "\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(X2FieldText(c.field), c.text) << c.field;
    }
}

} // namespace kv
