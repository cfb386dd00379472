#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <thread>
#include <vector>

namespace kv {

// How many threads a divisible computation may use: the processors the
// process may run on, at most kMostWorkers, at least one; one within a job
// that RunIndicesOnWorkers runs.
constexpr std::size_t kMostWorkers = 8;
std::size_t WorkerCount();

// Marks the thread as taking indices for its lifetime (see WorkerCount).
class TAKING_INDICES_SCOPE {
public:
    TAKING_INDICES_SCOPE();
    ~TAKING_INDICES_SCOPE();
    TAKING_INDICES_SCOPE(const TAKING_INDICES_SCOPE&) = delete;
    TAKING_INDICES_SCOPE& operator=(const TAKING_INDICES_SCOPE&) = delete;

private:
    bool saved_;
};

// Calls job(i) once for every i below count, on up to `workers` threads of
// which the calling one is the first, and returns when every call has. Which
// thread takes which index is left to timing, so a job writes only what its
// index owns. The job must not throw: it keeps its own failure. Nothing here
// allocates but the threads, and threads the system refuses are done
// without, so the call itself never throws.
template <typename JOB>
void RunIndicesOnWorkers(std::size_t count, std::size_t workers, JOB& job) {
    std::atomic<std::size_t> next{0};
    const auto work = [&next, count, &job] {
        const TAKING_INDICES_SCOPE taking;
        for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) {
            job(i);
        }
    };
    std::vector<std::thread> helpers;
    const std::size_t wanted = std::min(workers, count);
    try {
        helpers.reserve(wanted > 0 ? wanted - 1 : 0);
        while (helpers.size() + 1 < wanted) {
            helpers.emplace_back(work);
        }
    } catch (const std::exception&) {
        // No thread or no room for one: the indices go to the threads there are.
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

} // namespace kv
