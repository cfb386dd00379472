#include "script/ui/ui_call_queue.hpp"

#include "platform/ui/event_gate.hpp"
#include "script/automation/later_answer.hpp"

#include <condition_variable>
#include <exception>
#include <utility>

namespace kv {

// Shared by the caller and the posted call, which may run after the caller
// gave up; it touches nothing else.
struct UiCallQueue::Record {
    std::mutex mutex;
    std::function<ScriptVariant()> call;
    std::condition_variable finished;
    bool done = false;
    ScriptVariant result;
    std::exception_ptr failure;

    // The first answer wins: a cancelled call ignores a later one.
    void Finish(ScriptVariant answer, std::exception_ptr thrown) {
        const std::lock_guard lock(mutex);
        if (done) {
            return;
        }
        result = std::move(answer);
        failure = std::move(thrown);
        done = true;
        finished.notify_all();
    }
};

UiCallQueue::UiCallQueue(platform::EventGate& gate)
    : gate_(gate), uiThread_(std::this_thread::get_id()) {}

ScriptVariant UiCallQueue::Call(std::function<ScriptVariant()> call) {
    if (std::this_thread::get_id() == uiThread_) {
        return call();
    }
    auto record = std::make_shared<Record>();
    record->call = std::move(call);
    {
        const std::lock_guard lock(mutex_);
        if (refusing_) {
            return ScriptVariant();
        }
        waiting_.push_back(record);
    }
    gate_.Post([record] {
        {
            const std::lock_guard lock(record->mutex);
            if (record->done) {
                return;
            }
        }
        // A member that takes its answer for later leaves the caller
        // waiting after it returns; what it throws still ends the wait.
        bool later = false;
        const LaterAnswerScope scope([&record, &later] {
            later = true;
            return LaterAnswer(
                [record](ScriptVariant answer) { record->Finish(std::move(answer), nullptr); });
        });
        ScriptVariant result;
        std::exception_ptr failure;
        try {
            result = record->call();
        } catch (...) {
            failure = std::current_exception();
        }
        if (!later || failure) {
            record->Finish(std::move(result), failure);
        }
    });
    {
        std::unique_lock lock(record->mutex);
        record->finished.wait(lock, [&record] { return record->done; });
    }
    {
        const std::lock_guard lock(mutex_);
        std::erase(waiting_, record);
    }
    if (record->failure) {
        std::rethrow_exception(record->failure);
    }
    return std::move(record->result);
}

void UiCallQueue::CancelWaiting(bool refuseLater) {
    const std::lock_guard lock(mutex_);
    refusing_ = refuseLater;
    for (const std::shared_ptr<Record>& record : waiting_) {
        const std::lock_guard recordLock(record->mutex);
        record->done = true;
        record->finished.notify_all();
    }
}

} // namespace kv
