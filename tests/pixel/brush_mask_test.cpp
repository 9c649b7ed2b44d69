/*
 * Checks the brush mask functions that shift a mask by a fraction of a pixel, scale it by pressure
 * or size, and harden it. The cached functions hand back pointers that the tests compare for
 * identity and do not free, while brush_scale_mask returns a buffer the caller owns. The fixture
 * sets the caches up before each test and takes them down after it, when the test's own masks are
 * already gone.
 */
#include "pixel/brush_mask.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

#include "pixel/brush_scale.h"
#include "pixel/temp_buffer.h"

namespace {

// A mask buffer with one value at (x, y), all else 0.
TempBufferPtr dot_mask(int w, int h, int x, int y, BYTE value)
{
    // Only one byte is set here, so the rest must already be 0 from mask_buffer_new.
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(w, h));
    mask->data[y * w + x] = value;
    return mask;
}

// Rows are packed at the buffer's width with no padding. There is no bounds check, so x and y must
// lie inside the bordered size when a soft or hard mask is read.
int at(const TempBuffer* mask, int x, int y)
{
    return mask->data[y * mask->width + x];
}

class BrushMasks : public ::testing::Test {
protected:
    void SetUp() override { brush_masks_init(); }
    void TearDown() override { brush_masks_exit(); }
};

} // namespace

TEST_F(BrushMasks, CentrePositionKeepsTheMaskInsideAZeroBorder)
{
    // A fraction of 0.5 on both axes is the position that moves nothing. The 4 by 3 mask gains one
    // pixel on each side, giving 6 by 5, and source (x, y) is found at (x + 1, y + 1).
    TempBufferPtr mask = dot_mask(4, 3, 1, 1, 255);
    mask->data[0] = 7;
    const TempBuffer* soft = brush_mask_subsample(mask.get(), 10.5, 10.5);
    ASSERT_EQ(soft->width, 6);
    ASSERT_EQ(soft->height, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 1 && x <= 4 && y >= 1 && y <= 3;
            EXPECT_EQ(at(soft, x, y), inside ? at(mask.get(), x - 1, y - 1) : 0) << x << "," << y;
        }
}

TEST_F(BrushMasks, WholePixelPositionsSpreadLeftAndUp)
{
    struct Case {
        const char* name;
        double x, y;
        std::vector<std::array<int, 3>> expected; // x, y, value in the bordered result
    };
    // The dot at source (1, 1) sits at (2, 2) of the result.
    const Case cases[] = {
        {"x whole: half left", 10.0, 10.5, {{2, 2, 100}, {1, 2, 100}, {2, 1, 0}}},
        {"both whole: four ways", 10.0, 10.0, {{2, 2, 50}, {1, 2, 50}, {2, 1, 50}, {1, 1, 50}}},
        {"x .9: half right", 10.9, 10.5, {{2, 2, 100}, {3, 2, 100}, {1, 2, 0}}},
        {"negative coordinate keeps its fraction", -3.0, 10.5, {{2, 2, 100}, {1, 2, 100}}},
    };
    TempBufferPtr mask = dot_mask(3, 3, 1, 1, 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempBuffer* soft = brush_mask_subsample(mask.get(), c.x, c.y);
        for (const auto& [x, y, v] : c.expected)
            EXPECT_EQ(at(soft, x, y), v) << x << "," << y;
    }
}

TEST_F(BrushMasks, SumsAreCappedAndSlotsReused)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(3, 1));
    std::fill(mask->data, mask->data + 3, BYTE(255));
    const TempBuffer* soft = brush_mask_subsample(mask.get(), 0.0, 0.5);
    EXPECT_EQ(at(soft, 2, 1), 255); // 128 + 128 from two neighbours, capped
    // The fractions .1 and .0 of x fall in the same step and the whole part does not count, so the
    // second call returns the same buffer.
    EXPECT_EQ(brush_mask_subsample(mask.get(), 5.1, 7.5), soft);
}

TEST_F(BrushMasks, PressureScalesAroundHalf)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(2, 1));
    mask->data[0] = 100;
    mask->data[1] = 200;
    TempBuffer* soft = brush_mask_subsample(mask.get(), 0.5, 0.5);
    // Pressure 0.5 means a factor of 1 and returns the soft mask itself; 0.504 falls in the same
    // step. The factor is twice the pressure, so 1.0 turns 100 into 200 and caps 400 at 255, and
    // 0.25 halves both values.
    EXPECT_EQ(brush_mask_pressurize(mask.get(), 0.5, 0.5, 0.5), soft);
    EXPECT_EQ(brush_mask_pressurize(mask.get(), 0.5, 0.5, 0.504), soft);

    const TempBuffer* strong = brush_mask_pressurize(mask.get(), 0.5, 0.5, 1.0);
    EXPECT_EQ(at(strong, 1, 1), 200);
    EXPECT_EQ(at(strong, 2, 1), 255);
    const TempBuffer* weak = brush_mask_pressurize(mask.get(), 0.5, 0.5, 0.25);
    EXPECT_EQ(at(weak, 1, 1), 50);
    EXPECT_EQ(at(weak, 2, 1), 100);
}

TEST_F(BrushMasks, ScaleSizeAndCachedScaling)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(20, 10));
    std::fill(mask->data, mask->data + 200, BYTE(200));
    int w, h;
    // The scale applies to the area, so each side shrinks by its square root: 0.25 halves 20 by 10
    // to 10 by 5. At 0.0001 the sides would be 0.2 and 0.1, and are raised to 1.
    brush_scale_size(mask.get(), 0.25, &w, &h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 5);
    brush_scale_size(mask.get(), 0.0001, &w, &h);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
    brush_scale_size(mask.get(), -1.0, &w, &h);
    EXPECT_EQ(w, 1);

    // A scale of 0 yields null, which callers must check for, and a scale of 1 returns the
    // caller's own mask, not a copy.
    EXPECT_EQ(brush_mask_scale_cached(mask.get(), 0.0), nullptr);
    EXPECT_EQ(brush_mask_scale_cached(mask.get(), 1.0), mask.get());
    const TempBuffer* half = brush_mask_scale_cached(mask.get(), 0.25);
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->width, 10);
    EXPECT_EQ(half->height, 5);
    EXPECT_EQ(at(half, 3, 2), 200); // the average of an even area keeps its value
}

TEST(BrushMaskScale, AveragesTheAreaEachPixelCovers)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(4, 2));
    const BYTE values[] = {0, 255, 100, 100, 0, 255, 100, 100};
    std::copy(std::begin(values), std::end(values), mask->data);
    TempBufferPtr scaled = make_temp_buffer_ptr(brush_scale_mask(mask.get(), 2, 1));
    ASSERT_TRUE(scaled);
    // The left pixel covers two columns and both rows: (0 + 255 + 0 + 255) / 4 = 127.5.
    EXPECT_EQ(scaled->data[0], 127); // the sum divided by the area, truncated
    EXPECT_EQ(scaled->data[1], 100);
}

TEST_F(BrushMasks, HardMaskIsAllOrNothing)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(2, 2));
    // The smallest nonzero value already counts as solid. The bytes set are source (0, 0) and (1,
    // 1), found at (1, 1) and (2, 2) inside the border.
    mask->data[0] = 1;
    mask->data[3] = 1;
    const TempBuffer* hard = brush_mask_solidify(mask.get());
    ASSERT_EQ(hard->width, 4);
    EXPECT_EQ(at(hard, 1, 1), 255);
    EXPECT_EQ(at(hard, 2, 1), 0);
    EXPECT_EQ(at(hard, 2, 2), 255);
    EXPECT_EQ(at(hard, 0, 0), 0);
    EXPECT_EQ(brush_mask_solidify(mask.get()), hard);
}

TEST_F(BrushMasks, InvalidatingTheMaskRebuildsItsSoftMasks)
{
    TempBufferPtr mask = make_temp_buffer_ptr(mask_buffer_new(2, 2));
    mask->data[0] = 200;
    const TempBuffer* before = brush_mask_subsample(mask.get(), 0.5, 0.5);
    EXPECT_EQ(at(before, 1, 1), 200);
    // Writing to the mask in place does not tell the cache, which knows the mask by its pointer,
    // so the invalidation has to follow the change and come before the next lookup.
    mask->data[0] = 50;
    brush_mask_invalidate_mask(mask.get());
    EXPECT_EQ(at(brush_mask_subsample(mask.get(), 0.5, 0.5), 1, 1), 50);
}
