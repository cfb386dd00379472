/*
 * Checks that a worker thread may read the board while the UI thread holds a grant open, and that
 * closing the grant waits for running readers. In debug builds, changing the store dies while a
 * grant is open or off the UI thread.
 */
#include "board/edit/undo.hpp"
#include "board/store/board_read_scope.hpp"
#include "board_fixture.hpp"

#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace kv {

namespace {

bool GrantedOnWorker() {
    // The async policy forces a separate thread; a deferred call would run on the caller inside
    // get().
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
        // The scope must be live before the grant starts to close, or there would be nothing to
        // wait for.
        entered.get_future().wait();
        go.set_value();
    }
    // Checked before join(), which would itself order the write and hide a close that did not
    // wait.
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

} // namespace

} // namespace kv
