/*
 * Drives the application's message posting with a hand-run queue in place of a real event loop.
 * Posting free functions go through the installed dispatcher, which queues calls on the fake
 * poster; running the queue makes the dispatcher call the recording handlers, and the tests
 * compare the recorded strings. Messages that cannot be handled yet come back as timer calls,
 * which a test fires explicitly. The dispatcher, run state, message level and last error are
 * global, so the fixture sets them for each test.
 */
#include "app/shell/app_messages.hpp"
#include "app/shell/run_state.hpp"
#include "foundation/reporting/error_codes.hpp"
#include "foundation/reporting/reporting_state.hpp"
#include "platform/recording/recording_platform.hpp"

#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace kv {

namespace {

// Queued calls and timers the test runs by hand.
class FakePoster : public IAppMessagePoster {
public:
    // Locked because a worker thread may post. The running and counting methods take no lock, so
    // they may be used only once the workers have been joined.
    void Queue(std::function<void()> call) override {
        const std::lock_guard lock(mutex_);
        queued_.push_back(std::move(call));
    }
    void QueueAfter(std::chrono::milliseconds delay, std::function<void()> call) override {
        const std::lock_guard lock(mutex_);
        delays.push_back(delay);
        timers_.push_back(std::move(call));
    }
    // Runs queued calls, including those they queue, until none is left.
    void RunQueued() {
        while (!queued_.empty()) {
            // The call is moved out and erased before it runs, because it may queue another one,
            // and growing the vector would invalidate a reference into it.
            std::function<void()> call = std::move(queued_.front());
            queued_.erase(queued_.begin());
            call();
        }
    }
    // The timers fire: their calls join the queue.
    void FireTimers() {
        // Emptying the list first means that a call which sets a new timer while it runs lands in
        // the fresh list. One FireTimers therefore fires one round of retries and cannot loop for
        // ever.
        for (auto& call : std::exchange(timers_, {})) {
            queued_.push_back(std::move(call));
        }
        RunQueued();
    }
    std::size_t QueuedCount() const { return queued_.size(); }
    std::size_t TimerCount() const { return timers_.size(); }

    std::vector<std::chrono::milliseconds> delays;

private:
    std::mutex mutex_;
    std::vector<std::function<void()>> queued_;
    std::vector<std::function<void()>> timers_;
};

class RecordingHandlers : public AppMessageHandlers {
public:
    void SetJobTitleAfterImport(bool hasExtension) override {
        calls.push_back("title " + std::to_string(hasExtension));
    }
    void InitialUpdate() override { calls.push_back("initial update"); }
    void RunKeptMacro() override { calls.push_back("macro"); }
    void RunJobExtentsSteps() override { calls.push_back("extents"); }
    void ApplyScrollPosition(int bar) override { calls.push_back("pan " + std::to_string(bar)); }
    bool ShowScrollBars(bool show) override {
        // Returning false without recording stands for a view that does not exist yet; the
        // dispatcher must then try again later.
        if (!viewExists) {
            return false;
        }
        calls.push_back("bars " + std::to_string(show));
        return true;
    }
    bool SetCursorPen(int index) override {
        calls.push_back("pen " + std::to_string(index));
        return true;
    }
    void RunCommand(int id) override { calls.push_back("command " + std::to_string(id)); }

    std::vector<std::string> calls;
    bool viewExists = true;
};

class AppMessages : public ::testing::Test {
protected:
    AppMessages() {
        // The first error of a command is the one kept: one left by an
        // earlier test would hide this test's own.
        SetLastErrorNumber(kErrNone);
        SetRunState(kRunRunning);
        SetMessageLevel(1);
        SetAppMessageDispatcher(&dispatcher);
    }
    ~AppMessages() override {
        // Uninstalled here because the dispatcher, handlers and poster are destroyed right after
        // this body, and the global pointer must not outlive them.
        SetAppMessageDispatcher(nullptr);
        SetRunState(kRunStarting);
        SetMessageLevel(savedLevel_);
    }

    kv::platform::RecordingPlatform platform;
    FakePoster poster;
    RecordingHandlers handlers;
    // Declared after the poster and the handlers it is given, so it is built after them and
    // destroyed before them.
    AppMessageDispatcher dispatcher{poster, handlers};

private:
    // Member initialisers run before the constructor body, so this holds the level from before the
    // fixture sets it to 1.
    signed char savedLevel_ = MessageLevel();
};

TEST_F(AppMessages, WorkerPostsRunOnTheUiThreadInOrder) {
    std::thread worker([] {
        PostAppMessage(kMsgJobTitle, 1);
        PostAppMessage(kMsgInitialUpdate, 0);
        PostAppMessage(kMsgRunKeptMacro, 0);
        PostAppMessage(kMsgJobExtentsSteps, 0);
        PostAppMessage(kMsgShowScrollBars, 1);
        PostAppMessage(kMsgCursorPen, 1);
        // Leaves no entry in the expected list: eight posts give seven handler calls.
        PostAppMessage(kMsgNothing, 0);
        PostCommandToMainFrame(57603);
    });
    worker.join();
    // Posting alone must not call a handler on the worker's thread; the calls wait until this
    // thread runs the queue.
    EXPECT_TRUE(handlers.calls.empty());
    poster.RunQueued();
    EXPECT_EQ(handlers.calls,
              (std::vector<std::string>{"title 1", "initial update", "macro", "extents", "bars 1",
                                        "pen 1", "command 57603"}));
}

TEST_F(AppMessages, SendCommandRunsAtOnce) {
    SendCommandToMainFrame(57600);
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"command 57600"});
    EXPECT_EQ(poster.QueuedCount(), 0U);
}

TEST_F(AppMessages, RunStateZeroRetriesByTimerUntilStartUpMovesOn) {
    SetRunState(kRunStarting);
    PostAppMessage(kMsgJobTitle, 0);
    // 13 is an unknown code. It has to wait like a known one, so its error box appears only after
    // start-up has moved on.
    PostAppMessage(13, 0);
    poster.RunQueued();
    // The queue run turned both messages into timers. Firing them while the state is still
    // starting sets both again, so two are pending and no handler has run.
    poster.FireTimers();
    EXPECT_TRUE(handlers.calls.empty());
    EXPECT_EQ(poster.TimerCount(), 2U);
    EXPECT_EQ(poster.delays.front(), std::chrono::milliseconds(300));

    // Initialising is already enough; the state need not reach running. The title is then handled,
    // message 13 shows its one box, and no timer is left.
    SetRunState(kRunInitialising);
    poster.FireTimers();
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"title 0"});
    EXPECT_EQ(platform.BoxTexts().size(), 1U);
    EXPECT_EQ(poster.TimerCount(), 0U);
}

TEST_F(AppMessages, ScrollBarsWaitForTheView) {
    handlers.viewExists = false;
    PostAppMessage(kMsgShowScrollBars, 0);
    poster.RunQueued();
    // The handler refuses a second time here, so the retry has to set another timer for the later
    // call to succeed.
    poster.FireTimers();
    EXPECT_TRUE(handlers.calls.empty());
    handlers.viewExists = true;
    poster.FireTimers();
    EXPECT_EQ(handlers.calls, std::vector<std::string>{"bars 0"});
}

TEST_F(AppMessages, BurstOfPansPansOnceAndKeepsTheNextMessage) {
    for (int i = 0; i < 10; ++i) {
        PostAppMessage(kMsgPanToScrollBar, 1);
    }
    PostAppMessage(kMsgJobTitle, 1);
    PostAppMessage(kMsgPanToScrollBar, 0);
    poster.RunQueued();
    // Ten pending pans for bar 1 run as one. The title keeps its place, and the pan for bar 0 is
    // not swallowed although it was posted while the first was still waiting.
    EXPECT_EQ(handlers.calls, (std::vector<std::string>{"pan 1", "title 1", "pan 0"}));

    // Once the pan has run, the next scroll pans again.
    PostAppMessage(kMsgPanToScrollBar, 1);
    poster.RunQueued();
    EXPECT_EQ(handlers.calls.back(), "pan 1");
}

TEST_F(AppMessages, StatusTextShowsInPaneZeroAndIsFreed) {
    const std::string longText(200, 'x');
    PostAppMessageText(kMsgStatusText, "short");
    PostAppMessageText(kMsgStatusText, longText);
    poster.RunQueued();
    // Both texts were handled in order, so the later one is what the pane shows.
    EXPECT_EQ(platform.statusBar.panes[0], longText);

    // Never handled: freed with the queued call (ASan checks the leak).
    PostAppMessageText(kMsgStatusText, longText);
    SetAppMessageDispatcher(nullptr);
    PostAppMessageText(kMsgStatusText, longText);
    // The one call left was queued before the dispatcher was removed; the post after it queued
    // nothing.
    EXPECT_EQ(poster.QueuedCount(), 1U);
}

TEST_F(AppMessages, UnknownSubCodeReportsErrorFifteenOncePerMessage) {
    for (const int subCode : {1, 4, 8, 13}) {
        PostAppMessage(subCode, 0);
    }
    poster.RunQueued();
    const std::vector<std::string> boxes = platform.BoxTexts();
    ASSERT_EQ(boxes.size(), 4U);
    EXPECT_EQ(boxes.front(), "Error 15:\nSystem error.\nUnknnown user message");
    EXPECT_EQ(LastErrorNumber(), 15);
    // An unknown code is reported once and not retried, unlike a message that arrives during
    // start-up.
    EXPECT_EQ(poster.TimerCount(), 0U);
    EXPECT_TRUE(handlers.calls.empty());
}

// Once the frame's dispatcher is gone nothing reaches it, and nothing is
// shown or reported instead; the text is freed (the leak check would say).
using AppMessagesWithoutFrame = AppMessages;

TEST_F(AppMessagesWithoutFrame, PostingDoesNothing) {
    SetAppMessageDispatcher(nullptr);
    SetLastErrorNumber(kErrNone);
    PostAppMessage(kMsgJobTitle, 0);
    // With a dispatcher this code would show a box and set error 15; without one it must leave
    // both untouched.
    PostAppMessage(13, 0);
    PostAppMessageText(kMsgStatusText, std::string(100, 'y'));
    PostCommandToMainFrame(1);
    SendCommandToMainFrame(1);
    EXPECT_EQ(poster.QueuedCount(), 0U);
    EXPECT_EQ(poster.TimerCount(), 0U);
    EXPECT_TRUE(handlers.calls.empty());
    EXPECT_TRUE(platform.BoxTexts().empty());
    EXPECT_EQ(LastErrorNumber(), kErrNone);
}

} // namespace

} // namespace kv
