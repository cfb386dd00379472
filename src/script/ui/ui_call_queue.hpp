#pragma once

#include "script/automation/script_variant.hpp"

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kv {

namespace platform {
class EventGate;
}

// Brings a script thread's member calls to the UI thread: each call is a
// record posted through the event gate, like any input that can change the
// board, and the script thread waits on it. The UI thread never waits for a
// script thread: it may cancel the waiting calls, whose callers then get
// Empty at once. The queue must outlive the script threads that call it.
class UiCallQueue {
public:
    explicit UiCallQueue(platform::EventGate& gate);
    UiCallQueue(const UiCallQueue&) = delete;
    UiCallQueue& operator=(const UiCallQueue&) = delete;

    // On the UI thread the call runs at once; from another thread it runs on
    // the UI thread while the caller waits, until the call returns or, when
    // it took its answer for later (TakeAnswerForLater), until that answer is
    // given. What the call throws reaches the caller. A cancelled or refused
    // call answers Empty without running.
    ScriptVariant Call(std::function<ScriptVariant()> call);

    // UI thread: every waiting call is answered Empty; with refuseLater, so
    // is every later one (the host is shutting down).
    void CancelWaiting(bool refuseLater);

private:
    struct Record;

    platform::EventGate& gate_;
    std::thread::id uiThread_;
    std::mutex mutex_;
    std::vector<std::shared_ptr<Record>> waiting_;
    bool refusing_ = false;
};

} // namespace kv
