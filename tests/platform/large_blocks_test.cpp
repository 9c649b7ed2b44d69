#include "platform/large_blocks.h"

#include <algorithm>
#include <cstring>

#include <gtest/gtest.h>

namespace {

constexpr std::size_t kBig = std::size_t{9} << 20;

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

TEST(LargeBlocks, KeptMemoryIsBoundedAndCanBeFreed)
{
    for (int i = 0; i < 120; ++i)
        ReleaseLarge(AllocateLarge(kBig + std::size_t(i) * (kBig / 4)));
    EXPECT_LE(KeptLargeBytes(), std::size_t{1} << 30);
    ReleaseKeptLargeBlocks();
    EXPECT_EQ(KeptLargeBytes(), 0u);
}

} // namespace
