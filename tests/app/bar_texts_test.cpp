/*
 * Tests the text conversions behind the net box, the board layer list and the clipboard. The net
 * tests turn typed text into a net word, apply it to the current net, and check what goes back to
 * the box, the platform and the macro recorder. The layer tests build rows from the layer
 * descriptors and then sort them in place. Net names, file services and the recorder are shared
 * state, so the net fixture sets them up before a test and clears them afterwards.
 */
#include "app/frame/board_layer_rows.hpp"
#include "app/frame/clipboard_text.hpp"
#include "app/frame/current_net_text.hpp"
#include "board/store/net_names.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "document_fixture.hpp"
#include "foundation/containers/small_int_set.hpp"
#include "foundation/files/file_services.hpp"
#include "macro/macro_file_services.hpp"
#include "macro/macro_recorder.hpp"
#include "view/selection/current_state.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

// Packs a net word: the number sits above six flag bits, so Word(12, 0) is 12 * 64 = 768. The
// shift is done unsigned because left-shifting a negative signed value is undefined before C++20;
// for -40 the cast back gives -2560.
constexpr std::int32_t Word(std::int32_t net, std::int32_t flags) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(net) << 6U) | flags;
}

// A job whose net table names GND (net -40) and a net named by a number too
// long to be one.
class NetTextTest : public DocumentTest {
protected:
    NetTextTest() {
        NetNames().Clear();
        NetNames().Assign("GND", -40);
        SetFileServices(&recording_);
        TheMacroRecorder().Reset();
    }
    // The file services are withdrawn here, while recording_ still exists: members are destroyed
    // after this body, and the global pointer must not outlive the object.
    ~NetTextTest() override {
        TheMacroRecorder().Reset();
        SetFileServices(nullptr);
        NetNames().Clear();
    }

private:
    MacroFileServices recording_;
};

// Six flag bits leave 25 bits for a positive number. 33554431 is the largest that fits; 33554432
// would shift into the sign bit, so it is taken as a name instead. Unknown words are collected
// while the rest of the text still counts, flags without a number stand for several nets, and the
// lower-case "n/c" shows that flag words are case-sensitive.
TEST_F(NetTextTest, TheNetBoxTextGivesTheNetWordAndNamesTheUnknownWords) {
    const struct {
        const char* text;
        std::int32_t word;
        std::vector<std::string> unknown;
    } cases[] = {
        {"", kNoNet, {}},
        {"   ", kNoNet, {}},
        {"12 N/C", Word(12, kNetNoConnectFlag), {}},
        {"S/C", Word(kNetNumberSeveral, kNetShortFlag), {}},
        {"N/C S/C", Word(kNetNumberSeveral, kNetNoConnectFlag | kNetShortFlag), {}},
        {"GND", Word(-40, 0), {}},
        {"VCC  12", Word(12, 0), {"VCC"}},
        {"12 VCC N/C", Word(12, kNetNoConnectFlag), {"VCC"}},
        {"33554431", Word(33554431, 0), {}},
        {"33554432", kNoNet, {"33554432"}},
        {"99999999999999999999999", kNoNet, {"99999999999999999999999"}},
        {"?", kNoNet, {}},
        {"<Several>", Word(kNetNumberSeveral, 0), {}},
        {"n/c", kNoNet, {"n/c"}},
    };
    for (const auto& c : cases) {
        const NET_TEXT_WORD parsed = NetWordOfText(c.text);
        EXPECT_EQ(parsed.word, c.word) << '"' << c.text << '"';
        EXPECT_EQ(parsed.unknown, c.unknown) << '"' << c.text << '"';
    }
}

TEST_F(NetTextTest, ALongNumberIsLookedUpAsANetName) {
    NetNames().Assign("33554432", -41);
    EXPECT_EQ(NetWordOfText("33554432").word, Word(-41, 0));
}

TEST_F(NetTextTest, AnUnknownWordBeepsAndTheRestAppliesAndIsRecorded) {
    TheMacroRecorder().ToggleRecording(kMacroObjectName, kMacroProgId);
    // Drops whatever starting the recording may have written, so that the comparison below sees
    // just the statement for the net change.
    TheMacroRecorder().text.clear();
    std::string text = "VCC 12 N/C";
    std::vector<std::int32_t> selected;
    SetCurrentNetFromText(CurrentJob(), true, text,
                          [&selected](std::int32_t word) { selected.push_back(word); });
    EXPECT_EQ(view::CurrentState().net, Word(12, kNetNoConnectFlag));
    // The box and the recorded statement carry the number alone; the N/C flag survives only in the
    // net word passed to the state and the callback.
    EXPECT_EQ(text, "12");
    EXPECT_EQ(selected, std::vector<std::int32_t>{Word(12, kNetNoConnectFlag)});
    EXPECT_EQ(platform.boxes.beeps.size(), 1U);
    EXPECT_EQ(platform.StatusText(), "Net 'VCC' does not exist");
    EXPECT_EQ(TheMacroRecorder().text, "\tCAM.CurrentNet=\"12\"\r\n");
}

TEST_F(NetTextTest, WithoutApplyTheTextShowsTheCurrentNetAndNothingChanges) {
    view::CurrentState().net = Word(-40, 0);
    std::string text = "12";
    // With apply false the call just refreshes the box: the typed 12 gives way to GND, the name of
    // current net -40.
    SetCurrentNetFromText(CurrentJob(), false, text, {});
    EXPECT_EQ(text, "GND");
    EXPECT_EQ(view::CurrentState().net, Word(-40, 0));
    EXPECT_TRUE(platform.boxes.beeps.empty());
}

TEST_F(NetTextTest, AnEmptyBoxGivesTheEmptyNet) {
    // Starting from GND makes the change to kNoNet visible; the box then shows "?", which the
    // parser reads back as kNoNet.
    view::CurrentState().net = Word(-40, 0);
    std::string text;
    SetCurrentNetFromText(CurrentJob(), true, text, {});
    EXPECT_EQ(view::CurrentState().net, kNoNet);
    EXPECT_EQ(text, "?");
}

class BoardLayerRowsTest : public DocumentTest {};

TEST_F(BoardLayerRowsTest, RowsNameTheFirstLayerOfEachBoardNumberAndSortBothWays) {
    const struct {
        int layer;
        int bnum;
        std::uint8_t type;
        const char* name;
    } layers[] = {{1, 3, 1, "top.gbr"}, {2, 5, 2, "bottom.gbr"}, {3, 3, 3, "paste.gbr"}};
    for (const auto& l : layers) {
        WritableLayerDesc(l.layer).cfg.bnum = static_cast<std::uint8_t>(l.bnum);
        SetLayerType(l.layer, l.type);
        AssignLayerNameText(WritableLayerDesc(l.layer), l.name);
    }
    // Layer 7 moves to board layer 3, so none carries 7.
    WritableLayerDesc(7).cfg.bnum = 3;
    // The numbers are set out of order, yet the rows come out ascending as 3, 5, 7. Board layer 3
    // is carried by layers 1, 3 and 7, and the lowest one wins.
    SET_OF_SMALL_INTS numbers;
    for (const int n : {5, 3, 7}) {
        numbers.Set(n, true);
    }
    std::vector<BOARD_LAYER_ROW> rows = BoardLayerRows(numbers);
    ASSERT_EQ(rows.size(), 3U);
    EXPECT_EQ(rows[0].boardNumber, 3);
    EXPECT_EQ(rows[0].layer, 1) << "the first layer carrying it";
    EXPECT_EQ(rows[0].name, GetLayerName(1));
    EXPECT_EQ(rows[1].layer, 2);
    EXPECT_EQ(rows[2].boardNumber, 7);
    EXPECT_EQ(rows[2].layer, 0) << "no layer carries board layer 7";

    const auto boardNumbers = [&rows] {
        std::vector<int> order;
        for (const BOARD_LAYER_ROW& row : rows) {
            order.push_back(row.boardNumber);
        }
        return order;
    };
    // The comparison must be strict in both directions. A descending order made by negating the
    // ascending one would call equal rows "before" each other, which std::stable_sort does not
    // allow.
    const auto sortBy = [&rows](BoardLayerColumn column, bool descending) {
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            return BoardLayerRowBefore(a, b, column, descending);
        });
    };
    sortBy(BoardLayerColumn::kNumber, true);
    EXPECT_EQ(boardNumbers(), (std::vector<int>{7, 5, 3}));
    // The row for board layer 7 has no layer and sorts ahead of both file names, which is why the
    // checks start at index 1.
    sortBy(BoardLayerColumn::kName, false);
    EXPECT_EQ(rows[1].name, "bottom.gbr");
    EXPECT_EQ(rows[2].name, "top.gbr");
    sortBy(BoardLayerColumn::kName, true);
    EXPECT_EQ(rows[0].name, "top.gbr");
}

// The clipboard starts empty and reads as an empty string. One copy must leave exactly one text
// with the platform, and reading returns it unchanged.
TEST_F(BoardLayerRowsTest, ClipboardTextGoesToThePlatformClipboardAndBack) {
    EXPECT_EQ(GetClipboardText(), "");
    EXPECT_TRUE(CopyTextToClipboard("1.5 -2"));
    EXPECT_EQ(platform.clipboard.texts, std::vector<std::string>{"1.5 -2"});
    EXPECT_EQ(GetClipboardText(), "1.5 -2");
}

} // namespace

} // namespace kv
