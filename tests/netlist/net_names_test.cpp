/*
 * Checks how net names become numbers and how net words become text again. The table numbers names
 * in order of arrival; ParseNetWord takes the first word of a text as a plain number or enters it
 * as a name, and FormatNetWord, NetLabel and FindNetByName lead back. The table is shared by the
 * whole process, so the fixture empties it before and after each test, and the numbers expected
 * here count from 0.
 */
#include "netlist/net_names.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

class NetNamesTest : public ::testing::Test {
protected:
    NetNamesTest() { NetNames().Clear(); }
    ~NetNamesTest() override { NetNames().Clear(); }
};

TEST_F(NetNamesTest, NewNamesTakeTheNextNumberAndKeepIt) {
    NET_NAME_TABLE& table = NetNames();
    EXPECT_EQ(table.FindOrAdd("VCC"), 0);
    EXPECT_EQ(table.FindOrAdd("GND"), 1);
    EXPECT_EQ(table.FindOrAdd("VCC"), 0);
    // Lookup is case-sensitive, and Find reports a missing name as -1 without adding it.
    EXPECT_EQ(table.Find("vcc"), -1);
    EXPECT_EQ(table.FindOrAdd("A0"), 2);
    // Ordered by name, numbered by arrival.
    std::vector<std::pair<std::string, std::int32_t>> entries(table.Entries().begin(),
                                                              table.Entries().end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::int32_t>>{
                           {"A0", 2}, {"GND", 1}, {"VCC", 0}}));
    // Clearing also restarts the numbering, so GND, which was 1, is now 0.
    table.Clear();
    EXPECT_EQ(table.FindOrAdd("GND"), 0);
}

TEST_F(NetNamesTest, FirstWordIsANumberBelowTheNamedRangeOrAName) {
    struct Case {
        const char* text;
        // -2 marks a text that must be taken as a name, -1 is the actual result for a blank text.
        std::int32_t number;
    };
    const Case cases[] = {
        {"17", 17},
        {"  42 trailing words", 42},
        {"0", 0},
        {"33554431", 0x1FFFFFF},
        {"33554432", -2}, // the first named-range value is a name
        {"99999999999999999999", -2},
        {"12a", -2},
        {"-5", -2},
        {"", -1},
        {"   ", -1},
    };
    for (const Case& c : cases) {
        NetNames().Clear();
        // The table is emptied for each case, so a name gets number 0. The text "0" gives 0 as
        // well; the count below tells the two apart, 1 for a name and 0 for a number.
        const std::int32_t expected = c.number == -2 ? 0 : c.number;
        EXPECT_EQ(ParseNetWord(c.text), expected) << c.text;
        EXPECT_EQ(NetNames().Count(), c.number == -2 ? 1U : 0U) << c.text;
    }
}

TEST_F(NetNamesTest, NamesAreCutAtTheFirstBlank) {
    const std::int32_t first = ParseNetWord("GND 1");
    EXPECT_EQ(ParseNetWord("\tGND 2"), first);
    EXPECT_EQ(NetNames().Find("GND"), first);
}

TEST_F(NetNamesTest, NoConnectNamesStartWithNCInAnyCase) {
    for (const char* yes : {"N/C", "n/c", "N/c-3", "N/CONNECT"}) {
        EXPECT_TRUE(IsNoConnectName(yes)) << yes;
    }
    for (const char* no : {"", "N/", "NC", " N/C", "XN/C"}) {
        EXPECT_FALSE(IsNoConnectName(no)) << no;
    }
}

// Texts of net words: the reserved numbers by name, several nets as an
// empty text, table names, plain numbers; the label adds the flags once.
TEST_F(NetNamesTest, NetWordTextsAndLabels) {
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    const std::int32_t noConnect = NetNames().FindOrAdd("n/c_pin");
    const struct {
        std::int32_t word;
        const char* text;
        const char* label;
    } cases[] = {
        {-64, "?", "?"},
        {kNetNumberSeveral << 6, "", ""},
        {(kNetNumberSeveral << 6) | kNetNoConnectFlag, "", "N/C"},
        {kNetNumberNoConnect << 6, "N/C", "N/C"},
        {gnd << 6, "GND", "GND"},
        {(noConnect << 6) | kNetNoConnectFlag, "n/c_pin", "n/c_pin"},
        {(gnd << 6) | kNetNoConnectFlag | kNetShortFlag | kNetEndPointFlag, "GND", "GND N/C S/C"},
        {(1234 << 6) | kNetShortFlag, "1234", "1234 S/C"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNetWord(c.word), c.text) << c.word;
        EXPECT_EQ(NetLabel(c.word, false), c.label) << c.word;
    }
    EXPECT_EQ(NetLabel(1234 << 6, true), "1234 Mid");
    EXPECT_EQ(NetLabel((1234 << 6) | kNetEndPointFlag, true), "1234");

    EXPECT_EQ(FindNetByName("GND"), gnd);
    EXPECT_EQ(FindNetByName("<Several>"), kNetNumberSeveral);
    EXPECT_EQ(FindNetByName("N/C"), kNetNumberNoConnect);
    // Leading zeros are read as decimal, so "0123" is net 123.
    EXPECT_EQ(FindNetByName("0123"), 123);
    EXPECT_EQ(FindNetByName("VCC"), kNetNumberNone);
    EXPECT_EQ(NetNames().Count(), 2U) << "finding adds nothing";
}

} // namespace

} // namespace kv
