/*
 * Checks the basic global memory calls: zeroed allocation, locking through a scoped guard,
 * resizing, and refusal of null handles or sizes over the limit.
 */
#include "platform/global_memory.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(GlobalMemory, ZeroInitLockAndResize)
{
    HGLOBAL h = GlobalAlloc(GHND, 16);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(GlobalSize(h), 16u);
    {
        GlobalLockGuard lock(h);
        ASSERT_TRUE(lock);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(lock.get()[i], 0);
        std::memset(lock.get(), 0xAB, 16);
        // A locked block cannot move.
        EXPECT_EQ(GlobalReAlloc(h, 32, GMEM_ZEROINIT), nullptr);
    }
    // The guard's scope has ended, so the block is unlocked and may be resized. Bytes 0 to 15 keep
    // 0xAB and the added ones are zero.
    ASSERT_EQ(GlobalReAlloc(h, 32, GMEM_ZEROINIT), h);
    {
        GlobalLockGuard lock(h);
        EXPECT_EQ(lock.get()[15], 0xAB);
        EXPECT_EQ(lock.get()[16], 0);
    }
    EXPECT_EQ(GlobalFree(h), nullptr);
}

TEST(GlobalMemory, RefusesHugeAndNullHandles)
{
    EXPECT_EQ(GlobalAlloc(GHND, kGlobalAllocLimit + 1), nullptr);
    EXPECT_EQ(GlobalLock(nullptr), nullptr);
    EXPECT_EQ(GlobalSize(nullptr), 0u);
    EXPECT_FALSE(GlobalUnlock(nullptr));
}
