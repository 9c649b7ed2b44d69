/*
 * Checks how a region is shrunk by averaging the source area under each destination pixel,
 * optionally after keeping one pixel per step of the factor along both axes. Small value lists go
 * into temp buffers, the reduction runs between regions covering them, and the packed result is
 * compared with hand-computed numbers. Further tests cover a pair of images and factors that must
 * be refused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region_scale.h"
#include "resample_fixtures.h"

namespace {

using Values = std::vector<int>;

Values subsampled(int w, int h, int bytes, bool alpha, const Values& source, int dw, int dh,
                  int factor)
{
    TempBufferPtr src = buffer_of(w, h, bytes, alpha, source);
    // Prefilled with 7, so a destination byte the reduction misses shows up as a wrong value.
    TempBufferPtr dst = blank_buffer(dw, dh, bytes, alpha, 7);
    PixelRegion s = whole_region(src.get()), d = whole_region(dst.get());
    EXPECT_TRUE(pixel_region_subsample_area(&s, &d, factor));
    return packed_values(dst.get());
}

} // namespace

TEST(PixelRegionSubsample, AveragesByArea)
{
    struct Case {
        const char* name;
        int w, h;
        Values source;
        int dw, dh, factor;
        Values expected;
    } const cases[] = {
        {"2 x 2 blocks, halves rounded up",
         4,
         2,
         {0, 10, 100, 100, 20, 31, 100, 101},
         2,
         1,
         1,
         {15, 100}},
        {"a shared pixel counts half to each side", 3, 1, {30, 60, 90}, 2, 1, 1, {40, 80}},
        {"rows split the same way", 3, 3, {0, 0, 0, 60, 60, 60, 90, 90, 90}, 1, 2, 1, {20, 80}},
        {"factor 2 samples every other pixel of every other row",
         4,
         2,
         {10, 99, 30, 99, 99, 99, 99, 99},
         2,
         1,
         2,
         {10, 30}},
        {"factor 2 then averages the samples",
         4,
         2,
         {10, 99, 30, 99, 99, 99, 99, 99},
         1,
         1,
         2,
         {20}},
        {"same size copies", 2, 2, {1, 2, 3, 4}, 2, 2, 1, {1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(subsampled(c.w, c.h, 1, false, c.source, c.dw, c.dh, c.factor), c.expected)
            << c.name;
}

TEST(PixelRegionSubsample, ColourIsWeightedByAlpha)
{
    // Alpha 255 and 0 average to 127.5, rounded up to 128; the second pixel has no weight, so its
    // 100 leaves the colour at 200.
    EXPECT_EQ(subsampled(2, 1, 1, true, {200, 255, 100, 0}, 1, 1, 1), (Values{200, 128}));
    // First channel: (10 x 255 + 90 x 85) / 340 = 30. Alpha is a plain mean: 340 / 2 = 170.
    EXPECT_EQ(subsampled(2, 1, 3, true, {10, 20, 30, 255, 90, 60, 30, 85}, 1, 1, 1),
              (Values{30, 30, 30, 170}));
    EXPECT_EQ(subsampled(2, 2, 1, true, {9, 0, 50, 0, 60, 0, 70, 0}, 1, 1, 1), (Values{0, 0}))
        << "no alpha gathered: all zeros";
}

// Channel thumbnails reduce 8-bit mask images, whose rows are stored bottom-up.
TEST(PixelRegionSubsample, ReducesAMaskImage)
{
    CDibImage mask, thumb;
    ASSERT_TRUE(mask.CreateGrayDIB(8, 8));
    ASSERT_TRUE(thumb.CreateGrayDIB(2, 2));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            mask.SetPixel(x, y, 255);
    PixelRegion s, d;
    pixel_region_attach_image(&s, &mask, 0, 0, 8, 8, false);
    pixel_region_attach_image(&d, &thumb, 0, 0, 2, 2, true);
    // A step of 2 leaves 4 x 4 samples, 2 x 2 per thumbnail pixel, so the white quarter fills
    // exactly one pixel; the zero at (0, 1) catches flipped rows.
    ASSERT_TRUE(pixel_region_subsample(&s, &d, 2));
    EXPECT_EQ(thumb.GetPixelValue(0, 0), 255);
    EXPECT_EQ(thumb.GetPixelValue(1, 0), 0);
    EXPECT_EQ(thumb.GetPixelValue(0, 1), 0);
    EXPECT_EQ(thumb.GetPixelValue(1, 1), 0);
}

TEST(PixelRegionSubsample, RefusesAFactorThatLeavesNoSamples)
{
    TempBufferPtr src = blank_buffer(3, 3, 1, false, 50);
    TempBufferPtr dst = blank_buffer(1, 1, 1, false, 7);
    PixelRegion s = whole_region(src.get()), d = whole_region(dst.get());
    // A side of 3 pixels is shorter than a step of 4, and a step of 0 cannot advance; both calls
    // must fail with the destination still at 7.
    EXPECT_FALSE(pixel_region_subsample_area(&s, &d, 4));
    EXPECT_FALSE(pixel_region_subsample_area(&s, &d, 0));
    EXPECT_EQ(packed_values(dst.get()), (Values{7}));
}
