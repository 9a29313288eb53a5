#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include <DetourAlloc.h>

#include "engine/nav/NavBlockPool.h"

using namespace engine;

namespace {

// A freed block comes back for the next request of its size class (header included: 16 bytes),
// and only for that class.
TEST(NavBlockPool, AFreedBlockServesTheNextRequestOfItsClass) {
    struct Case {
        size_t first, second;
        bool same;
    };
    const Case cases[] = {
        {100, 100, true},    // the same size
        {100, 112, true},    // 116 and 128 bytes: both in the 128-byte class
        {100, 113, false},   // 129 bytes is the next class up
        {0, 48, true},       // the smallest class holds empty requests too
        {5000, 3000, false}, // a smaller class is not served from a larger one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " then " + std::to_string(c.second));
        void* a = NavBlockAlloc(c.first);
        ASSERT_NE(a, nullptr);
        NavBlockFree(a);
        void* b = NavBlockAlloc(c.second);
        EXPECT_EQ(a == b, c.same);
        NavBlockFree(b);
    }
}

// What the library gets is aligned as malloc's memory is and holds every byte it asked for, also
// past the largest class, where blocks come from the heap and go back to it.
TEST(NavBlockPool, BlocksAreAlignedAndWholeAtEverySize) {
    std::vector<std::pair<unsigned char*, size_t>> live;
    for (size_t size : {size_t(1), size_t(47), size_t(48), size_t(49), size_t(4096), size_t(100000),
                        (size_t(2) << 20) - 16, (size_t(2) << 20) - 15, size_t(5) << 20}) {
        auto* p = static_cast<unsigned char*>(NavBlockAlloc(size));
        ASSERT_NE(p, nullptr) << size;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % (2 * sizeof(void*)), 0u) << size;  // malloc's alignment
        std::memset(p, int(size & 0xff), size);
        live.push_back({p, size});
    }
    for (auto& [p, size] : live) {
        EXPECT_EQ(p[0], (unsigned char)(size & 0xff));
        EXPECT_EQ(p[size - 1], (unsigned char)(size & 0xff));
        NavBlockFree(p);
    }
    NavBlockFree(nullptr);
    EXPECT_EQ(NavBlockAlloc(SIZE_MAX - 8), nullptr);  // the header would overflow the size
}

// Each class keeps at most 8 MB of free blocks; what is freed beyond that goes back to the heap.
TEST(NavBlockPool, AClassKeepsALimitedStockOfFreeBlocks) {
    const size_t size = (size_t(3) << 19) - 16;  // 1.5 MB: the 2 MB class, four blocks kept
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(NavBlockAlloc(size));
    for (void* p : blocks) NavBlockFree(p);
    const NavBlockPoolCounts before = NavBlockPoolCountsNow();
    for (void*& p : blocks) p = NavBlockAlloc(size);
    const NavBlockPoolCounts after = NavBlockPoolCountsNow();
    EXPECT_EQ(after.reused - before.reused, 4);
    EXPECT_EQ(after.heapBlocks - before.heapBlocks, 2);
    for (void* p : blocks) NavBlockFree(p);
}

// Matches on several threads share the pool: no block is handed to two owners at once.
TEST(NavBlockPool, ThreadsNeverShareABlock) {
    auto work = [](unsigned seed) {
        std::mt19937 rng(seed);
        std::vector<std::pair<unsigned char*, unsigned char>> mine;
        for (int i = 0; i < 20000; ++i) {
            if (mine.size() < 64 && (mine.empty() || rng() % 2)) {
                const size_t size = 1 + rng() % 3000;
                auto* p = static_cast<unsigned char*>(NavBlockAlloc(size));
                const auto mark = (unsigned char)(seed * 31 + unsigned(i));
                std::memset(p, mark, size < 64 ? size : 64);
                mine.push_back({p, mark});
            } else {
                const size_t k = rng() % mine.size();
                if (mine[k].first[0] != mine[k].second) return false;
                NavBlockFree(mine[k].first);
                mine[k] = mine.back();
                mine.pop_back();
            }
        }
        for (auto& [p, mark] : mine) NavBlockFree(p);
        return true;
    };
    bool ok[4] = {};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) threads.emplace_back([&, t] { ok[t] = work(t + 1); });
    for (std::thread& t : threads) t.join();
    for (bool b : ok) EXPECT_TRUE(b);
}

// The nav library's own allocator is the pool outside a sanitizer build, from the program's start.
TEST(NavBlockPool, TheNavLibraryAllocatesFromThePool) {
    const NavBlockPoolCounts before = NavBlockPoolCountsNow();
    void* p = dtAlloc(777, DT_ALLOC_TEMP);
    dtFree(p);
    void* q = dtAlloc(777, DT_ALLOC_TEMP);
    dtFree(q);
    const NavBlockPoolCounts after = NavBlockPoolCountsNow();
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(p, q);
    EXPECT_EQ((after.heapBlocks - before.heapBlocks) + (after.reused - before.reused), 2);
#else
    EXPECT_EQ(after.heapBlocks, before.heapBlocks);
#endif
}

}  // namespace
