#include "../board/board_dump.hpp"
#include "../board/command_board.hpp"
#include "board/edit/work_banks.hpp"
#include "board/store/document_services.hpp"
#include "convert/trace_trimming.hpp"
#include "edit/edit_members.hpp"
#include "edit/traces/dangling_traces.hpp"
#include "edit/traces/trace_repair.hpp"
#include "foundation/files/macro_statement_codes.hpp"
#include "recorded_statements.hpp"
#include "script/automation/dispatch_table.hpp"
#include "script/automation/script_server_members.hpp"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {

namespace {

class JobChanges : public DocumentServices {
public:
    void NotifyJobChanged(bool /*layers*/, bool /*visible*/) override { ++notices; }
    int notices = 0;
};

std::vector<std::string> Draws(std::uint32_t bank) {
    return StraightDrawLines(bank, 1);
}

std::vector<std::string> AllDraws() {
    std::vector<std::string> draws = Draws(kSelectedBank);
    const std::vector<std::string> unselected = Draws(kUnselectedBank);
    draws.insert(draws.end(), unselected.begin(), unselected.end());
    std::sort(draws.begin(), draws.end());
    return draws;
}

class TraceRepairTest : public CommandBoardTest {
protected:
    TraceRepairTest() {
        SetDocumentServices(&document);
        SetFileServices(&statements);
        ComputeActiveLayerRange();
    }
    ~TraceRepairTest() override {
        SetDocumentServices(nullptr);
        SetFileServices(nullptr);
    }

    void Trace(lPOINT a, lPOINT b, std::uint32_t bank = kSelectedBank) const {
        TraceOf(d10, a, b, bank);
    }
    static void TraceOf(std::uint32_t dcode, lPOINT a, lPOINT b,
                        std::uint32_t bank = kUnselectedBank, std::int32_t sublayer = 1) {
        OpenRegion({bank, 1, sublayer}, kStraight, dcode);
        AddStraightElement({a, b});
    }
    std::vector<int> Codes() const {
        std::vector<int> codes;
        for (const auto& statement : statements.statements) {
            codes.push_back(statement.code);
        }
        return codes;
    }

    JobChanges document;
    RecordedMacroStatements statements;
};

// Deleting duplicates is a change of the job even when nothing else
// changed, and the status line says what went.
TEST_F(TraceRepairTest, DuplicatesAloneAreReportedAndMarkTheJobChanged) {
    Trace({0, 0}, {1000, 0});
    Trace({0, 0}, {1000, 0});
    EXPECT_TRUE(ConnectOrClipSelectedTraces(0, 0, 0));
    EXPECT_EQ(platform.StatusText(), "No traces changed, 1 duplicates removed");
    EXPECT_EQ(document.notices, 1);
    EXPECT_EQ(Draws(kSelectedBank).size() + Draws(kUnselectedBank).size(), 1u);

    ClearAllBanks();
    document.notices = 0;
    Trace({0, 0}, {1000, 0});
    Trace({0, 500}, {1000, 500});
    EXPECT_TRUE(ConnectOrClipSelectedTraces(0, 0, 0));
    EXPECT_EQ(platform.StatusText(), "No traces changed");
    EXPECT_EQ(document.notices, 0);
}

TEST_F(TraceRepairTest, NearMissEndsAreJoinedAndTheResultSelected) {
    Trace({-1000, 0}, {-50, 0});
    Trace({0, 50}, {0, 1000});
    Trace({2000, 0}, {3000, 0}, kUnselectedBank);
    EXPECT_TRUE(ConnectOrClipSelectedTraces(100, 0, 0));
    EXPECT_EQ(platform.StatusText(), "2 traces changed");
    EXPECT_EQ(Draws(kSelectedBank), (std::vector<std::string>{"-1000,0 0,0", "0,0 0,1000"}));
    EXPECT_EQ(Draws(kUnselectedBank), (std::vector<std::string>{"2000,0 3000,0"}));

    // One undo gives the draws back.
    ASSERT_TRUE(UndoLastStep());
    EXPECT_EQ(Draws(kSelectedBank).size() + Draws(kUnselectedBank).size(), 3u);
    EXPECT_EQ(CountLines("-50,0"), 1);
}

TEST_F(TraceRepairTest, CrossingSelectedTracesBreakAtTheirCrossing) {
    Trace({0, 0}, {1000, 0});
    Trace({500, -500}, {500, 500});
    EXPECT_TRUE(BreakSelectedTraces());
    EXPECT_EQ(Codes(), (std::vector<int>{kMacroBreakIntersectingTraces}));
    // Each piece counts as a changed trace.
    EXPECT_EQ(platform.StatusText(), "4 traces changed");
    EXPECT_EQ(Draws(kSelectedBank), (std::vector<std::string>{"0,0 500,0", "500,-500 500,0",
                                                              "500,0 1000,0", "500,0 500,500"}));
}

TEST_F(TraceRepairTest, TracesCrossedAwayFromTheirEndsAreSelected) {
    Trace({0, 0}, {1000, 0}, kUnselectedBank);
    Trace({500, -500}, {500, 500}, kUnselectedBank);
    // Meets the first at its end only: no crossing.
    Trace({1000, 0}, {1000, 800}, kUnselectedBank);
    Trace({3000, 0}, {4000, 0}, kSelectedBank);
    EXPECT_EQ(SelectIntersectingTraces(), 2);
    EXPECT_EQ(Codes(), (std::vector<int>{kMacroSelectIntersectingTraces}));
    EXPECT_EQ(Draws(kSelectedBank), (std::vector<std::string>{"0,0 1000,0", "500,-500 500,500"}));
}

// An end touches something when an element's outline holds it or passes
// within half the draw's width; thin lines only meet other thin lines' ends.
TEST_F(TraceRepairTest, TracesWithAnEndTouchingNothingAreSelected) {
    const std::uint32_t pad = RoundDCode(20, 400);
    const std::uint32_t thin = RoundDCode(21, 1);
    for (const lPOINT at : {lPOINT{0, 0}, lPOINT{2000, 0}, lPOINT{1000, 1000}, lPOINT{5000, 0},
                            lPOINT{8000, 0}, lPOINT{0, -3000}, lPOINT{2000, -3000}}) {
        Pad({kUnselectedBank, 1, 1}, at, pad);
    }
    // Pad to pad, and a pad to the middle of that trace: connected.
    TraceOf(d10, {0, 0}, {2000, 0});
    TraceOf(d10, {1000, 1000}, {1000, 30});
    // Both ends in one pad: nothing but that pad.
    TraceOf(d10, {4950, 0}, {5050, 0});
    // From a pad to nowhere.
    TraceOf(d10, {8000, 0}, {8000, 1500});
    // Ends 250 and 260 from the pad's edge at (2000, 0): the second is
    // beyond half the width.
    TraceOf(d10, {2000, 2000}, {2000, 249});
    TraceOf(d10, {2000, 2000}, {2000, 262});
    // A thin line from pad to pad touches nothing it can meet.
    TraceOf(thin, {0, -3000}, {2000, -3000});
    // A thin triangle is closed; a thin line meeting it at one end is not.
    TraceOf(thin, {0, 5000}, {1000, 5000});
    TraceOf(thin, {1000, 5000}, {500, 6000});
    TraceOf(thin, {500, 6000}, {0, 5000});
    TraceOf(thin, {1000, 5000}, {3000, 5000});
    // Scratch neither dangles nor connects.
    TraceOf(d10, {9000, 0}, {9500, 0}, kUnselectedBank, 2);
    TraceOf(d10, {9500, 0}, {9500, 1000}, kUnselectedBank, 2);
    Trace({0, 3000}, {2000, 3000});

    EXPECT_EQ(SelectDanglingTraces(), 6);
    EXPECT_EQ(
        Draws(kSelectedBank),
        (std::vector<std::string>{"0,-3000 2000,-3000", "0,3000 2000,3000", "1000,5000 3000,5000",
                                  "2000,2000 2000,262", "4950,0 5050,0", "8000,0 8000,1500"}));
    EXPECT_EQ(platform.StatusText(), "6 elements selected");
}

// A crossing pair is clipped at its crossing however long the overhangs;
// a pair apart is joined across its gap.
TEST_F(TraceRepairTest, APickedPairIsClippedWhereItCrossesOrJoinedAcrossItsGap) {
    Trace({0, 0}, {1000, 0});
    Trace({900, -400}, {900, 2000});
    EXPECT_TRUE(TrimPickedPair());
    EXPECT_EQ(AllDraws(), (std::vector<std::string>{"0,0 900,0", "900,0 900,2000"}));

    ClearAllBanks();
    Trace({0, 0}, {1000, 0});
    Trace({1000, 300}, {1000, 2000});
    EXPECT_TRUE(TrimPickedPair());
    EXPECT_EQ(AllDraws(), (std::vector<std::string>{"0,0 1000,0", "1000,0 1000,2000"}));

    // Anything but two selected draws is refused untouched.
    SetAllSelected(true);
    Trace({5000, 0}, {6000, 0});
    EXPECT_FALSE(TrimPickedPair());
    EXPECT_EQ(Draws(kSelectedBank).size(), 3u);
}

TEST_F(TraceRepairTest, TheAutomationMembersRunTheCommands) {
    Trace({0, 0}, {1000, 0});
    Trace({500, -500}, {500, 500});
    DispatchTable table(ScriptServerMembers(), {});
    BindEditMembers(table);
    const auto invoke = [&table](const char* name) {
        ScriptObjectFields fields;
        return table.Invoke(fields, *table.IdOfName(name), 1, {});
    };
    invoke("BreakIntersectingTraces");
    EXPECT_EQ(Draws(kSelectedBank).size(), 4u);
    // The pieces meet only at their ends now.
    EXPECT_EQ(invoke("SelectIntersectingTraces").ToLong(), 0);
    EXPECT_EQ(Codes(),
              (std::vector<int>{kMacroBreakIntersectingTraces, kMacroSelectIntersectingTraces}));
}

} // namespace

} // namespace kv
