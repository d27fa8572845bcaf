#pragma once

// Heap accounting of the benchmark binary (AllocationCounter.cpp replaces the global operator new).

// Allocations made by the whole binary so far.
long long allocationsSoFar();
// Bytes currently allocated.
long long liveHeapBytes();
