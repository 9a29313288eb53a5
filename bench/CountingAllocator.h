#pragma once
#include <cstdint>

// Heap allocations made so far by this program (CountingAllocator.cpp replaces global new/delete).
int64_t AllocationCount();
