/*
 * Builds blocks of quoted keys and values with KEYED_TEXT, wraps them as a named block and reads
 * them back through a second object. Texts that could not survive that trip must be refused on
 * writing, and damaged blocks must fail with a fixed message, which ThrownText captures. The last
 * test covers StampDate, which replaces dates by today's, with the platform clock set by hand.
 */
#include "comma_locale.hpp"
#include "foundation/reporting/exceptions.hpp"
#include "foundation/text/date_stamps.hpp"
#include "foundation/text/keyed_text.hpp"
#include "platform/recording/recording_platform.hpp"
#include "units_fixture.hpp"

#include <ctime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// The text of the program exception that fn throws.
template <typename Fn>
std::string ThrownText(Fn fn) {
    // Another exception type passes through and fails the calling test, so a wrong kind of error
    // is not mistaken for a message.
    try {
        fn();
    } catch (const QXT_EXCEPTION& e) {
        return e.Text();
    }
    return "nothing thrown";
}

struct KeyedTextTable : UnitsTest {
    void Run() {
        // Lengths are held at 1000000 per millimetre: 2500000 is written as "2.5 mm" and "0.5 mm"
        // reads as 500000.
        Use(kUnitsMm, 1000);
        KEYED_TEXT block;
        block.AddEntry("NoseX", "1 mm");
        block.AddEntry("Nose", "0.5 mm");
        block.AddEntryBool("Split", true);
        block.AddEntryInt("Count", -3);
        block.AddEntryLength("Width", 2500000);
        block.AddEntryLength("Zero", 0);
        block.AddEntryDimOrPercent("Gap", "20%");
        block.AddEntryPoint("Origin", 1000000, -250000);
        block.AddEntryArray("Pads", {"a b", "c"});
        block.AddEntryArray("None", {});
        EXPECT_EQ(block.Text().substr(0, 47), R"("NoseX" : "1 mm", "Nose" : "0.5 mm", "Split" : )");

        const std::string named = block.AsNamedBlock("Model");
        EXPECT_EQ(named, "Model = {" + block.Text() + "}");
        // substr(6) drops "Model ", so the name is put back with a blank before it, which the
        // constructor must skip.
        const KEYED_TEXT read("Model", " Model " + named.substr(6));
        EXPECT_EQ(read.Text(), block.Text());
        EXPECT_EQ(read.GetValue("Nose"), "0.5 mm");
        EXPECT_EQ(read.GetValue("NoseX"), "1 mm");
        EXPECT_EQ(read.GetLength("Nose"), 500000);
        EXPECT_TRUE(read.GetBool("Split"));
        EXPECT_EQ(read.GetInt("Count"), -3);
        EXPECT_EQ(read.GetValue("Width"), "2.5 mm");
        EXPECT_EQ(read.GetValue("Zero"), "0");
        EXPECT_EQ(read.GetValue("Gap"), "20%");
        EXPECT_EQ(read.GetLength("OriginX"), 1000000);
        EXPECT_EQ(read.GetLength("OriginY"), -250000);
        // GetArray appends to the vector, so "kept" stays in front and the empty array adds
        // nothing.
        std::vector<std::string> pads = {"kept"};
        read.GetArray("Pads", pads);
        EXPECT_EQ(pads, (std::vector<std::string>{"kept", "a b", "c"}));
        read.GetArray("None", pads);
        EXPECT_EQ(pads.size(), 3U);
        std::string value = "unchanged";
        EXPECT_FALSE(read.TryGetValue("Missing", value));
        EXPECT_EQ(value, "unchanged");
    }
};

} // namespace

TEST_F(KeyedTextTable, BuildNameAndReadBack) {
    Run();
}

TEST_F(KeyedTextTable, BuildNameAndReadBackUnderCommaLocale) {
    KV_RERUN_UNDER_COMMA_LOCALE(Run);
}

TEST(KeyedText, AKeyMatchesOnlyAsAWholeQuotedKey) {
    const KEYED_TEXT block("B", R"(B = { "Note" : "Nose", "NoseX" : "1", "Nose" : "2" })");
    // Nose also occurs as the value of Note and as the start of NoseX; neither may be taken for
    // the key.
    EXPECT_EQ(block.GetValue("Nose"), "2");
    EXPECT_EQ(ThrownText([&] { block.GetValue("Nos"); }), "Can't find Nos");

    // The quoted key " : " also spans the first entry's key, separator and
    // value: "a" : ":b".
    KEYED_TEXT separators;
    separators.AddEntry("a", ":b");
    separators.AddEntry(" : ", "c");
    EXPECT_EQ(separators.GetValue(" : "), "c");
    EXPECT_EQ(separators.GetValue("a"), ":b");
}

TEST(KeyedText, Failures) {
    // The name is matched by case, and a missing closing brace or equals sign gives the same
    // message as a missing name.
    EXPECT_EQ(ThrownText([] { KEYED_TEXT("Model", "model = {}"); }), "Can't find Model");
    EXPECT_EQ(ThrownText([] { KEYED_TEXT("Model", "Model = {\"a\" : \"b\""); }),
              "Can't find Model");
    EXPECT_EQ(ThrownText([] { KEYED_TEXT("Model", "Model {}"); }), "Can't find Model");

    const KEYED_TEXT noQuotes("M", R"(M = {"a" : [ "1", "2", "k" : 5})");
    EXPECT_EQ(ThrownText([&] { noQuotes.GetValue("k"); }), "Missing opening \"");
    EXPECT_EQ(ThrownText([&] { KEYED_TEXT("M", R"(M = {"k" : "v})").GetValue("k"); }),
              "Missing closing \"");
    std::vector<std::string> items;
    EXPECT_EQ(ThrownText([&] { noQuotes.GetArray("a", items); }), "Can't find ] for array");
    EXPECT_EQ(ThrownText([&] { KEYED_TEXT("M", R"(M = {"k" : "v"})").GetArray("k", items); }),
              "Can't find [ for array");
    EXPECT_EQ(ThrownText([&] { noQuotes.GetArray("zz", items); }), "Can't find zz");
    EXPECT_TRUE(items.empty());
}

TEST(KeyedText, RefusesTextsThatWouldReadBackWrong) {
    KEYED_TEXT block;
    EXPECT_NE(ThrownText([&] { block.AddEntry("Name", "say \"hi\""); }), "nothing thrown");
    EXPECT_NE(ThrownText([&] { block.AddEntry("Name", "a}b"); }), "nothing thrown");
    EXPECT_NE(ThrownText([&] { block.AddEntry("K\"", "v"); }), "nothing thrown");
    EXPECT_NE(ThrownText([&] { block.AddEntryArray("List", {"a,b"}); }), "nothing thrown");
    EXPECT_NE(ThrownText([&] { block.AddEntryArray("List", {"ok", "}"}); }), "nothing thrown");
    // A refused entry leaves nothing behind, even when an earlier array item such as "ok" was
    // fine.
    EXPECT_EQ(block.Text(), "");
}

TEST(KeyedText, ArraysAreFoundAfterTheirWholeKeyOnly) {
    KEYED_TEXT block;
    EXPECT_NE(ThrownText([&] { block.AddEntryArray("List", {"a]"}); }), "nothing thrown");
    block.AddEntry("Plain", "v");
    block.AddEntryArray("P[1", {"a", "b"});
    block.AddEntryArray("Next", {"c"});
    std::vector<std::string> items;
    // The key itself holds a bracket, so the search for [ must begin after the whole key.
    block.GetArray("P[1", items);
    EXPECT_EQ(items, (std::vector<std::string>{"a", "b"}));
    // The search must stop at Plain's own value instead of running on to the bracket of the next
    // array.
    EXPECT_EQ(ThrownText([&] { block.GetArray("Plain", items); }), "Can't find [ for array");
    EXPECT_EQ(items.size(), 2U);
}

TEST(KeyedText, ArrayItemsShapedAsNameValueReadBackOneEach) {
    // Joined by commas, the first three items look like one name with a parenthesised value, a=(b,
    // c, d); they must still come back as three.
    const std::vector<std::string> written = {"a=(b", "c", "d)", "=(", ")", "e = (f)"};
    KEYED_TEXT block;
    block.AddEntryArray("List", written);
    std::vector<std::string> items;
    KEYED_TEXT("M", block.AsNamedBlock("M")).GetArray("List", items);
    EXPECT_EQ(items, written);
}

TEST(DateStamps, ReplacesDatesByToday) {
    kv::platform::RecordingPlatform platform;
    platform.clock.wallSeconds = 1'700'000'000;
    const auto seconds = static_cast<std::time_t>(platform.clock.wallSeconds);
    std::tm today{};
    // The expected date is made in local time, as the same instant can fall on different days in
    // different time zones.
    localtime_r(&seconds, &today);
    char expected[16];
    std::strftime(expected, sizeof expected, "%d.%m.%Y", &today);

    EXPECT_EQ(StampDate("Rev 03.04.2019 / 01.01.2020", "DD.MM.YYYY"),
              std::string("Rev ") + expected + " / " + expected);
    EXPECT_EQ(StampDate("no date here", "DD.MM.YYYY"), "");
    // An empty result means nothing was changed, also when the date is already today's.
    EXPECT_EQ(StampDate(std::string("made ") + expected, "DD.MM.YYYY"), "");
    std::strftime(expected, sizeof expected, "%Y-%m-%d", &today);
    // Separators in the text may differ from the pattern's; the result takes the pattern's.
    EXPECT_EQ(StampDate("2019/04/03", "YYYY-MM-DD"), expected);
    EXPECT_EQ(StampDate("1999-04-03", "YYYY-MM-DD"), "");

    const struct {
        const char* pattern;
        const char* message;
    } failures[] = {
        {"YYYYMMDD", "Can't find separator"},
        {"YYYY-MM", "String does not contain 3 parts"},
        {"YYYY-MM-DD-", "String does not contain 3 parts"},
        {"YYYY-MM-D", "Unknown field: D"},
        {"YYYY-MM-MM", "Missing DD"},
        {"DD-MM-DD", "Missing YYYY"},
        {"YYYY-DD-DD", "Missing MM"},
    };
    // Three parts are not enough: a repeated field is reported as the one it displaces, so
    // "YYYY-MM-MM" lacks DD.
    for (const auto& f : failures) {
        EXPECT_EQ(ThrownText([&] { StampDate("2019-04-03", f.pattern); }), f.message) << f.pattern;
    }
}

} // namespace kv
