#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

namespace kv {

// Work that waits for the UI thread's idle steps, one task per step, in the
// order of arrival. A task that returns false goes to the back and runs again
// at a later step. Tasks run outside the lock, so a task may push.
class IDLE_TASK_QUEUE {
public:
    using Task = std::function<bool()>;

    // `wake` is called after each push, on the pushing thread: the owner
    // asks for an idle step there.
    explicit IDLE_TASK_QUEUE(std::function<void()> wake = {}) : wake_(std::move(wake)) {}

    void Push(Task task);
    // Takes the front task out and runs it; what it throws goes to the
    // caller, the queue staying whole.
    void RunOne();
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
    std::function<void()> wake_;
};

} // namespace kv
