/*
 * Checks a pool that hands out slots of one fixed size, in one thread, across several threads and
 * while a thread is ending. Each slot is filled with a known value and read back later, so two
 * owners of the same memory would show up as a wrong value. The live count must come back to zero
 * once each slot has been released.
 */
#include "foundation/containers/fixed_size_pool.hpp"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <thread>
#include <vector>

namespace kv {

namespace {

// Enough slots to need several blocks.
constexpr int kManySlots = 5000;

TEST(FixedSizePoolTest, SlotsAreDistinctAlignedAndReusedAfterRelease) {
    FIXED_SIZE_POOL pool(40);
    std::vector<void*> slots;
    for (int i = 0; i < kManySlots; ++i) {
        void* slot = pool.Allocate();
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(slot) % alignof(std::max_align_t), 0U);
        // Fills the whole slot with the low byte of its index; neighbours that overlap would
        // overwrite byte 39, which is read back once all slots are out.
        std::memset(slot, i & 0xFF, 40);
        slots.push_back(slot);
    }
    EXPECT_EQ(std::set<void*>(slots.begin(), slots.end()).size(), slots.size());
    for (int i = 0; i < kManySlots; ++i) {
        EXPECT_EQ(static_cast<unsigned char*>(slots[static_cast<std::size_t>(i)])[39], i & 0xFF);
    }
    EXPECT_EQ(pool.LiveCount(), static_cast<std::size_t>(kManySlots));

    const std::set<void*> released(slots.begin(), slots.begin() + 100);
    for (void* slot : released) {
        pool.Release(slot);
    }
    // Releasing null does nothing, so the count below drops by exactly 100.
    pool.Release(nullptr);
    EXPECT_EQ(pool.LiveCount(), static_cast<std::size_t>(kManySlots - 100));
    for (int i = 0; i < 100; ++i) {
        // Freed slots are handed out again before new ones. The same 100 addresses become live,
        // which lets the loop below release the original list once each.
        EXPECT_TRUE(released.contains(pool.Allocate()));
    }
    for (void* slot : slots) {
        pool.Release(slot);
    }
    EXPECT_EQ(pool.LiveCount(), 0U);
}

#if defined(__SANITIZE_ADDRESS__)
// A slot used or released again after its release is still reported.
TEST(FixedSizePoolDeathTest, ASlotUsedAfterItsReleaseIsReported) {
    const auto useAfterRelease = [] {
        FIXED_SIZE_POOL pool(32);
        auto* slot = static_cast<int*>(pool.Allocate());
        pool.Release(slot);
        *static_cast<volatile int*>(slot + 2) = 1;
    };
    // The faulty call runs in a child process, which must die with this text in its error output.
    // A released slot has to be marked unusable even though its block stays allocated.
    EXPECT_DEATH(useAfterRelease(), "use-after-poison");
    const auto releaseTwice = [] {
        FIXED_SIZE_POOL pool(32);
        void* slot = pool.Allocate();
        pool.Release(slot);
        pool.Release(slot);
    };
    EXPECT_DEATH(releaseTwice(), "use-after-poison");
}
#endif

TEST(FixedSizePoolTest, ThreadsAllocateAndReleaseTogether) {
    FIXED_SIZE_POOL pool(24);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&pool, t] {
            std::vector<void*> mine;
            // Later rounds take slots released in earlier ones, by this thread or another, so
            // reuse is tested as well as first use.
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < kManySlots; ++i) {
                    auto* slot = static_cast<int*>(pool.Allocate());
                    *slot = t;
                    mine.push_back(slot);
                }
                for (void* slot : mine) {
                    // A different number would mean that another thread was given the same slot
                    // while this one held it.
                    EXPECT_EQ(*static_cast<int*>(slot), t);
                    pool.Release(slot);
                }
                mine.clear();
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(pool.LiveCount(), 0U);
}

// A slot a thread-local object frees while its thread ends, after the
// thread's own free slots went back, still goes back to the pool.
FIXED_SIZE_POOL* g_exitPool = nullptr;

struct FREED_AT_EXIT {
    void* slot = nullptr;
    ~FREED_AT_EXIT() { g_exitPool->Release(slot); }
};

TEST(FixedSizePoolTest, SlotsFreedAsAThreadEndsGoBack) {
    FIXED_SIZE_POOL pool(24);
    // The destructor of a thread-local object takes no arguments, so it finds the pool through
    // this pointer, which must be set before the thread starts.
    g_exitPool = &pool;
    std::thread([&pool] {
        // Made before the thread's first allocation, so destroyed after its
        // free slots are given back.
        thread_local FREED_AT_EXIT held;
        held.slot = pool.Allocate();
        // Gives the thread free slots of its own to hand back when it ends.
        for (int i = 0; i < 1000; ++i) {
            pool.Release(pool.Allocate());
        }
    }).join();
    // Joining first matters: the held slot is released only during the thread's exit, so an
    // earlier count could still be 1.
    EXPECT_EQ(pool.LiveCount(), 0U);
    g_exitPool = nullptr;
}

} // namespace

} // namespace kv
