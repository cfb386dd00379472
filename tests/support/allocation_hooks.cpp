/*
 * Replaces the global operator new and delete by malloc and free, and asks ShouldFail before each
 * allocation whether it has to fail. The counters are atomic because threads may allocate at the
 * same time.
 */
#include "allocation_hooks.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
// Negative means disarmed; otherwise the number of allocations that still succeed.
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_failed{false};
std::atomic<std::size_t> g_largest{0};

bool ShouldFail(std::size_t size) {
    ++g_allocations;
    std::size_t largest = g_largest.load();
    // A failed exchange reloads largest, so the loop ends once another thread has stored a size at
    // least as big.
    while (size > largest && !g_largest.compare_exchange_weak(largest, size)) {
    }
    if (g_countdown.load() < 0) {
        return false;
    }
    // Armed with 2, fetch_sub returns 2, 1 and 0; the third call fails and leaves -1, which
    // disarms.
    if (g_countdown.fetch_sub(1) != 0) {
        return false;
    }
    g_failed = true;
    return true;
}

} // namespace

namespace kv {

long AllocationCount() {
    return g_allocations.load();
}

void FailAllocationAfter(long n) {
    g_failed = false;
    g_countdown = n;
}

std::size_t TakeLargestAllocation() {
    return g_largest.exchange(0);
}

bool StopFailingAllocations() {
    g_countdown = -1;
    return g_failed.exchange(false);
}

} // namespace kv

void* operator new(std::size_t size) {
    if (!ShouldFail(size)) {
        // malloc(0) may return null, which would look like exhausted memory.
        if (void* p = std::malloc(size == 0 ? 1 : size)) {
            return p;
        }
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return ShouldFail(size) ? nullptr : std::malloc(size == 0 ? 1 : size);
}

void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}

void operator delete(void* p) noexcept {
    std::free(p);
}

void operator delete[](void* p) noexcept {
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}

void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
