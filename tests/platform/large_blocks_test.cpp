#include "platform/large_blocks.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kMB = std::size_t{1} << 20;
constexpr std::size_t kBig = 9 * kMB;

bool all_bytes(const void* block, std::size_t bytes, unsigned char value)
{
    const auto* p = static_cast<const unsigned char*>(block);
    return std::all_of(p, p + bytes, [value](unsigned char b) { return b == value; });
}

TEST(LargeBlocks, AZeroedBlockIsZeroEvenWhenItReusesOneGivenBack)
{
    for (std::size_t bytes : {std::size_t{0}, std::size_t{100}, kBig}) {
        SCOPED_TRACE(bytes);
        void* used = AllocateLarge(bytes);
        ASSERT_NE(used, nullptr);
        std::memset(used, 0xAB, bytes);
        ReleaseLarge(used);
        void* zeroed = AllocateLargeZeroed(bytes);
        ASSERT_NE(zeroed, nullptr);
        EXPECT_TRUE(all_bytes(zeroed, bytes, 0));
        ReleaseLarge(zeroed);
    }
}

TEST(LargeBlocks, ReallocatingKeepsTheContents)
{
    const std::size_t sizes[] = {64, kBig, 3 * kBig, 200};
    void* block = nullptr;
    std::size_t filled = 0;
    for (std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        block = ReallocateLarge(block, bytes);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(all_bytes(block, std::min(filled, bytes), 0x5C));
        std::memset(block, 0x5C, bytes);
        filled = bytes;
    }
    ReleaseLarge(block);
}

// Blocks given back are kept only where the build maps them (sanitised builds use malloc alone).
bool blocks_are_kept()
{
    ReleaseKeptLargeBlocks();
    ReleaseLarge(AllocateLarge(kBig));
    const bool kept = KeptLargeBytes() > 0;
    ReleaseKeptLargeBlocks();
    return kept;
}

TEST(LargeBlocks, ARequestTakesTheSmallestKeptBlockThatHoldsIt)
{
    if (!blocks_are_kept())
        GTEST_SKIP() << "this build does not keep blocks";
    // Given back oldest first: a block of an image without alpha, a larger one, one more like
    // the first. The newest block that fits is not always the best one.
    void* older = AllocateLarge(9 * kMB);
    void* larger = AllocateLarge(12 * kMB);
    void* newer = AllocateLarge(9 * kMB);
    for (void* block : {older, larger, newer})
        ReleaseLarge(block);

    struct Case {
        std::size_t bytes;
        void* expected; // null: none of the kept blocks
    };
    const Case cases[] = {
        {15 * kMB, nullptr}, // too large for all of them: mapped anew
        {9 * kMB, newer},    // the smallest, the newest among equals
        {9 * kMB - 100, older},
        {5 * kMB, nullptr}, // would waste more than half of the larger block
        {9 * kMB + 1, larger},
    };
    std::vector<void*> taken;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        void* block = AllocateLarge(c.bytes);
        ASSERT_NE(block, nullptr);
        if (c.expected)
            EXPECT_EQ(block, c.expected);
        else
            EXPECT_TRUE(block != older && block != larger && block != newer);
        taken.push_back(block);
    }
    EXPECT_EQ(KeptLargeBytes(), 0u);
    for (void* block : taken)
        ReleaseLarge(block);
    ReleaseKeptLargeBlocks();
}

TEST(LargeBlocks, SmallRequestsLeaveTheKeptBlocksAlone)
{
    if (!blocks_are_kept())
        GTEST_SKIP() << "this build does not keep blocks";
    ReleaseLarge(AllocateLarge(5 * kMB));
    const std::size_t kept = KeptLargeBytes();
    // Below the size that is mapped, blocks come from malloc and go back to it, although the
    // kept block would hold them without wasting half of itself.
    void* small = AllocateLarge(4 * kMB - 100);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(KeptLargeBytes(), kept);
    ReleaseLarge(small);
    EXPECT_EQ(KeptLargeBytes(), kept);
    ReleaseKeptLargeBlocks();
}

TEST(LargeBlocks, KeptMemoryIsBoundedAndCanBeFreed)
{
    for (int i = 0; i < 120; ++i)
        ReleaseLarge(AllocateLarge(kBig + std::size_t(i) * (kBig / 4)));
    EXPECT_LE(KeptLargeBytes(), std::size_t{1} << 30);
    ReleaseKeptLargeBlocks();
    EXPECT_EQ(KeptLargeBytes(), 0u);
}

TEST(LargeBlocks, ALimitRefusesLargerRequestsWhileItLives)
{
    {
        LargeAllocationLimit limit(1000);
        void* within = AllocateLarge(1000);
        EXPECT_NE(within, nullptr);
        ReleaseLarge(within);
        EXPECT_EQ(AllocateLarge(1001), nullptr);
        EXPECT_EQ(AllocateLargeZeroed(kBig), nullptr);
        void* block = AllocateLarge(10);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(ReallocateLarge(block, 2000), nullptr) << "the old block stays the caller's";
        ReleaseLarge(block);
    }
    void* after = AllocateLarge(kBig);
    EXPECT_NE(after, nullptr);
    ReleaseLarge(after);
}

} // namespace
