/*
 * Checks the walks that show a layer's REGIONs and records to a callback and carry out the verdict
 * it returns: keep, delete, change, stop, or end with an exception. The DBP form calls back per
 * record, while the pair form first offers the REGION and then its records. Beyond the elements
 * themselves, the tests compare the board's counters with a recount, because a walk has to keep
 * these in step with what it removes or replaces.
 */
#include "action_board.hpp"
#include "board/job.hpp"
#include "board/walks/dbp_visitors.hpp"
#include "board_dump.hpp"
#include "foundation/reporting/exceptions.hpp"

#include <vector>

namespace kv {

namespace {

using DbpVisitorTest = ActionBoardTest;

// Fetches the entry anew on each call, so it also serves the test that opens its own job.
LAYER_ENTRY& Layer1() {
    return Board().banks[kUnselectedBank].entries[1];
}

// Searches the first sublayer only and returns null when it has no such REGION.
REGION* FindKind(const LAYER_ENTRY& entry, std::uint8_t kind) {
    for (REGION* r = entry.first != nullptr ? entry.first->chain : nullptr; r != nullptr;
         r = r->next) {
        if (r->kind == kind) {
            return r;
        }
    }
    return nullptr;
}

TEST_F(DbpVisitorTest, ReplacedRecordIsFiledInTheInsertBank) {
    VisitLayerEntryDbp(
        Layer1(),
        [](DBP& dbp) {
            if (dbp.region->kind != kStraight) {
                return ACT_KEEP;
            }
            auto* replacement = new STRAIGHT_RECORD;
            replacement->segment = {{1, 1}, {2, 2}};
            // The callback puts its new record into dbp.element and returns ACT_CHANGED. The walk
            // then files that record in the bank passed as its last argument.
            dbp.element = replacement;
            return ACT_CHANGED;
        },
        kNewUnselectedBank);
    // The replaced draw was the only one, so its REGION has to disappear from the old bank.
    EXPECT_EQ(FindKind(Layer1(), kStraight), nullptr);
    const REGION* moved = FindKind(Board().banks[kNewUnselectedBank].entries[1], kStraight);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->dcode, d11);
    ASSERT_NE(moved->records, nullptr);
    EXPECT_EQ(moved->records->next, nullptr);
    EXPECT_EQ(static_cast<const STRAIGHT_RECORD*>(moved->records)->segment,
              (END_PTS{{1, 1}, {2, 2}}));
    // A replacement counts as one change, not as a deletion and an addition.
    EXPECT_EQ(Board().changeCount, 1);
    ExpectCountersMatchRecount();
}

TEST_F(DbpVisitorTest, PairFormSkipsARegionOnStop) {
    std::vector<std::uint8_t> regions;
    VisitLayerEntryPair(Layer1(), [&](REGION* region, DBP* dbp) {
        // A call with a REGION asks whether to enter it; a call for a record has a null region and
        // a valid dbp.
        if (region != nullptr) {
            regions.push_back(region->kind);
            return region->kind == kFlash ? ACT_STOP : ACT_KEEP;
        }
        // ACT_STOP should keep the walk out of the flash REGION. If a flash got here after all,
        // ACT_ABORT would end the walk with an exception and fail the test.
        return dbp->region->kind == kFlash ? ACT_ABORT : ACT_DELETE;
    });
    EXPECT_EQ(regions, (std::vector<std::uint8_t>{kStraight, kFlash}));
    EXPECT_EQ(FindKind(Layer1(), kStraight), nullptr) << "its only draw deleted";
    EXPECT_EQ(CountRegionRecordsFirst(FindKind(Layer1(), kFlash)), 3u);
    ExpectCountersMatchRecount();
}

class HiddenFlashView : public BoardViewServices {
public:
    // With this value, which has just the lowest bit clear, the DBP form passes over the flashes
    // and the pair form still visits all three.
    std::uint8_t DisplayFlags() override { return 0xFE; }
};

TEST_F(DbpVisitorTest, HiddenRegionsBySkippedOrVisitedByForm) {
    HiddenFlashView view;
    SetBoardViewServices(&view);
    int dbpFlashes = 0;
    VisitLayerEntryDbp(
        Layer1(),
        [&](DBP& dbp) {
            dbpFlashes += dbp.region->kind == kFlash ? 1 : 0;
            return ACT_KEEP;
        },
        kNewUnselectedBank);
    int pairFlashes = 0;
    VisitLayerEntryPair(Layer1(), [&](REGION*, DBP* dbp) {
        // dbp is null on the calls that offer a REGION, so it is tested before use.
        pairFlashes += dbp != nullptr && dbp->region->kind == kFlash ? 1 : 0;
        return ACT_KEEP;
    });
    // Unregisters the local view before it goes out of scope.
    SetBoardViewServices(nullptr);
    EXPECT_EQ(dbpFlashes, 0);
    EXPECT_EQ(pairFlashes, 3);
}

// A verdict that throws leaves the REGION in progress finished: the record
// deleted before is off its counters and its box.
TEST_F(DbpVisitorTest, ThrowingVerdictsFinishTheRegionInProgress) {
    struct Case {
        const char* name;
        ACT_V verdict;
        bool cancel;
    };
    const Case cases[] = {{"error", ACT_ERROR, false}, {"abort", ACT_ABORT, true}};
    for (const Case& c : cases) {
        // Gives each case its own job, so the counts and changes of the first don't carry over.
        JobScope fresh;
        const std::uint32_t pads = BoardDCodes().GetOrAddDCodeIndex(10);
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, pads);
        for (const std::int32_t x : {0, 10, 20}) {
            AddFlashElement({x, 1});
        }
        OpenRegion({kUnselectedBank, 1, 1}, kFlash, BoardDCodes().GetOrAddDCodeIndex(12));
        AddFlashElement({50, 50});
        int calls = 0;
        const DbpAction failHalfway = [&](DBP& dbp) {
            if (dbp.region->dcode != pads) {
                return ACT_DELETE;
            }
            // Counts calls for the D10 flashes alone: the first is deleted and the second gets the
            // throwing verdict, leaving the third unvisited.
            return ++calls == 1 ? ACT_DELETE : c.verdict;
        };
        try {
            VisitBankDbp(kUnselectedBank, failHalfway, kNewUnselectedBank);
            ADD_FAILURE() << c.name;
        } catch (const USER_CANCEL_EXCEPTION&) {
            // ACT_ABORT must arrive as a cancel and ACT_ERROR as an exception with the text
            // "Error".
            EXPECT_TRUE(c.cancel) << c.name;
        } catch (const QXT_EXCEPTION& e) {
            EXPECT_FALSE(c.cancel) << c.name;
            EXPECT_EQ(e.GetText(), "Error");
        }
        const REGION* flashes = FindKind(Layer1(), kFlash);
        ASSERT_NE(flashes, nullptr);
        EXPECT_EQ(flashes->dcode, pads) << "the emptied REGION of D12 deleted, " << c.name;
        EXPECT_EQ(flashes->next, nullptr) << c.name;
        EXPECT_EQ(CountRegionRecordsFirst(flashes), 2u) << c.name;
        // The deleted flash was the one at x = 20, so the box has to shrink to 0 to 10 even though
        // the walk was cut short.
        EXPECT_EQ(flashes->box, (lRECT{0, 1, 10, 1})) << c.name;
        // Two deletions: the D12 flash and one D10 flash.
        EXPECT_EQ(Board().changeCount, 2) << c.name;
        ExpectCountersMatchRecount();
    }
}

} // namespace

} // namespace kv
