/*
 * Checks how ParallelFor splits a range into pieces and hands each a begin, an end and a slot
 * number. Atomics collect what the pieces did, and the results are checked after the call returns.
 * The worker count is global state, which is why the fixture resets it after each test.
 */
#include "platform/parallel_for.h"

#include <atomic>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Restores one thread per core after a test that caps them.
class ParallelForTest : public ::testing::Test {
protected:
    void TearDown() override { SetParallelWorkerCount(0); }
};

TEST_F(ParallelForTest, EveryIndexRunsOnceWhateverTheThreadCount)
{
    for (int workers : {1, 2, 0}) {
        SetParallelWorkerCount(workers);
        for (int grain : {1, 7, 1000}) {
            // 997 is not a multiple of 7, so the last piece is short (142 * 7 = 994, leaving 3),
            // and a grain of 1000 exceeds the whole range.
            std::vector<std::atomic<int>> runs(997);
            ParallelFor(int(runs.size()), grain, [&](int begin, int end, int) {
                ASSERT_LE(end - begin, grain);
                for (int i = begin; i < end; ++i)
                    ++runs[i];
            });
            for (std::size_t i = 0; i < runs.size(); ++i)
                ASSERT_EQ(runs[i], 1) << "index " << i << ", grain " << grain << ", workers " << workers;
        }
    }
}

TEST_F(ParallelForTest, SlotsAreNeverSharedByPiecesRunningTogether)
{
    std::vector<std::atomic<int>> busy(ParallelWorkerCount());
    std::atomic<bool> clash{false};
    ParallelFor(400, 1, [&](int, int, int slot) {
        ASSERT_LT(slot, int(busy.size()));
        // fetch_add returns the count before the increment, so anything but 0 means another piece
        // is inside the same slot.
        if (busy[slot].fetch_add(1) != 0)
            clash = true;
        // Yielding while the slot is marked busy gives other threads a chance to overlap, which
        // would expose a shared slot.
        std::this_thread::yield();
        --busy[slot];
    });
    EXPECT_FALSE(clash);
}

TEST_F(ParallelForTest, ProgressRunsOnTheCallingThreadAndEndsAtTheCount)
{
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<int> reports;
    ParallelFor(
        100, 3, [](int, int, int) { std::this_thread::yield(); },
        [&](int done) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            reports.push_back(done);
        });
    ASSERT_FALSE(reports.empty());
    // Reports must rise strictly: a repeated or falling count fails.
    for (std::size_t i = 1; i < reports.size(); ++i)
        EXPECT_LT(reports[i - 1], reports[i]);
    EXPECT_EQ(reports.back(), 100);
}

TEST_F(ParallelForTest, ANestedCallRunsOnItsOwnThread)
{
    std::atomic<int> innerRuns{0};
    ParallelFor(8, 1, [&](int, int, int) {
        const std::thread::id outer = std::this_thread::get_id();
        ParallelFor(10, 1, [&](int begin, int end, int) {
            EXPECT_EQ(std::this_thread::get_id(), outer);
            innerRuns += end - begin;
        });
    });
    // Eight outer pieces each cover ten inner indices, however the inner range is split.
    EXPECT_EQ(innerRuns, 80);
}

TEST_F(ParallelForTest, NothingRunsForAnEmptyRange)
{
    bool ran = false;
    ParallelFor(0, 4, [&](int, int, int) { ran = true; });
    EXPECT_FALSE(ran);
}

} // namespace
