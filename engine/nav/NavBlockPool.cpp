#include "engine/nav/NavBlockPool.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <mutex>

#include <DetourAlloc.h>

namespace engine {
namespace {

constexpr size_t kHeader = 16;  // a multiple of malloc's alignment, so the caller's memory keeps it
constexpr int kClasses = 16;    // 64 B .. 2 MB, header included
constexpr size_t kSmallest = 64;
constexpr size_t kKeptBytesPerClass = size_t(8) << 20;
constexpr uint64_t kCookie = 0x5a17c0de0ddba11ull;

struct Header {
    uint32_t sizeClass;  // kClasses: straight from the heap
    uint32_t unused;
    uint64_t cookie;     // the block's address mixed with kCookie while handed out, inverted while free
};
static_assert(sizeof(Header) == kHeader);

struct FreeBlock {
    Header header;
    FreeBlock* next;
};

// Constant-initialised, so usable from the first allocation on, whatever the start-up order.
std::mutex poolMutex;
FreeBlock* freeBlocks[kClasses] = {};
int freeCount[kClasses] = {};
int64_t heapBlocks = 0, reused = 0;
bool inUse = false;  // the nav library allocates from the pool

uint64_t CookieOf(const void* block) { return uint64_t(reinterpret_cast<uintptr_t>(block)) ^ kCookie; }

int ClassOf(size_t bytes) {
    int c = 0;
    while (c < kClasses && (kSmallest << c) < bytes) ++c;
    return c;
}

void* Alloc(size_t size, dtAllocHint) { return NavBlockAlloc(size); }

}  // namespace

void* NavBlockAlloc(size_t size) {
    const size_t bytes = size + kHeader;
    if (bytes < size) return nullptr;  // the size overflowed
    const int c = ClassOf(bytes);
    void* block = nullptr;
    if (c < kClasses) {
        std::lock_guard<std::mutex> lock(poolMutex);
        if (FreeBlock* f = freeBlocks[c]) {
            freeBlocks[c] = f->next;
            --freeCount[c];
            ++reused;
            block = f;
        } else {
            ++heapBlocks;
        }
    }
    if (!block) {
        block = std::malloc(c < kClasses ? kSmallest << c : bytes);
        if (!block) return nullptr;
        if (c == kClasses) {
            std::lock_guard<std::mutex> lock(poolMutex);
            ++heapBlocks;
        }
    }
    auto* h = static_cast<Header*>(block);
    h->sizeClass = uint32_t(c);
    h->cookie = CookieOf(block);
    return static_cast<char*>(block) + kHeader;
}

void NavBlockFree(void* p) {
    if (!p) return;
    auto* h = reinterpret_cast<Header*>(static_cast<char*>(p) - kHeader);
    // Every nav allocation goes through the pool once it is in use (it is set up before the first);
    // anything else here is a double free or a foreign pointer, which the heap then reports.
    assert(h->cookie == CookieOf(h) && "a block the pool did not hand out, or one freed twice");
    if (h->cookie != CookieOf(h)) return std::free(p);
    const uint32_t c = h->sizeClass;
    if (c < uint32_t(kClasses)) {
        std::lock_guard<std::mutex> lock(poolMutex);
        if (size_t(freeCount[c] + 1) * (kSmallest << c) <= kKeptBytesPerClass) {
            auto* f = reinterpret_cast<FreeBlock*>(h);
            h->cookie = ~CookieOf(h);  // freeing it again fails the check
            f->next = freeBlocks[c];
            freeBlocks[c] = f;
            ++freeCount[c];
            return;
        }
    }
    h->cookie = 0;
    std::free(h);
}

void ReserveNavBlocks(int blocks, size_t bytes, size_t upToBytes) {
    std::lock_guard<std::mutex> lock(poolMutex);
    if (!inUse) return;
    for (int c = 0; c < kClasses && (kSmallest << c) <= upToBytes; ++c) {
        const size_t size = kSmallest << c;
        const int want = int(std::min(kKeptBytesPerClass / size, std::max(size_t(blocks), bytes / size)));
        for (; freeCount[c] < want; ++freeCount[c]) {
            auto* f = static_cast<FreeBlock*>(std::malloc(size));
            if (!f) return;
            ++heapBlocks;
            f->header.sizeClass = uint32_t(c);
            f->header.cookie = ~CookieOf(f);
            f->next = freeBlocks[c];
            freeBlocks[c] = f;
        }
    }
}

NavBlockPoolCounts NavBlockPoolCountsNow() {
    std::lock_guard<std::mutex> lock(poolMutex);
    return {heapBlocks, reused};
}

void UseNavBlockPool() {
#if !defined(__SANITIZE_ADDRESS__)
    static std::once_flag once;
    std::call_once(once, [] {
        dtAllocSetCustom(Alloc, NavBlockFree);
        std::lock_guard<std::mutex> lock(poolMutex);
        inUse = true;
    });
#endif
}

}  // namespace engine
