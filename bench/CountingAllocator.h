#pragma once
#include <cstdint>

// Heap allocations made so far by this program: CountingAllocator.cpp replaces global new/delete,
// and with glibc outside a sanitizer build the whole malloc family.
int64_t AllocationCount();
