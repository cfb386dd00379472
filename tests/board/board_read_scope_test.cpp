#include "board/edit/undo.hpp"
#include "board/store/board_read_scope.hpp"
#include "board/edit/work_banks.hpp"
#include "board/elements/element_adding.hpp"
#include "board/tables/layer_descriptors.hpp"
#include "board_fixture.hpp"

#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <utility>
#include <vector>

namespace kv {

namespace {

bool GrantedOnWorker() {
    return std::async(std::launch::async, [] { return BoardReadScope().granted(); }).get();
}

TEST(BoardReadScope, GrantedOnlyWhileTheUiThreadGrants) {
    EXPECT_FALSE(GrantedOnWorker());
    {
        const BoardReadGrant grant;
        EXPECT_TRUE(IsBoardReadGranted());
        EXPECT_TRUE(GrantedOnWorker());
    }
    EXPECT_FALSE(IsBoardReadGranted());
    EXPECT_FALSE(GrantedOnWorker());
}

// The reader's last write before its scope ends must be seen once the grant
// is closed: closing waits for it, and orders it before what follows.
TEST(BoardReadScope, ClosingTheGrantWaitsForLiveReaders) {
    std::promise<void> entered;
    std::promise<void> go;
    int readerWords = 0;
    std::thread reader;
    {
        const BoardReadGrant grant;
        reader = std::thread([&, release = go.get_future()] {
            const BoardReadScope scope;
            entered.set_value();
            release.wait();
            readerWords = scope.granted() ? 1 : -1;
        });
        entered.get_future().wait();
        go.set_value();
    }
    EXPECT_EQ(readerWords, 1);
    reader.join();
}

using BoardReadScopeDeathTest = BoardTest;

TEST_F(BoardReadScopeDeathTest, StoreChangesOnlyOnTheUiThreadWithNoGrantOpen) {
    ClearUndo();
    EXPECT_DEBUG_DEATH(
        {
            const BoardReadGrant grant;
            ClearUndo();
        },
        "read grant was open");
    EXPECT_DEBUG_DEATH(std::thread([] { ClearUndo(); }).join(), "off the UI thread");
}

// Adding, discarding, moving, committing and undoing elements and changing
// the layer table each stop a worker thread that tries (debug builds).
TEST_F(BoardReadScopeDeathTest, EveryStoreChangeRefusesAWorkerThread) {
#ifdef NDEBUG
    GTEST_SKIP() << "the store checks its thread in debug builds only";
#endif
    REGION* empty = OpenRegion({kNewUnselectedBank, 1, 1}, kFlash, 10);
    LAYER_ENTRY& live = BankLayerEntry(kUnselectedBank, 1);
    LAYER_ENTRY& work = BankLayerEntry(kNewUnselectedBank, 1);
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"add an element",
         [] {
             AddFlashElement({0, 0});
         }},
        {"discard an empty region", [=] { DiscardRegionIfEmpty(empty); }},
        {"delete a region uncounted", [=] { DeleteRegionUncounting(empty, 0); }},
        {"make a block",
         [&] {
             MakeStepRepeatBlock(*work.first, SR_PTR{2, 2, 9, 9, {}}, 1);
         }},
        {"merge a layer entry", [&] { MergeLayerEntry(live, work, false, false); }},
        {"move a sub-layer", [&] { MoveSublayerToEnd(live, work.first); }},
        {"copy a layer entry", [&] { CopyLayerEntry(live, work); }},
        {"commit the work banks", [] { CommitWorkBanksNoUndo(); }},
        {"undo a step", [] { UndoLastStep(); }},
        {"rename a layer", [] { SetLayerName(WritableLayerDesc(1), "top"); }},
        {"set a layer flag", [] { SetLayerFlagBits(1, true, kLayerPicked); }},
        {"restore the layer flags", [] { RestoreLayerAttributes(LAYER_SNAPSHOT{}); }},
    };
    for (const auto& [change, call] : changes) {
        EXPECT_DEATH(std::thread(call).join(), "off the UI thread") << change;
    }
}

} // namespace

} // namespace kv
