#pragma once

#include <cstdint>

// Heap allocations made by the process so far: the benchmarks that link
// allocation_count.cpp replace the global new and delete with counting
// ones, to show that a frame (or a rewind, a run-ahead) allocates nothing.
int64_t allocationCount();
