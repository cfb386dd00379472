/*
 * Passes tasks from any pushing thread to the caller of RunOne; the mutex guards only the deque
 * and is released before wake_ or a task is called.
 */
#include "app/shell/idle_task_queue.hpp"

#include <utility>

namespace kv {

void IDLE_TASK_QUEUE::Push(Task task) {
    {
        const std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    if (wake_) {
        wake_();
    }
}

void IDLE_TASK_QUEUE::RunOne() {
    Task task;
    {
        const std::lock_guard lock(mutex_);
        if (tasks_.empty()) {
            return;
        }
        // The task leaves the queue before it runs, so one that throws is not queued again.
        task = std::move(tasks_.front());
        tasks_.pop_front();
    }
    // Going back through Push also calls wake_, which asks for the step that will retry the task.
    if (!task()) {
        Push(std::move(task));
    }
}

bool IDLE_TASK_QUEUE::Empty() const {
    const std::lock_guard lock(mutex_);
    return tasks_.empty();
}

} // namespace kv
