/*
 * Scales small gradient masks and draws brush previews, comparing single pixels with values worked
 * out from the gradient. Since each mask value depends on its position, a wrong offset or step
 * shows up as a wrong number. The scaled masks and previews come back as raw pointers that the
 * tests own and wrap at once in smart pointers.
 */
#include "pixel/brush_scale.h"

#include <gtest/gtest.h>

#include "image/DibImage.h"
#include "tools/brush_preview.h"
#include "tools/brush_record.h"

namespace {

// Rows follow each other without padding, so the width is also the row stride. Coordinates are not
// checked.
BYTE at(const TempBuffer* buffer, int x, int y)
{
    return buffer->data[y * buffer->width + x];
}

// A mask whose value at (x, y) is 10 x + y + 1.
TempBufferPtr gradient_mask(int width, int height)
{
    // The value is cut to a byte. A 20 x 20 mask peaks at 190 + 19 + 1 = 210 and fits, but in the
    // 24 x 60 mask below (21, 57) gives 268, stored as 12; the preview test therefore reads its
    // expected value from the mask.
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(width, height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask->data[y * width + x] = static_cast<BYTE>(10 * x + y + 1);
    return mask;
}

} // namespace

TEST(BrushScaleMask, HalvingAveragesTwoByTwoBlocks)
{
    TempBufferPtr mask = gradient_mask(20, 20);
    TempBufferPtr half = make_temp_buffer_ptr(brush_scale_mask(mask.get(), 10, 10));
    ASSERT_TRUE(half);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The average is rounded down: the first block holds 1, 11, 2 and 12, whose sum of 26
            // gives 6.
            const int sum = at(mask.get(), 2 * x, 2 * y) + at(mask.get(), 2 * x + 1, 2 * y) +
                            at(mask.get(), 2 * x, 2 * y + 1) + at(mask.get(), 2 * x + 1, 2 * y + 1);
            ASSERT_EQ(at(half.get(), x, y), sum / 4) << x << ", " << y;
        }
}

TEST(BrushScaleMask, DoublingRepeatsEachValueInATwoByTwoBlock)
{
    TempBufferPtr mask = gradient_mask(5, 5);
    TempBufferPtr twice = make_temp_buffer_ptr(brush_scale_mask(mask.get(), 10, 10));
    ASSERT_TRUE(twice);
    // Dividing the target position by 2 finds its source: (7, 3) comes from (3, 1), which holds
    // 32.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(at(twice.get(), x, y), at(mask.get(), x / 2, y / 2)) << x << ", " << y;
}

TEST(BrushScaleMask, TinyTargetsAndHugeEnlargementsNeverDivideByZero)
{
    // Two pixels holding 1 and 11. Enlarged to 1200 x 300 they are stretched 600 times across and
    // 300 times down, and the last target pixel must still read 11.
    TempBufferPtr mask = gradient_mask(2, 1);
    EXPECT_EQ(brush_scale_mask(mask.get(), 0, 5), nullptr);
    EXPECT_EQ(brush_scale_mask(mask.get(), 5, 0), nullptr);
    EXPECT_EQ(brush_scale_mask(nullptr, 5, 5), nullptr);
    // Past 256 times the step would be 0 units; it stays 1 and the walk stays on the mask.
    TempBufferPtr huge = make_temp_buffer_ptr(brush_scale_mask(mask.get(), 1200, 300));
    ASSERT_TRUE(huge);
    EXPECT_EQ(at(huge.get(), 0, 0), 1);
    EXPECT_EQ(at(huge.get(), 1199, 299), 11);
}

TEST(BrushPreview, CentresTheMaskOnWhiteShowingCoverageDark)
{
    // release() gives up the smart pointer's hold, so it does not free the mask while the brush
    // uses it.
    CGBrush brush(gradient_mask(20, 20).release(), 20);
    std::unique_ptr<CDibImage> preview(MakeBrushPreview(&brush, RECT{0, 0, 28, 28}));
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->GetWidth(), 28);
    EXPECT_EQ(preview->GetHeight(), 28);
    EXPECT_EQ(preview->GetBitCount(), 8);
    auto grey = [&](int x, int y) { return preview->GetPixelValue(x, y); };
    // A 4-pixel margin on every side, then one preview pixel per mask pixel.
    for (int i : {0, 3, 24, 27}) {
        EXPECT_EQ(grey(i, 14), 255) << i;
        EXPECT_EQ(grey(14, i), 255) << i;
    }
    // Mask (0, 0) lands on (4, 4) and is shown inverted. (23, 4) is mask (19, 0) with 191, and
    // (23, 23) is mask (19, 19) with 210.
    EXPECT_EQ(grey(4, 4), 255 - 1);
    EXPECT_EQ(grey(23, 4), 255 - 191);
    EXPECT_EQ(grey(23, 23), 255 - 210);

    // Three times too large: every third pixel of every third row, centred.
    CGBrush large(gradient_mask(24, 60).release(), 20);
    // 60 rows need a step of 3 to fit into 28, which leaves 8 x 20 pixels. Centred, they cover
    // columns 10 to 17 and rows 4 to 23, so row 24 and column 9 are still white, and (17, 23)
    // shows mask (21, 57).
    std::unique_ptr<CDibImage> reduced(MakeBrushPreview(&large, RECT{0, 0, 28, 28}));
    ASSERT_TRUE(reduced);
    EXPECT_EQ(reduced->GetPixelValue(10, 4), 255 - 1);
    EXPECT_EQ(reduced->GetPixelValue(10, 24), 255);
    EXPECT_EQ(reduced->GetPixelValue(9, 4 + 1), 255);
    EXPECT_EQ(reduced->GetPixelValue(10, 4 + 1), 255 - at(large.GetMask(), 0, 3));
    EXPECT_EQ(reduced->GetPixelValue(17, 23), 255 - at(large.GetMask(), 21, 57));

    CGBrush empty;
    EXPECT_EQ(MakeBrushPreview(&empty, RECT{0, 0, 28, 28}), nullptr);
    EXPECT_EQ(MakeBrushPreview(nullptr, RECT{0, 0, 28, 28}), nullptr);
}
