/*
 * Checks that the scratch buffer is kept between calls: a smaller request returns the block
 * already grown.
 */
#include <gtest/gtest.h>

#include "pixel/pixel_funcs.h"

TEST(PixelFuncs, ScratchBufferGrowsAndNeverShrinks)
{
    pixel_funcs_init();
    BYTE* small = pixel_scratch_buffer(16);
    ASSERT_NE(small, nullptr);
    BYTE* large = pixel_scratch_buffer(1 << 20);
    ASSERT_NE(large, nullptr);
    large[(1 << 20) - 1] = 1; // the whole grown size is usable
    EXPECT_EQ(pixel_scratch_buffer(100), large);
}
