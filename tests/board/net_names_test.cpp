#include "board/elements/element_adding.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board/walks/net_words.hpp"
#include "board/walks/used_nets.hpp"
#include "board_fixture.hpp"

#include <gtest/gtest.h>

namespace kv {

namespace {

// A fresh job holds a fresh table.
using NetNamesTest = BoardTest;

// The table starts with the reserved names; names take ids below them, so
// they never meet the numbered nets.
TEST_F(NetNamesTest, NewNamesTakeTheComplementOfTheSize) {
    NET_NAME_TABLE& table = NetNames();
    EXPECT_EQ(table.Count(), kReservedNetNames);
    EXPECT_FALSE(table.HasNamedNets());
    EXPECT_EQ(table.Find("?"), kNetNumberNone);
    EXPECT_EQ(table.Find("<Several>"), kNetNumberSeveral);
    EXPECT_EQ(table.Find("N/C"), kNetNumberNoConnect);
    EXPECT_EQ(table.FindOrAdd("VCC"), -4);
    EXPECT_EQ(table.FindOrAdd("GND"), -5);
    EXPECT_EQ(table.FindOrAdd("VCC"), -4);
    EXPECT_EQ(table.Find("vcc"), kNetNumberNone);
    // A stored table that skipped ids: new ones still never repeat one.
    table.Assign("A0", -9);
    EXPECT_EQ(table.FindOrAdd("B0"), -10);
    table.Clear();
    EXPECT_EQ(table.Count(), kReservedNetNames);
    EXPECT_EQ(table.FindOrAdd("GND"), -4);
}

// The first word: a number below 0x2000000, else a name; no word is
// several nets.
TEST_F(NetNamesTest, FirstWordIsANumberBelowTheNamedRangeOrAName) {
    struct Case {
        const char* text;
        std::int32_t number; // kNamed: a new name
    };
    constexpr std::int32_t kNamed = -4;
    const Case cases[] = {
        {"123", 123},
        {"0123", 123},
        {"  42 trailing words", 42},
        {"0", 0},
        {"33554431", 0x1FFFFFF},
        {"33554432", kNamed},
        {"99999999999999999999", kNamed},
        {"12a", kNamed},
        {"-5", kNamed},
        {"", kNetNumberSeveral},
        {"   ", kNetNumberSeveral},
    };
    for (const Case& c : cases) {
        NetNames().Clear();
        EXPECT_EQ(ParseNetWord(c.text), c.number) << c.text;
        EXPECT_EQ(NetNames().HasNamedNets(), c.number == kNamed) << c.text;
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
        {(kNetNumberNoConnect << 6) | kNetNoConnectFlag, "N/C", "N/C"},
        {-7 << 6, "-7", "-7"},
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
    EXPECT_EQ(FindNetByName("0123"), 123);
    EXPECT_EQ(FindNetByName("VCC"), kNetNumberNone);
    EXPECT_EQ(FindNetByName("?"), kNetNumberNone);
    EXPECT_EQ(NetNames().Count(), kReservedNetNames + 2) << "finding adds nothing";
}

// The list offers the nets elements carry: names in table order before
// numbers; "?", clear sub-layers and negative layers give nothing.
TEST_F(NetNamesTest, TheNetsListHoldsTheUsedNetsNamesFirst) {
    const std::uint32_t dcode = Board().dcodes->GetOrAddDCodeIndex(10);
    const std::int32_t vcc = NetNames().FindOrAdd("VCC");
    const std::int32_t gnd = NetNames().FindOrAdd("GND");
    NetNames().FindOrAdd("UNUSED");
    const struct {
        int layer;
        int sublayer; // even: clear
        std::int32_t net;
    } pads[] = {
        {1, 1, 12},
        {1, 1, vcc},
        {1, 1, kNetNumberNone},
        {1, 1, kNetNumberNoConnect},
        {1, 1, 3},
        {1, 2, 99},
        {2, 1, gnd},
        {3, 1, 77},
    };
    std::int32_t x = 0;
    for (const auto& pad : pads) {
        OpenRegion({kUnselectedBank, pad.layer, pad.sublayer}, kFlash, dcode);
        ASSERT_TRUE(AddFlashElement({x += 100, 0}));
        SetCurrentElementNet(WithNetNumber(kNetEndPointFlag, pad.net));
    }
    WritableLayerDesc(3).cfg.state |= kLayerNegative;
    EXPECT_EQ(UsedNetTexts(),
              (std::vector<std::string>{"?", "<Several>", "N/C", "GND", "VCC", "3", "12"}));
    EXPECT_EQ(UsedNetIds(), (std::set<std::int32_t>{gnd, vcc, kNetNumberNoConnect, 3, 12}));
}

} // namespace

// Every element of the layers loses its net and flags; other layers keep
// theirs.
TEST_F(NetNamesTest, ClearingNetWordsLeavesOtherLayersAlone) {
    const std::uint32_t dcode = Board().dcodes->GetOrAddDCodeIndex(10);
    for (const auto& [layer, sublayer] : {std::pair{1, 1}, std::pair{1, 2}, std::pair{2, 1}}) {
        OpenRegion({kUnselectedBank, layer, sublayer}, kStraight, dcode);
        ASSERT_TRUE(AddStraightElement({{0, 0}, {layer * 100, sublayer}}));
        SetCurrentElementNet(WithNetNumber(kNetEndPointFlag, 5));
    }
    SET_OF_SMALL_INTS first;
    first.Set(1, true);
    ClearNetWords(first);
    EXPECT_EQ(UsedNetIds(), (std::set<std::int32_t>{5})) << "layer 2 keeps its net";
    SET_OF_SMALL_INTS second;
    second.Set(2, true);
    ClearNetWords(second);
    EXPECT_TRUE(UsedNetIds().empty());
}

} // namespace kv
