#include "foundation/reporting/abort_guard.hpp"
#include "foundation/reporting/progress.hpp"
#include "foundation/threads/worker_indices.hpp"
#include "progress_texts.hpp"
#include "reporting_fixture.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <gtest/gtest.h>
#include <thread>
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
    // Run on one thread, a job may divide its own work.
    auto single = [&](std::size_t i) { inside[i] = WorkerCount(); };
    RunIndicesOnWorkers(inside.size(), 1, single);
    EXPECT_EQ(inside.front(), outside);
    {
        const TAKING_INDICES_SCOPE kept;
        EXPECT_EQ(WorkerCount(), 1U);
    }
}

using WorkerIndicesAbort = ReportingTest;

// The calling thread, out of indices, keeps answering the user while the
// others finish: an abort is thrown once no call is under way.
TEST_F(WorkerIndicesAbort, AnAbortWhileWaitingIsThrownOnceTheCallsAreDone) {
    PROGRESS_REPORTER reporter(RecordProgressText);
    platform.pump.abortKeys = 1;
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> running{0};
    std::atomic<int> calls{0};
    // The caller's call waits for the helper to take the other index, so
    // that the caller then waits for the helper.
    auto job = [&](std::size_t) {
        calls.fetch_add(1);
        if (std::this_thread::get_id() == caller) {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (calls.load() < 2 && std::chrono::steady_clock::now() < end) {
                std::this_thread::yield();
            }
            return;
        }
        running.fetch_add(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(5 * WORKERS_DONE::kPollMs));
        running.fetch_sub(1);
    };
    EXPECT_THROW(RunIndicesOnWorkers(2, 2, job), USER_CANCEL_EXCEPTION);
    EXPECT_EQ(running.load(), 0);
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(platform.pump.abortKeys, 0);
}

} // namespace

} // namespace kv
