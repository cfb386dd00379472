#include "foundation/threads/worker_indices.hpp"

#include <atomic>
#include <cstddef>
#include <gtest/gtest.h>
#include <vector>

namespace kv {

namespace {

TEST(WorkerIndices, EveryIndexIsTakenOnce) {
    for (const std::size_t workers : {1U, 2U, 8U}) {
        for (const std::size_t count : {0U, 1U, 7U, 5000U}) {
            SCOPED_TRACE(testing::Message() << workers << " workers, " << count << " indices");
            std::vector<std::atomic<int>> taken(count);
            std::atomic<int> calls{0};
            auto job = [&](std::size_t i) {
                taken[i].fetch_add(1);
                calls.fetch_add(1);
            };
            RunIndicesOnWorkers(count, workers, job);
            EXPECT_EQ(calls.load(), static_cast<int>(count));
            for (const std::atomic<int>& t : taken) {
                EXPECT_EQ(t.load(), 1);
            }
        }
    }
}

TEST(WorkerIndices, AJobDividesItsOwnWorkNoFurther) {
    const std::size_t outside = WorkerCount();
    EXPECT_GE(outside, 1U);
    EXPECT_LE(outside, kMostWorkers);
    std::vector<std::size_t> inside(64);
    auto job = [&](std::size_t i) { inside[i] = WorkerCount(); };
    RunIndicesOnWorkers(inside.size(), 4, job);
    for (const std::size_t n : inside) {
        EXPECT_EQ(n, 1U);
    }
    // The calling thread takes its share and is itself again afterwards.
    EXPECT_EQ(WorkerCount(), outside);
}

} // namespace

} // namespace kv
