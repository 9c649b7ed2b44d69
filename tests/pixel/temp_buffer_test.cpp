/*
 * Exercises temporary pixel buffers: how the bytes asked for per pixel are laid out, and how
 * creating, resizing, copying and freeing behave at their edges. A request for 2 or 4 bytes counts
 * alpha, which goes into a plane of its own unless the last argument asks for interleaved pixels.
 * The tests read both planes directly, and TempBufferPtr owns the buffers apart from the mask,
 * which has its own free call.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"

namespace {

bool all_equal(const BYTE* p, std::size_t n, BYTE value)
{
    return std::all_of(p, p + n, [value](BYTE b) { return b == value; });
}

} // namespace

TEST(TempBuffer, SplitLayoutKeepsAlphaInItsOwnPlane)
{
    const BYTE fill[] = {10, 20, 30, 40};
    // Four bytes are asked for, so three stay in data, at a stride of 3, and alpha gets 5 * 2 = 10
    // bytes.
    TempBufferPtr split = make_temp_buffer_ptr(temp_buffer_new(5, 2, 4, 7, 8, fill, false));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->bytes, 3);
    EXPECT_EQ(split->x, 7);
    ASSERT_NE(split->alpha, nullptr);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(split->data[3 * i], 10);
        EXPECT_EQ(split->data[3 * i + 1], 20);
        EXPECT_EQ(split->data[3 * i + 2], 30);
    }
    EXPECT_TRUE(all_equal(split->alpha, 10, 40));

    TempBufferPtr interleaved = make_temp_buffer_ptr(temp_buffer_new(5, 2, 4, 0, 0, fill, true));
    ASSERT_TRUE(interleaved);
    EXPECT_EQ(interleaved->bytes, 4);
    EXPECT_EQ(interleaved->alpha, nullptr);
    EXPECT_EQ(interleaved->data[7], 40);
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, interleaved.get(), 0, 0, 5, 2);
    // Alpha inside the pixels doesn't count here: the region reports only a separate plane.
    EXPECT_FALSE(pixel_region_has_alpha(&pr));

    const BYTE grey[] = {9, 200};
    TempBufferPtr greyAlpha = make_temp_buffer_ptr(temp_buffer_new(3, 3, 2, 0, 0, grey, false));
    EXPECT_EQ(greyAlpha->bytes, 1);
    EXPECT_TRUE(all_equal(greyAlpha->data, 9, 9));
    EXPECT_TRUE(all_equal(greyAlpha->alpha, 9, 200));

    const BYTE equal[] = {77, 77, 77, 77};
    TempBufferPtr same = make_temp_buffer_ptr(temp_buffer_new(4, 4, 4, 0, 0, equal, false));
    EXPECT_TRUE(all_equal(same->data, 48, 77));
    EXPECT_TRUE(all_equal(same->alpha, 16, 77));
}

TEST(TempBuffer, MaskBufferIsZeroedSingleBytes)
{
    TempBuffer* mask = mask_buffer_new(5, 3);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->bytes, 1);
    EXPECT_EQ(mask->alpha, nullptr);
    EXPECT_TRUE(all_equal(mask_buffer_data(mask), 15, 0));
    mask_buffer_free(mask);
}

TEST(TempBuffer, ResizeFollowsTheNewLayout)
{
    TempBufferPtr buffer = make_temp_buffer_ptr(temp_buffer_new(10, 10, 4, 0, 0, nullptr, false));
    ASSERT_TRUE(buffer);
    // Resizing works in place, so the returned pointer is still owned by buffer and must not go
    // into a second TempBufferPtr, which would free it twice.
    TempBuffer* same = temp_buffer_resize(buffer.get(), 3, 1, 2, 10, 10, false);
    EXPECT_EQ(same, buffer.get());
    EXPECT_EQ(buffer->alpha, nullptr);
    EXPECT_EQ(buffer->bytes, 3);
    EXPECT_EQ(buffer->y, 2);
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, buffer.get(), 0, 0, 10, 10);
    EXPECT_FALSE(pixel_region_has_alpha(&pr));

    // Growing goes from 100 pixels to 1200 and brings back the alpha plane that the three-byte
    // layout dropped.
    ASSERT_EQ(temp_buffer_resize(buffer.get(), 2, 0, 0, 40, 30, false), buffer.get());
    EXPECT_EQ(buffer->bytes, 1);
    ASSERT_NE(buffer->alpha, nullptr);
    buffer->data[40 * 30 - 1] = 1; // the whole new size is usable
    buffer->alpha[40 * 30 - 1] = 1;

    // With no buffer to reuse, resize makes a new one, which the caller then owns.
    TempBufferPtr fresh = make_temp_buffer_ptr(temp_buffer_resize(nullptr, 1, 3, 4, 6, 6, false));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->x, 3);
}

TEST(TempBuffer, ImpossibleSizesFailWithoutHarm)
{
    // Each request is refused with null; nothing is allocated or changed.
    EXPECT_EQ(temp_buffer_new(-1, 5, 3, 0, 0, nullptr, false), nullptr);
    EXPECT_EQ(temp_buffer_new(5, 5, 0, 0, 0, nullptr, false), nullptr);
    // The pixel count is 2^60, which is 0 when cut to 32 bits, so a size check done in int could
    // take it for a small request.
    EXPECT_EQ(temp_buffer_new(1 << 30, 1 << 30, 3, 0, 0, nullptr, false), nullptr);

    TempBufferPtr buffer = make_temp_buffer_ptr(temp_buffer_new(4, 4, 3, 0, 0, nullptr, false));
    // A refused resize leaves the old buffer whole and still owned: byte 47 is the last of its 4 *
    // 4 * 3.
    EXPECT_EQ(temp_buffer_resize(buffer.get(), 3, 0, 0, 1 << 30, 1 << 30, false), nullptr);
    EXPECT_EQ(buffer->width, 4);
    EXPECT_EQ(buffer->height, 4);
    buffer->data[47] = 1;
    temp_buffer_free(nullptr);
}

TEST(TempBuffer, CopyAndCopyArea)
{
    const BYTE fill[] = {1, 2, 3, 200};
    TempBufferPtr src = make_temp_buffer_ptr(temp_buffer_new(6, 4, 4, 10, 20, fill, false));
    src->data[(1 * 6 + 2) * 3] = 99; // pixel (2, 1)
    src->alpha[1 * 6 + 2] = 55;

    TempBufferPtr copy = make_temp_buffer_ptr(temp_buffer_copy(src.get(), nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->bytes, 3);
    EXPECT_EQ(copy->data[(1 * 6 + 2) * 3], 99);
    EXPECT_EQ(copy->alpha[1 * 6 + 2], 55);

    TempBufferPtr other = make_temp_buffer_ptr(temp_buffer_new(5, 4, 3, 0, 0, nullptr, false));
    // The destination comes back even though its 5 x 4 size doesn't match the 6 x 4 source, so
    // null isn't the sign of a mismatch.
    EXPECT_EQ(temp_buffer_copy(src.get(), other.get()), other.get()); // other size: untouched

    // Area from (-1, 1), 4 x 10: clipped to (0, 1)-(3, 4), border 2.
    TempBufferPtr area =
        make_temp_buffer_ptr(temp_buffer_copy_area(src.get(), nullptr, -1, 1, 4, 10, 2));
    ASSERT_TRUE(area);
    EXPECT_EQ(area->width, 3 + 4);
    EXPECT_EQ(area->height, 3 + 4);
    // The area's offset is the clipped corner less the border, plus the source's own offset: 8 and
    // 19.
    EXPECT_EQ(area->x, 0 - 2 + 10);
    EXPECT_EQ(area->y, 1 - 2 + 20);
    EXPECT_EQ(area->data[0], 0);                // the border is zero
    EXPECT_EQ(area->data[(2 * 7 + 4) * 3], 99); // src (2, 1) lands at (2 + 2, 0 + 2)
    EXPECT_EQ(area->alpha[2 * 7 + 4], 55);
    EXPECT_EQ(area->alpha[2 * 7 + 2], 200);

    EXPECT_EQ(temp_buffer_copy_area(src.get(), nullptr, 6, 0, 3, 3, 0), nullptr); // empty clip
}
