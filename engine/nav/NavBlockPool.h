#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

// The nav library's memory from kept blocks: a carved tile swapped in, or rebuilt, takes the
// blocks an earlier one gave back instead of asking the heap, so toggling obstacles allocate
// nothing in play. Blocks go by power-of-two size class; a freed block waits for the next request
// of its class (up to a cap per class), larger requests go straight to the heap.

// Routes the nav library's allocator through the pool, once per process. The nav mesh code calls
// it before its first allocation; under a sanitizer it does nothing, so the sanitizer sees every
// allocation the library makes.
void UseNavBlockPool();

// Tops up every class up to `upToBytes` to `blocks` free blocks, or to `bytes` of them where that is
// more, at load: a carve build of a box set not met yet then finds its memory on hand in play.
// Nothing while the pool is not in use.
void ReserveNavBlocks(int blocks, size_t bytes, size_t upToBytes);

// The pool's own calls, as the nav library makes them (tests call them directly).
void* NavBlockAlloc(size_t size);
void NavBlockFree(void* p);

struct NavBlockPoolCounts {
    int64_t heapBlocks = 0;  // blocks taken from the heap so far
    int64_t reused = 0;      // requests served from a freed block
};
NavBlockPoolCounts NavBlockPoolCountsNow();

}  // namespace engine
