#pragma once

// Allocation failure on demand for this test program: every plain and nothrow
// form of operator new is replaced.

// The allocation after n more successful ones fails once with std::bad_alloc
// (null for the nothrow forms).
void FailAllocationAfter(long n);
// Disarms; true when the armed failure happened.
bool StopFailingAllocations();
