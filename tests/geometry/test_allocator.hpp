#pragma once

// Every plain and nothrow form of operator new of this test program is
// replaced: allocations are counted, and one can be made to fail.

long AllocationCount();
// The allocation after n more successful ones fails once with std::bad_alloc
// (null for the nothrow forms).
void FailAllocationAfter(long n);
// Disarms; true when the armed failure happened.
bool StopFailingAllocations();
