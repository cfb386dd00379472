#pragma once

#include <cstddef>

namespace kv {

// Allocation hooks for a test program that links allocation_hooks.cpp: every
// plain and nothrow form of operator new is replaced so that allocations can
// be counted and made to fail on demand.

// Allocations made by this program so far.
long AllocationCount();
// The allocation after n more successful ones fails once with std::bad_alloc
// (null for the nothrow forms).
void FailAllocationAfter(long n);
// The largest single allocation since the last call, the count starting
// again from nothing.
std::size_t TakeLargestAllocation();
// Disarms; true when the armed failure happened.
bool StopFailingAllocations();

} // namespace kv
