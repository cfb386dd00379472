#include "platform/ui/event_gate.hpp"
#include "script/automation/later_answer.hpp"
#include "script/ui/ui_call_queue.hpp"
#include "shell_fixture.hpp"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace kv {
namespace {

// A script thread's call through the queue, with the answer it got.
class ScriptThreadCall {
public:
    ScriptThreadCall(UiCallQueue& queue, std::function<ScriptVariant()> call)
        : thread_([this, &queue, call = std::move(call)] {
              promise_.set_value(queue.Call(call).ToText());
          }) {}
    ~ScriptThreadCall() { thread_.join(); }
    ScriptThreadCall(const ScriptThreadCall&) = delete;
    ScriptThreadCall& operator=(const ScriptThreadCall&) = delete;

    bool Answered() const {
        return answer_.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    // Waits for it.
    std::string Answer() { return answer_.get(); }

private:
    std::promise<std::string> promise_;
    std::future<std::string> answer_ = promise_.get_future();
    std::thread thread_;
};

// A call that keeps its caller waiting for a later answer: the answer given
// then reaches the caller; a cancel answers Empty at once and the answer
// given after it is dropped; once the queue refuses, calls no longer run.
TEST(UiCallQueueTest, ALaterAnswerEndsTheWaitUnlessTheCallWasCancelled) {
    platform::EventGate gate;
    UiCallQueue queue(gate);
    LaterAnswer later;
    std::atomic<int> runs = 0;
    const auto waitingCall = [&later, &runs] {
        later = TakeAnswerForLater();
        ++runs;
        return ScriptVariant(std::string("returned"));
    };

    {
        ScriptThreadCall call(queue, waitingCall);
        ASSERT_TRUE(RunEventsUntil([&] { return runs == 1; }));
        RunQueuedEvents();
        EXPECT_FALSE(call.Answered());
        later(ScriptVariant(std::string("clicked")));
        EXPECT_EQ(call.Answer(), "clicked");
    }
    {
        ScriptThreadCall call(queue, waitingCall);
        ASSERT_TRUE(RunEventsUntil([&] { return runs == 2; }));
        queue.CancelWaiting(false);
        EXPECT_EQ(call.Answer(), "");
        later(ScriptVariant(std::string("too late")));
    }
    {
        ScriptThreadCall call(queue, [] { return ScriptVariant(std::string("still served")); });
        ASSERT_TRUE(RunEventsUntil([&] { return call.Answered(); }));
        EXPECT_EQ(call.Answer(), "still served");
    }
    queue.CancelWaiting(true);
    {
        ScriptThreadCall call(queue, waitingCall);
        EXPECT_EQ(call.Answer(), "");
    }
    RunQueuedEvents();
    EXPECT_EQ(runs, 2);
}

} // namespace
} // namespace kv
