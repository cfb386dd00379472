/*
 * Checks MACRO_ARGS as a writer and a reader of separated fields, and the functions that take one
 * Name=value field apart. Values holding the separator are wrapped in parentheses on writing, and
 * the readers must undo that so the value comes back whole. Popping and ForEachField use the list
 * up, while FindValue leaves it as it was. WritingTable runs normally and again under a comma
 * locale with the same expected texts.
 */
#include "comma_locale.hpp"
#include "foundation/text/key_value_fields.hpp"
#include "foundation/text/macro_args.hpp"

#include <array>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

namespace {

// The list is taken by value, so the caller's fields survive the popping and can still be counted.
std::vector<std::string> PopAll(MACRO_ARGS list) {
    std::vector<std::string> fields;
    while (!list.IsEmpty()) {
        fields.push_back(list.PopField());
    }
    return fields;
}

using Fields = std::vector<std::string>;

void WritingTable() {
    MACRO_ARGS list(", ");
    list.AddText("a");
    // An empty text adds neither a field nor a separator, unlike AddNameValue, which writes
    // "Empty=" below.
    list.AddText("");
    list.AddInt(5);
    list.AddBool(true);
    list.AddDouble(0.1);
    list.AddDouble(-2.5e-12);
    EXPECT_EQ(list.text, "a, 5, True, 0.1, -2.5e-12");

    MACRO_ARGS named;
    named.AddNameValue("Layers", "1, 3");
    named.AddNameInt("Width", 10);
    named.AddNameDouble("Gap", 0.25);
    named.AddNameBool("Fill", false);
    named.AddNameValue("Empty", "");
    // The first text is the name, and the flag picks between the other two, false giving the
    // earlier one.
    named.AddNameChoice({"Side", "Top", "Bottom"}, true);
    named.AddChoice({"No", "Yes"}, false);
    EXPECT_EQ(named.text, "Layers=(1, 3), Width=10, Gap=0.25, Fill=False, Empty=, Side=Bottom, No");

    MACRO_ARGS flags;
    flags.AddNameFlags({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, 0xFF);
    EXPECT_EQ(flags.text,
              "A=True, B=True, C=True, D=True, E=True, F=True, G=True, H=True, I=False");

    MACRO_ARGS printed;
    printed.AddPrintf("%s=%.3f", "x", 1.5);
    printed.AddFormat("%d%%", 50);
    EXPECT_EQ(printed.text, "x=1.500, 50%");
    // AddPrintf records its field here and AddFormat does not, so the earlier text remains.
    EXPECT_EQ(printed.lastField, "x=1.500");
}

} // namespace

TEST(MacroArgs, Writing) {
    WritingTable();
}

TEST(MacroArgs, WritingUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE(WritingTable);
}

TEST(MacroArgs, ConstructorsSkipEmptyTexts) {
    EXPECT_EQ(MACRO_ARGS("; ", {"a", "", "b"}).text, "a; b");
    EXPECT_EQ(MACRO_ARGS(", ", std::set<std::int32_t>{1, 2, 3, 7}).text, "1-3, 7");
    EXPECT_EQ(MACRO_ARGS(", ", std::set<std::int32_t>{4}).text, "4");
    EXPECT_EQ(MACRO_ARGS(", ", std::set<std::int32_t>{}).text, "");
    EXPECT_EQ(MACRO_ARGS(", ", std::set<std::int32_t>{1}).keySign, "");
}

TEST(MacroArgs, StringsAreQuotedWithEmbeddedQuotesDoubled) {
    MACRO_ARGS list;
    list.AddString("");
    list.AddString("C:/jobs/top.gbr");
    list.AddString("say \"hi\"");
    EXPECT_EQ(list.text, R"("", "C:/jobs/top.gbr", "say ""hi""")");
}

TEST(MacroArgs, NullFormatLeavesAnEmptyField) {
    MACRO_ARGS list(", ", {"a"});
    list.AddFormat(nullptr);
    // The separator is still written, so the fields after it keep their positions.
    EXPECT_EQ(list.text, "a, ");
    list.AddText("b");
    EXPECT_EQ(PopAll(list), (Fields{"a", "", "b"}));
}

TEST(MacroArgs, Popping) {
    const struct {
        const char* text;
        Fields fields;
        int count;
    } cases[] = {
        {"a,,b", {"a", "b"}, 2},
        {"a, ,b", {"a", "", "b"}, 1},
        {"a,", {"a"}, 1},
        {"  x  ,  y ", {"x", "y"}, 2},
        {"", {}, 0},
    };
    for (const auto& c : cases) {
        MACRO_ARGS list(",");
        list.text = c.text;
        EXPECT_EQ(PopAll(list), c.fields) << c.text;
        // CountFields stops at a blank field where popping goes on: "a, ,b" counts 1 but pops
        // three fields. It cannot bound a popping loop.
        EXPECT_EQ(list.CountFields(), c.count) << c.text;
    }
    MACRO_ARGS list(", ", {" a ", "yes", "b"});
    EXPECT_EQ(list.PopFieldRaw(), " a ");
    EXPECT_TRUE(list.PopBool());
    EXPECT_EQ(list.PopFieldUpper(), "B");
}

TEST(MacroArgs, FindValue) {
    MACRO_ARGS list;
    list.text = "W=3, Layers=(1, 3), Name = top";
    std::string value;
    // The key W in the text is accepted as a short form of Width, and case is ignored.
    EXPECT_TRUE(list.FindValue("Width", value));
    EXPECT_EQ(value, "3");
    EXPECT_TRUE(list.FindValue("name", value));
    EXPECT_EQ(value, "top");
    EXPECT_FALSE(list.FindValue("Depth", value));
    EXPECT_EQ(value, "");
    EXPECT_EQ(list.text, "W=3, Layers=(1, 3), Name = top");

    // The round trip of a value holding the separator, read by field.
    MACRO_ARGS written;
    written.AddNameValue("Layers", "1, 3");
    EXPECT_EQ(ValueOfKeyValue(written.text), "1, 3");
    EXPECT_EQ(RawValueOfKeyValue(written.text), "(1, 3)");
}

TEST(MacroArgs, ParenthesisedValuesReadBackWhole) {
    constexpr std::string_view kKeys[] = {"Layers", "Width"};
    // Values that start with a parenthesis, such as "(1, 2) 3", are the hard case: the field must
    // end at the match of the outer one.
    for (const char* value : {"1-3, 5", ",", "(x)y", "a, (b, c)", "(1, 2) 3"}) {
        SCOPED_TRACE(value);
        MACRO_ARGS list;
        list.AddNameValue("Layers", value);
        list.AddNameInt("Width", 2);
        EXPECT_EQ(list.CountFields(), 2);
        std::string read;
        EXPECT_TRUE(list.FindValue("Layers", read));
        EXPECT_EQ(read, value);
        EXPECT_TRUE(list.FindValue("Width", read));
        EXPECT_EQ(read, "2");
        std::vector<int> keys;
        EXPECT_TRUE(list.ForEachKeyedField(
            kKeys,
            [&](const std::string& field, int keyword) {
                keys.push_back(keyword);
                return keyword != 0 || ValueOfKeyValue(field) == value;
            },
            false));
        EXPECT_EQ(keys, (std::vector<int>{0, 1}));
    }
    // An opening parenthesis that never closes splits as it always did.
    MACRO_ARGS open(",");
    open.text = "A=(1,B=2";
    EXPECT_EQ(PopAll(open), (Fields{"A=(1", "B=2"}));
}

TEST(MacroArgs, WalkingFields) {
    MACRO_ARGS list(",");
    list.text = "a,, ,b";
    std::vector<std::pair<std::string, int>> seen;
    EXPECT_TRUE(list.ForEachField([&](const std::string& field, int index) {
        seen.emplace_back(field, index);
        return true;
    }));
    // The doubled separator takes no index, but the blank field uses up 1 without being passed on,
    // so b is 2.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int>>{{"a", 0}, {"b", 2}}));
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_FALSE(list.ForEachField([](const std::string&, int) { return true; }));

    const std::array<std::string_view, 3> keywords = {"Mirror", "Rotate", "Scale"};
    MACRO_ARGS keyed(", ", {"rot=90", "M=yes", "bogus=1", "S=2"});
    std::vector<int> hits;
    EXPECT_FALSE(keyed.ForEachKeyedField(
        keywords, [&](const std::string&, int k) { return hits.push_back(k), true; }, false));
    // An unknown key ends the walk, so S=2 is not reached.
    EXPECT_EQ(hits, (std::vector<int>{1, 0}));

    std::uint8_t flags = 0b100;
    MACRO_ARGS flagList(", ", {"Mirror=True", "Scale=no"});
    EXPECT_TRUE(flagList.ReadFlagFields(keywords, flags));
    // The keyword's index is its bit: Mirror sets bit 0, Scale=no clears bit 2, giving 001.
    EXPECT_EQ(flags, 0b001);
    MACRO_ARGS noValue(", ", {"Mirror"});
    EXPECT_FALSE(noValue.ReadFlagFields(keywords, flags));
}

TEST(KeyValueFields, ReadOneField) {
    EXPECT_EQ(KeyOfKeyValue("Width  = 10"), "Width");
    EXPECT_EQ(KeyOfKeyValue("plain "), "plain");
    EXPECT_EQ(RawValueOfKeyValue("plain"), "");
    EXPECT_EQ(ValueOfKeyValue("N=(7"), "(7");
    EXPECT_EQ(IntValueOfKeyValue("N= -12px"), -12);

    int n = 0;
    EXPECT_FALSE(ParseIntInRange("N", n, 0, 10));
    EXPECT_TRUE(ParseIntInRange("N=(7)", n, 0, 10));
    EXPECT_EQ(n, 7);
    // IntValueOfKeyValue does not strip parentheses and so gives 0, where ParseIntInRange above
    // reads 7.
    EXPECT_EQ(IntValueOfKeyValue("N=(7)"), 0);
    EXPECT_FALSE(ParseIntInRange("N=11", n, 0, 10));
    // A refused value must leave the output alone.
    EXPECT_EQ(n, 7);

    double x = 0;
    EXPECT_TRUE(ParseDoubleText("2.5e1mm", x));
    EXPECT_EQ(x, 25);
    EXPECT_TRUE(ParseDoubleInRange("G = 0.5", x, 0, 1));
    EXPECT_EQ(x, 0.5);
    EXPECT_FALSE(ParseDoubleInRange("G=", x, 0, 1));
    EXPECT_FALSE(ParseDoubleValue("G=3", x, [](double v) { return v < 1; }));

    std::string field = "Fill = yes";
    bool b = false;
    EXPECT_TRUE(ParseBoolField(field, b));
    EXPECT_TRUE(b);
    // ParseBoolField also cuts the field down to its key.
    EXPECT_EQ(field, "Fill");
    field = "Fill=F";
    std::uint8_t flags = 0xFF;
    EXPECT_TRUE(ParseBoolValue(field, flags, 0x06));
    EXPECT_EQ(flags, 0xF9);
    // 0xFF without the mask 0x06 was 0xF9; the same call now returns false, as those bits are
    // already clear and nothing changes.
    EXPECT_FALSE(ParseBoolValue(field, flags, 0x06));

    const std::array<std::string_view, 2> sides = {"Top", "Bottom"};
    std::uint8_t side = 9;
    EXPECT_TRUE(ParseKeywordValue("Side=bot", sides, side));
    EXPECT_EQ(side, 1);
    EXPECT_FALSE(ParseKeywordValue("Side=left", sides, side));
    // An empty text would be a prefix of both keywords, so it has to be refused explicitly.
    EXPECT_FALSE(ParseKeyword("", sides, side));
}

} // namespace kv
