/*
 * Replaces the program's allocation functions to count allocations and make a chosen one fail. The
 * throwing and nothrow forms of new pass through CountAndFail, whose counter, countdown and
 * failure flag are atomics because threads may allocate at once.
 */
#include "test_allocator.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> g_allocations{0};
std::atomic<long> g_countdown{-1};
std::atomic<bool> g_failed{false};

// Counts the allocation; true when it is the one armed to fail.
bool CountAndFail() {
    ++g_allocations;
    // fetch_sub returns the old value: armed with 2, the calls see 2, 1 and 0, and the third
    // fails. The countdown is then -1, so later calls succeed.
    if (g_countdown.load() < 0 || g_countdown.fetch_sub(1) != 0) {
        return false;
    }
    g_failed = true;
    return true;
}

} // namespace

long AllocationCount() {
    return g_allocations.load();
}

void FailAllocationAfter(long n) {
    g_failed = false;
    g_countdown = n;
}

bool StopFailingAllocations() {
    g_countdown = -1;
    return g_failed.exchange(false);
}

// Every plain and nothrow form is replaced, so that each allocation is freed
// by its own family.
void* operator new(std::size_t size) {
    if (!CountAndFail()) {
        // malloc(0) may return null, which would look like a failure, so an empty request takes
        // one byte.
        if (void* p = std::malloc(size == 0 ? 1 : size)) {
            return p;
        }
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    // Delegating counts an array allocation once.
    return operator new(size);
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return CountAndFail() ? nullptr : std::malloc(size == 0 ? 1 : size);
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
