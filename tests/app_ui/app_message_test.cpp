/*
 * Follows private application messages from the posting call to the handler that acts on them. The
 * first fixture places a dispatcher over the real Qt poster with recording handlers, to check
 * thread, order, start-up delay, merging and dropping. The second starts the whole shell and looks
 * at the effects in the main frame: status pane, error box, commands and auto-save. Posted
 * messages need the event loop, so the tests pump events before they look at a result, while a
 * sent command is complete on return.
 */
#include "app/menus/command_ids.hpp"
#include "app/menus/main_menu_layout.hpp"
#include "app/shell/run_state.hpp"
#include "app/ui/frame/app_message_poster.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "shell_fixture.hpp"

#include <QThread>
#include <thread>

namespace kv {

namespace {

// What the handlers saw, and on which thread.
class RecordingHandlers : public AppMessageHandlers {
public:
    // Each handler reports in its own number range, so a single list shows both which handler ran
    // and with what argument.
    void SetJobTitleAfterImport(bool hasExtension) override { Seen(hasExtension ? 101 : 100); }
    void ApplyScrollPosition(int bar) override { Seen(600 + bar); }
    bool SetCursorPen(int index) override {
        Seen(900 + index);
        return true;
    }

    void Seen(int what) {
        seen.push_back(what);
        // Once false it stays false, so one call on a wrong thread is enough to fail the check.
        onUiThread =
            onUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
    }

    std::vector<int> seen;
    bool onUiThread = true;
};

// The dispatcher over the real poster, gate and timers.
class AppMessageTest : public ScratchTest {
protected:
    // Messages are held back while the run state is kRunStarting, so the fixture moves past it
    // first and restores it at the end.
    AppMessageTest() { SetRunState(kRunRunning); }
    ~AppMessageTest() override { SetRunState(kRunStarting); }

    // The order of these members matters: the poster uses the gate in qt, and the dispatcher
    // refers to the poster and the handlers, so each is built after what it needs and destroyed
    // before it.
    platform::QtPlatform qt;
    QtAppMessagePoster poster{qt.gate};
    RecordingHandlers handlers;
    AppMessageDispatcher dispatcher{poster, handlers};
};

TEST_F(AppMessageTest, WorkerPostsRunOnTheUiThreadInOrder) {
    std::thread worker([this] {
        for (int i = 0; i < 10; ++i) {
            dispatcher.Post(kMsgCursorPen, i);
        }
    });
    // The worker has ended before this thread pumps any events, so the posts must outlive the
    // thread that made them.
    worker.join();
    ASSERT_TRUE(RunEventsUntil([this] { return handlers.seen.size() == 10; }));
    EXPECT_EQ(handlers.seen, (std::vector<int>{900, 901, 902, 903, 904, 905, 906, 907, 908, 909}));
    EXPECT_TRUE(handlers.onUiThread);
}

TEST_F(AppMessageTest, APostAtRunStateZeroRunsOnceStartUpHasMovedOn) {
    SetRunState(kRunStarting);
    dispatcher.Post(kMsgJobTitle, 1);
    RunQueuedEvents();
    EXPECT_TRUE(handlers.seen.empty());
    SetRunState(kRunInitialising);
    // Nothing is posted again here; the held message itself arrives once the state has changed.
    ASSERT_TRUE(RunEventsUntil([this] { return !handlers.seen.empty(); }));
    EXPECT_EQ(handlers.seen, std::vector<int>{101});
}

TEST_F(AppMessageTest, APanBurstPansOnceAndTheNextMessageStillRuns) {
    for (int i = 0; i < 10; ++i) {
        dispatcher.Post(kMsgPanToScrollBar, 1);
    }
    dispatcher.Post(kMsgJobTitle, 0);
    ASSERT_TRUE(RunEventsUntil([this] { return handlers.seen.size() >= 2; }));
    // Pumps once more after both results are in, so that a surplus pan from the burst would still
    // be caught. Ten posts for bar 1 leave a single 601.
    RunQueuedEvents();
    EXPECT_EQ(handlers.seen, (std::vector<int>{601, 100}));
}

TEST_F(AppMessageTest, CallsLeftWhenThePosterGoesAreDroppedWithWhatTheyHold) {
    {
        // Both objects die at the end of this block with two calls still queued. Running those
        // calls later would use a destroyed dispatcher, so they have to be dropped.
        QtAppMessagePoster shortLived(qt.gate);
        AppMessageDispatcher gone(shortLived, handlers);
        gone.PostText(kMsgStatusText, std::string(500, 'x'));
        gone.Post(kMsgJobTitle, 1);
    }
    RunQueuedEvents();
    EXPECT_TRUE(handlers.seen.empty());
}

// The private message through the main frame's own handlers.
class FrameMessageTest : public ShellTest {
protected:
    FrameMessageTest() { EXPECT_TRUE(Start()); }
};

TEST_F(FrameMessageTest, StatusTextsShowInPaneZeroLongOrShort) {
    for (const std::string& text : {std::string("Importing"), std::string(300, 'y')}) {
        PostAppMessageText(kMsgStatusText, text);
        ASSERT_TRUE(RunEventsUntil([&] { return Pane(0) == text; }));
    }
}

// Posted while no frame exists, a message is dropped, not kept for the next
// frame; its text is freed (the leak check would say).
TEST_F(FrameMessageTest, AStatusTextWithoutAFrameIsFreed) {
    Exit();
    SetLastErrorNumber(kErrNone);
    const std::string text(300, 'z');
    PostAppMessageText(kMsgStatusText, text);
    // An unknown sub-code sets the error number when it is handled, so a number still at kErrNone
    // shows that this message was dropped.
    PostAppMessage(13, 0);
    RunQueuedEvents();
    EXPECT_EQ(LastErrorNumber(), kErrNone);
    ASSERT_TRUE(Start());
    // Gives a message wrongly kept for the new frame the chance to appear.
    RunQueuedEvents();
    EXPECT_NE(Pane(0), text);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(FrameMessageTest, AnUnknownSubCodeReportsSystemErrorOnce) {
    SetLastErrorNumber(kErrNone);
    PostAppMessage(13, 0);
    ASSERT_TRUE(RunEventsUntil([] { return LastErrorNumber() != kErrNone; }));
    // Pumps again so that a second report would show up in the box count below.
    RunQueuedEvents();
    EXPECT_EQ(LastErrorNumber(), kErrSystemError);
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0], "Error 15:\nSystem error.\nUnknnown user message");
}

TEST_F(FrameMessageTest, AMessagePostedDuringACommandRunsAfterIt) {
    std::vector<std::string> order;
    // The command pumps events itself after posting. The pane still reads "Ready" at that point,
    // which shows that the message waits for the command to return even when the event loop runs
    // inside it.
    Frame().Commands().SetHooks(kCmdFileSaveAs, {[&] {
                                                     PostAppMessageText(kMsgStatusText, "posted");
                                                     RunQueuedEvents();
                                                     order.push_back(Pane(0));
                                                 },
                                                 {},
                                                 {}});
    PostCommandToMainFrame(kCmdFileSaveAs);
    ASSERT_TRUE(RunEventsUntil([&] { return Pane(0) == "posted"; }));
    EXPECT_EQ(order, std::vector<std::string>{"Ready"});
}

TEST_F(FrameMessageTest, SendRunsTheCommandAtOnce) {
    int runs = 0;
    Frame().Commands().SetHooks(kCmdFileSaveAs, {[&] { ++runs; }, {}, {}});
    // No events are pumped before the count is read, so the command must have run inside this
    // call.
    SendCommandToMainFrame(kCmdFileSaveAs);
    EXPECT_EQ(runs, 1);
}

TEST_F(FrameMessageTest, AnAutoSaveTickSavesOnlyAModifiedJobWithAPath) {
    struct Case {
        bool modified;
        const char* path;
        int saves;
    };
    for (const Case& c : {Case{false, "", 0}, Case{true, "", 0}, Case{false, "/j/a.bin", 0},
                          Case{true, "/j/a.bin", 1}}) {
        int saves = 0;
        Frame().Commands().SetHooks(kCmdFileSave, {[&] { ++saves; }, {}, {}});
        shell->Document().modified = c.modified;
        shell->Document().pathName = c.path;
        // Calls the tick directly instead of waiting for the timer. Events are pumped afterwards
        // so that a save that was queued is counted too.
        Frame().AutoSave().Tick();
        RunQueuedEvents();
        EXPECT_EQ(saves, c.saves) << c.modified << " " << c.path;
    }
}

TEST_F(FrameMessageTest, AutoSaveTogglesItsTimerAndCheckMark) {
    QAction* item = Frame().Commands().Find(kCmdAutoSave);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    // Triggering the menu item flips the timer and the check mark together, and a second trigger
    // stops the timer again.
    item->trigger();
    EXPECT_TRUE(Frame().AutoSave().IsRunning());
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    EXPECT_FALSE(Frame().AutoSave().IsRunning());
}

} // namespace

} // namespace kv
