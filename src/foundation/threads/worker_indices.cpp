#include "foundation/threads/worker_indices.hpp"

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
