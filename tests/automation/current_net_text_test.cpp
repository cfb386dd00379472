/*
 * Checks the reading of a net's text into one word that holds the net number and its flags, and
 * the setter that stores this word, records a macro statement and answers the net's text. The
 * fixture installs a recorder as the file services and adds one named net, GND. Beeps and the
 * status text show what the user is told about unknown names.
 */
#include "../board/board_fixture.hpp"
#include "automation/current_net_text.hpp"
#include "board/store/net_names.hpp"
#include "foundation/files/file_services.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "recorded_statements.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kv {

namespace {

class CurrentNetTextTest : public BoardTest {
protected:
    CurrentNetTextTest() {
        SetFileServices(&recorder);
        gnd = NetNames().FindOrAdd("GND");
    }
    // The recorder is a member and dies after this body, so the services must let go of it here.
    ~CurrentNetTextTest() override { SetFileServices(nullptr); }

    RecordedMacroStatements recorder;
    std::int32_t gnd = 0;
};

// The number sits above six low bits left for flags: 17 becomes 17 * 64 = 1088. Shifting as
// unsigned avoids signed overflow.
std::int32_t Word(std::int32_t number, std::int32_t flags = 0) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(number) << 6) | flags;
}

TEST_F(CurrentNetTextTest, EachWordOfTheTextCounts) {
    const struct {
        const char* text;
        std::int32_t word;
    } cases[] = {
        {"", kNoNet},
        {"?", kNoNet},
        {"17", Word(17)},
        {"GND", Word(gnd)},
        {"17 N/C", Word(17, kNetNoConnectFlag)},
        {"S/C", Word(kNetNumberSeveral, kNetShortFlag)},
        {"  GND   S/C ", Word(gnd, kNetShortFlag)},
        // A number of the named range is a name, here unknown.
        {"33554432", kNoNet},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetWordFromText(c.text), c.word) << '"' << c.text << '"';
    }
    // Only the unknown name in the last case beeps; an empty text and "?" mean no net quietly.
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
}

TEST_F(CurrentNetTextTest, AnUnknownNameIsSaidAndTheOtherWordsStillCount) {
    EXPECT_EQ(NetWordFromText("VCC 12"), Word(12));
    EXPECT_EQ(platform.boxes.beeps.size(), 1u);
    EXPECT_EQ(platform.StatusText(), "Net 'VCC' does not exist");
    EXPECT_EQ(NetNames().Find("VCC"), -1) << "nothing added";
}

TEST_F(CurrentNetTextTest, TheSetterStoresRecordsAndAnswersTheNetsText) {
    std::int32_t current = kNoNet;
    EXPECT_EQ(SetCurrentNetFromText(current, "GND"), "GND");
    EXPECT_EQ(current, Word(gnd));
    // An empty text clears the net and is recorded as "?", the same text the setter answers.
    EXPECT_EQ(SetCurrentNetFromText(current, ""), "?");
    EXPECT_EQ(current, kNoNet);
    EXPECT_EQ(recorder.statements, (std::vector<RecordedMacroStatements::Statement>{
                                       {kMacroSetCurrentNet, {std::string("GND")}},
                                       {kMacroSetCurrentNet, {std::string("?")}}}));
}

} // namespace

} // namespace kv
