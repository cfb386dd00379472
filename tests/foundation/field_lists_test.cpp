/*
 * Checks text lists whose fields are split by a separator character: reading, replacing, joining,
 * searching, sorting and filling placeholders. Functions without a separator argument use a shared
 * current one, normally a bar, so code that changes it must put it back. The numeric checks run
 * twice, the second time under a locale with a decimal comma, because the results must not depend
 * on the process locale.
 */
#include "comma_locale.hpp"
#include "foundation/text/field_lists.hpp"

#include <gtest/gtest.h>
#include <stdexcept>

namespace kv {

TEST(FieldLists, GetFields) {
    // Field numbers start at 0, and a last of -1 means through the end. Missing fields count as
    // empty but keep their separators, so fields 1 to 3 of "a|b" give "b||". A negative first or a
    // reversed range gives nothing.
    const struct {
        const char* list;
        int first, last;
        const char* fields;
    } cases[] = {
        {"a|b|c", 1, 1, "b"},   {"a|b|c", 0, -1, "a|b|c"}, {"a|b|c", 2, 2, "c"},
        {"a|b|c", 1, 2, "b|c"}, {"a|b", 1, 3, "b||"},      {"a", 1, 2, "|"},
        {"a|b|", 2, 2, ""},     {"a|b", 2, 1, ""},         {"a|b", -1, 0, ""},
        {"", 0, 0, ""},         {"a|b|c", 1, 0, ""},       {"|x", 0, 0, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetFields(c.list, c.first, c.last), c.fields)
            << c.list << " " << c.first << ".." << c.last;
    }
    EXPECT_EQ(GetFieldWith("a\tb", 1, '\t'), "b");
    EXPECT_EQ(GetFieldsWith("a;b;c", 0, 1, ';'), "a;b");
    EXPECT_EQ(FieldSeparator(), '|');
}

TEST(FieldLists, SeparatorScopeRestoresOnThrow) {
    // Unwinding must restore the bar, or every later list call would split at tabs.
    EXPECT_THROW(
        {
            const FieldSeparatorScope scope('\t');
            EXPECT_EQ(GetFields("a\tb", 1, 1), "b");
            throw std::runtime_error("reader failed");
        },
        std::runtime_error);
    EXPECT_EQ(FieldSeparator(), '|');
    SetSavedFieldSeparator(',');
    EXPECT_EQ(SavedFieldSeparator(), ',');
    // No scope object guards the saved separator, so it is put back by hand.
    SetSavedFieldSeparator('|');
}

TEST(FieldLists, SetAndJoin) {
    EXPECT_EQ(SetField("a|b|c", 1, "X"), "a|X|c");
    EXPECT_EQ(SetField("a|b|c", 0, ""), "|b|c");
    // Missing fields are created empty up to the index; a negative index leaves the list
    // unchanged.
    EXPECT_EQ(SetField("a", 3, "X"), "a|||X");
    EXPECT_EQ(SetField("a|", 1, "X"), "a|X");
    EXPECT_EQ(SetField("a|b", -1, "X"), "a|b");
    EXPECT_EQ(JoinFields("a", "", "c"), "a||c");
    // Values are not escaped: a bar inside one becomes a field boundary, giving three fields from
    // two arguments.
    EXPECT_EQ(JoinFields(std::string("x|y"), "z"), "x|y|z");
}

TEST(FieldLists, SubstituteFields) {
    EXPECT_EQ(SubstituteFields("Layer * of *", "3|12"), "Layer 3 of 12");
    // An empty field ends the substitution, so 12 is never used.
    EXPECT_EQ(SubstituteFields("Layer * of *", "3||12"), "Layer 3 of *");
    // Each field replaces the first star of the current text, including one just inserted: "*x and
    // *" then becomes "yx and *".
    EXPECT_EQ(SubstituteFields("* and *", "*x|y"), "yx and *");
    // The section sign turns into a star only after the fields are placed, so the 9 finds no star
    // to replace.
    EXPECT_EQ(SubstituteFields("5 \xC2\xA7 *", "2|9"), "5 * 2");
}

namespace {

void NumericFieldTable() {
    // Parsing stops at the first character that does not fit, and text without a number gives 0.
    EXPECT_EQ(GetFieldInt("7|-12x|z", 1), -12);
    EXPECT_EQ(GetFieldInt("7|-12x|z", 2), 0);
    EXPECT_EQ(GetFieldDouble("1| 0,25 ", 1), 0.25);
    EXPECT_EQ(FindField("x|y|z", "z"), 2);
    EXPECT_EQ(FindField("x|y|z", "Z"), -1);
    EXPECT_EQ(FindFieldDouble("1|.5|2", 0.5), 1);
    EXPECT_EQ(FindFieldDouble("1|0,5", 0.5), 1);
    EXPECT_EQ(FindFieldInt("a|12|3", 3), 2);
    EXPECT_EQ(FindFieldFirstChar("ab||cd", 'c'), 2);
    EXPECT_EQ(FindFieldFirstChar("ab||cd", '\0'), 1);
    // x reads as 0 and so as false; the first nonzero field is the 2.
    EXPECT_EQ(FindFieldBool("0|x|2", true), 2);
    EXPECT_EQ(FindFieldBool("3|0", false), 1);
    EXPECT_EQ(SortFieldsAsInts("10|9|-1"), "-1|9|10");
    EXPECT_EQ(SortFieldsAsText("b|a|B"), "B|a|b");
    // Text is compared by unsigned bytes, placing 0xC3 after z. The character sort below keeps
    // just the first byte of each field and puts that same byte first.
    EXPECT_EQ(SortFieldsAsText("\xC3\xA9|z"), "z|\xC3\xA9");
    // The fields are written anew from their values, which drops the trailing zero and turns the
    // comma into a point.
    EXPECT_EQ(SortFieldsAsDoubles("2.50|1|0,5"), "0.5|1|2.5");
    EXPECT_EQ(SortFieldsAsChars("cat|\xC3\xA9|ant"), "\xC3|a|c");
}

} // namespace

TEST(FieldLists, NumericFields) {
    NumericFieldTable();
}

TEST(FieldLists, NumericFieldsUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE(NumericFieldTable);
}

} // namespace kv
