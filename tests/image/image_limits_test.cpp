/*
 * Pins the area check to its boundary: both sides must be positive and their product at most the
 * current limit, which can be changed at run time.
 */
#include "image/image_limits.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(ImageLimits, AreaLimitIsSixteenKSquared)
{
    // 16384 x 16384 is 268435456, the limit itself; the INT64_MAX pair would overflow a plain
    // 64-bit product.
    struct Case {
        std::int64_t width, height;
        bool allowed;
    } cases[] = {
        {16384, 16384, true},   {16385, 16384, false},  {1, 268435456, true},
        {1, 268435457, false},  {0, 10, false},         {10, 0, false},
        {-1, 10, false},        {10, -1, false},        {INT64_MAX, INT64_MAX, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageAreaWithinLimit(c.width, c.height), c.allowed) << c.width << "x" << c.height;
}

TEST(ImageLimits, LoweredLimitAppliesUntilRestored)
{
    SetImageAreaLimit(100);
    EXPECT_TRUE(ImageAreaWithinLimit(10, 10));
    EXPECT_FALSE(ImageAreaWithinLimit(11, 10));
    // The setting outlives this test, so it must go back.
    SetImageAreaLimit(kDefaultImageAreaLimit);
    EXPECT_TRUE(ImageAreaWithinLimit(11, 10));
}
