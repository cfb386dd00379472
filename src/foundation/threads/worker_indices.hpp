#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kv {

// How many threads a divisible computation may use: the processors the
// process may run on, at most kMostWorkers, at least one; one within a job
// that RunIndicesOnWorkers runs on several threads.
constexpr std::size_t kMostWorkers = 8;
std::size_t WorkerCount();

// Marks the thread as taking indices for its lifetime (see WorkerCount), so
// that what it runs keeps to it.
class TAKING_INDICES_SCOPE {
public:
    TAKING_INDICES_SCOPE();
    ~TAKING_INDICES_SCOPE();
    TAKING_INDICES_SCOPE(const TAKING_INDICES_SCOPE&) = delete;
    TAKING_INDICES_SCOPE& operator=(const TAKING_INDICES_SCOPE&) = delete;

private:
    bool saved_;
};

// The ends of the workers a thread started, which it awaits polling the
// user's abort, so that the program answers while they finish.
class WORKERS_DONE {
public:
    void Finished();
    // Returns once `count` workers have Finished, polling the abort
    // (CheckProgressAbort) every kPollMs meanwhile. An abort calls onAbort,
    // waits on without polling, and is thrown.
    void AwaitPolling(std::size_t count, const std::function<void()>& onAbort);

    static constexpr int kPollMs = 20;

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t finished_ = 0;
};

// Calls job(i) once for every i below count, on up to `workers` threads of
// which the calling one is the first, and returns when every call has. Which
// thread takes which index is left to timing, so a job writes only what its
// index owns. The job must not throw: it keeps its own failure. Threads the
// system refuses are done without. Once out of indices the calling thread
// polls the user's abort; an abort leaves the indices not yet taken untaken,
// waits for the calls under way and is thrown: nothing else is.
template <typename JOB>
void RunIndicesOnWorkers(std::size_t count, std::size_t workers, JOB& job) {
    if (workers <= 1 || count <= 1) {
        // Nothing is divided: a job may divide its own work.
        for (std::size_t i = 0; i < count; ++i) {
            job(i);
        }
        return;
    }
    std::atomic<std::size_t> next{0};
    WORKERS_DONE done;
    const auto work = [&next, count, &job] {
        const TAKING_INDICES_SCOPE taking;
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            job(i);
        }
    };
    const auto helper = [&work, &done] {
        work();
        done.Finished();
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(workers, count);
    try {
        helpers.reserve(wanted > 0 ? wanted - 1 : 0);
        while (helpers.size() + 1 < wanted) {
            helpers.emplace_back(helper);
        }
    } catch (const std::exception&) {
        // No thread or no room for one: the indices go to the threads there are.
    }
    work();
    std::exception_ptr abort;
    try {
        done.AwaitPolling(helpers.size(), [&next, count] { next.store(count); });
    } catch (...) {
        abort = std::current_exception();
    }
    for (std::thread& thread : helpers) {
        thread.join();
    }
    if (abort) {
        std::rethrow_exception(abort);
    }
}

} // namespace kv
