/*
 * Checks the 256-entry lookup tables from building to use. Tables come from a callback, which sees
 * inputs scaled to 0..1 and whose result is scaled back to a byte, or ready-made as inverting
 * tables. They are then applied to plain buffers and to regions of an image, and the pixels are
 * read back. The last test inverts an image through the selection call.
 */
#include "pixel/lut.h"

#include <gtest/gtest.h>

#include <memory>

#include "image/DibImage.h"
#include "image/lut_invert.h"
#include "pixel_fixtures.h"

namespace {

using LutPtr = std::unique_ptr<Lut, decltype(&lut_free)>;

// Reads through the pointer on each call, so a test changes `value` between builds to get
// different tables from the same callback.
double constant(void* value, int, int, float)
{
    return *static_cast<double*>(value);
}
double half(void*, int, int, float v)
{
    return v / 2;
}

} // namespace

TEST(Lut, BuildRoundsAndClamps)
{
    LutPtr lut(lut_new(), lut_free);
    double value = 2.0;
    lut_build(lut.get(), constant, &value, 2);
    ASSERT_EQ(lut->tables.size(), 2u);
    // 2.0 would scale to 510, so it has to clamp to 255.
    EXPECT_EQ(lut->tables[1][0], 255);
    value = -1.0;
    // Rebuilding with one table has to drop the second one left from the build above.
    lut_build2(lut.get(), constant, &value, 1);
    ASSERT_EQ(lut->tables.size(), 1u);
    EXPECT_EQ(lut->tables[0][200], 0);
    lut_build(lut.get(), half, nullptr, 1);
    EXPECT_EQ(lut->tables[0][255], 128); // 127.5 + 0.5
    EXPECT_EQ(lut->tables[0][3], 2);     // 1.5 + 0.5
}

TEST(Lut, InvertTablesLeaveAlphaAlone)
{
    for (int count = 1; count <= 4; ++count) {
        SCOPED_TRACE(count);
        LutPtr lut(lut_new_invert(count), lut_free);
        ASSERT_EQ(lut->tables.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            // Even counts end in an alpha table, which maps each value to itself; counts 1 and 3
            // have colour tables only.
            const bool alpha = (count == 2 || count == 4) && i == count - 1;
            for (int j = 0; j < 256; ++j)
                ASSERT_EQ(lut->tables[i][j], alpha ? j : 255 - j) << "table " << i;
        }
    }
}

TEST(Lut, ApplyMapsChannelsByTableCount)
{
    LutPtr three(lut_new_invert(3), lut_free);
    LutPtr four(lut_new(), lut_free);
    lut_build(four.get(), half, nullptr, 4);

    auto src = make_filled_buffer(2, 1, 3, true, {10, 20, 30, 40});
    // The 7 in the fourth byte shows whether a pass wrote it: three tables must keep it, four must
    // replace it with 40 / 2 = 20.
    auto dst = make_filled_buffer(2, 1, 3, true, {0, 0, 0, 7});
    PixelRegion sr = whole_region(src.get()), dr = whole_region(dst.get());
    lut_apply_region(three.get(), &sr, &dr);
    EXPECT_EQ(buffer_pixel(dst.get(), 1, 0), (std::vector<int>{245, 235, 225, 7}));
    lut_apply_region(four.get(), &sr, &dr);
    EXPECT_EQ(buffer_pixel(dst.get(), 1, 0), (std::vector<int>{5, 10, 15, 20}));

    // Table 0 is red, the third stored byte: a red-only table shows the order.
    LutPtr redOnly(lut_new(), lut_free);
    lut_build(
        redOnly.get(), [](void*, int, int index, float v) { return index == 0 ? 0.0 : double(v); },
        nullptr, 3);
    // This overwrites `src`, so it has to follow the two passes that read it.
    lut_apply_region_in_place(redOnly.get(), &sr);
    EXPECT_EQ(buffer_pixel(src.get(), 0, 0), (std::vector<int>{10, 20, 0, 40}));

    // Two tables: grey and alpha.
    auto grey = make_filled_buffer(1, 1, 1, true, {100, 60});
    PixelRegion gr = whole_region(grey.get());
    LutPtr two(lut_new(), lut_free);
    lut_build(two.get(), half, nullptr, 2);
    lut_apply_region_in_place(two.get(), &gr);
    EXPECT_EQ(buffer_pixel(grey.get(), 0, 0), (std::vector<int>{50, 30}));
}

TEST(Lut, ApplyOnAnImageRegionTwiceRestoresIt)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 2, 24));
    image.SetPixel(2, 1, RGB(1, 2, 3));
    PixelRegion src, dst;
    // Both regions cover the same two pixels, (1, 1) and (2, 1), so x = 0 lies outside and must
    // keep its value.
    pixel_region_attach_image(&src, &image, 1, 1, 2, 1, false);
    pixel_region_attach_image(&dst, &image, 1, 1, 2, 1, true);
    LutPtr invert(lut_new_invert(3), lut_free);
    lut_apply_region(invert.get(), &src, &dst);
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(254, 253, 252)));
    EXPECT_EQ(image.GetPixelValue(0, 1), 0);
    lut_apply_region(invert.get(), &src, &dst);
    EXPECT_EQ(image.GetPixelValue(2, 1), LONG(RGB(1, 2, 3)));
}

TEST(Lut, InvertImageWithoutSelection)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(3, 2, 24));
    image.SetPixel(1, 1, RGB(10, 20, 30));
    ASSERT_TRUE(image.CreateAlpha(99));
    image_invert_selection_area(&image, nullptr, 0);
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB(245, 235, 225)));
    // A pixel never set starts as black, so it comes out white.
    EXPECT_EQ(image.GetPixelValue(0, 0), LONG(RGB(255, 255, 255)));
    EXPECT_EQ(image.GetAlpha(2, 1), 99);
    image_invert_selection_area(&image, nullptr, 0);
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB(10, 20, 30)));

    // An undo step that cannot be recorded (no document) leaves the image alone.
    image_invert_selection_area(&image, nullptr, 1);
    EXPECT_EQ(image.GetPixelValue(1, 1), LONG(RGB(10, 20, 30)));
}
