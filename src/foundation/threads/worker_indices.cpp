#include "foundation/threads/worker_indices.hpp"

#include "foundation/reporting/progress.hpp"

#include <chrono>
#include <sched.h>
#include <utility>

namespace kv {

namespace {

// Set on every thread while it takes indices: a job that divides its own work
// again does it on its thread, rather than multiply the threads.
constinit thread_local bool t_takingIndices = false;

} // namespace

TAKING_INDICES_SCOPE::TAKING_INDICES_SCOPE() : saved_(std::exchange(t_takingIndices, true)) {}

TAKING_INDICES_SCOPE::~TAKING_INDICES_SCOPE() {
    t_takingIndices = saved_;
}

void WORKERS_DONE::Finished() {
    {
        const std::lock_guard lock(mutex_);
        ++finished_;
    }
    changed_.notify_all();
}

void WORKERS_DONE::AwaitPolling(std::size_t count, const std::function<void()>& onAbort) {
    std::unique_lock lock(mutex_);
    try {
        while (!changed_.wait_for(lock, std::chrono::milliseconds(kPollMs),
                                  [&] { return finished_ >= count; })) {
            lock.unlock();
            CheckProgressAbort();
            lock.lock();
        }
    } catch (...) {
        if (onAbort) {
            onAbort();
        }
        if (!lock.owns_lock()) {
            lock.lock();
        }
        changed_.wait(lock, [&] { return finished_ >= count; });
        throw;
    }
}

std::size_t WorkerCount() {
    if (t_takingIndices) {
        return 1;
    }
    // The processors this process may run on, which a machine's may exceed.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int count = sched_getaffinity(0, sizeof(allowed), &allowed) == 0
                          ? CPU_COUNT(&allowed)
                          : static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp<std::size_t>(static_cast<std::size_t>(std::max(count, 1)), 1, kMostWorkers);
}

} // namespace kv
