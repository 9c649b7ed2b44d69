/*
 * Checks how a pixel region maps source coordinates to memory for raw arrays, temp buffers with a
 * separate alpha plane, and bottom-up images. Each test attaches a region to a source, then reads
 * or writes pixels, rows, columns or rectangles through it and compares the bytes. Two rules
 * recur: coordinates count from the source's origin and not the window's, and whatever falls
 * outside the source is skipped without shifting the rest of the caller's array. The last test
 * covers clipping several windows as one.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "pixel_fixtures.h"

namespace {

// A raw buffer whose every byte is its own index (mod 256).
std::vector<BYTE> counting_bytes(std::size_t n)
{
    std::vector<BYTE> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<BYTE>(i);
    return bytes;
}

// A 24-bit image whose pixel (x, y) is blue x, green y, red x + y, with an alpha plane of
// 100 + x when `alpha` is set.
void make_test_image(CDibImage& image, int w, int h, bool alpha)
{
    // A failed ASSERT returns from this helper only, and the calling test runs on. ASSERT macros
    // also need a void function, hence the image as an output parameter.
    ASSERT_TRUE(image.CreateDIB(w, h, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.SetPixel(x, y, RGB(x + y, y, x));
    if (alpha) {
        ASSERT_NE(image.CreateAlpha(0), nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.SetAlpha(x, y, static_cast<BYTE>(100 + x));
    }
}

} // namespace

TEST(PixelRegion, RawBufferRowsAreAddressedInSourceCoordinates)
{
    std::vector<BYTE> raw = counting_bytes(4 * 5 * 3);
    PixelRegion pr;
    // The window starts at (2, 1) in a source 4 pixels wide and 5 high: a row is 4 x 3 = 12 bytes,
    // so data points 12 + 6 bytes in.
    pixel_region_attach_data(&pr, raw.data(), 2, 1, 2, 2, 3, false, 4, 5);
    EXPECT_EQ(pr.rowstride, 12);
    EXPECT_EQ(pr.data, raw.data() + 12 + 6);

    BYTE out[6];
    pixel_region_read_row(&pr, 1, 2, 2, out, 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(out[i], 2 * 12 + 3 + i) << "the window does not shift the source";
}

TEST(PixelRegion, SplitBufferWindowMovesDataAndAlphaTogether)
{
    TempBufferPtr buffer = make_filled_buffer(10, 4, 3, true, {0, 0, 0, 0});
    PixelRegion pr;
    // Pixel (2, 1) of a buffer 10 wide is number 12: 12 x 3 = 36 bytes into the colour, 12 into
    // the alpha plane.
    pixel_region_attach_temp_buffer(&pr, buffer.get(), 2, 1, 3, 2);
    EXPECT_EQ(pr.data - buffer->data, 36);
    EXPECT_EQ(pr.alpha - buffer->alpha, 12);
    EXPECT_TRUE(pixel_region_has_alpha(&pr));

    PixelRegionAccess access(&pr);
    PixelRegionRows rows = access.rows();
    EXPECT_EQ(rows.colour, buffer->data + 36);
    // One row on adds 10 pixels: 30 colour bytes (36 to 66) and 10 alpha bytes (12 to 22).
    rows.next();
    EXPECT_EQ(rows.colour, buffer->data + 66);
    EXPECT_EQ(rows.alpha, buffer->alpha + 22);

    // The new rectangle is absolute, not relative to the old window, so both pointers return to
    // the start of their planes.
    pixel_region_set_rect(&pr, 0, 0, 3, 2);
    EXPECT_EQ(pr.data, buffer->data);
    EXPECT_EQ(pr.alpha, buffer->alpha);
}

TEST(PixelRegion, RowReadsClipAndSubsample)
{
    std::vector<BYTE> raw = counting_bytes(100);
    PixelRegion pr;
    pixel_region_attach_data(&pr, raw.data(), 0, 0, 100, 1, 1, false, 100, 1);

    std::vector<BYTE> out(10, 0xEE);
    // Only columns 95 to 99 exist; the other five places keep the 0xEE marker.
    pixel_region_read_row(&pr, 95, 0, 10, out.data(), 1);
    EXPECT_EQ(out, (std::vector<BYTE>{95, 96, 97, 98, 99, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));

    // Left of the source nothing is read and the array keeps its layout.
    std::fill(out.begin(), out.end(), 0xEE);
    pixel_region_read_row(&pr, -2, 0, 5, out.data(), 1);
    EXPECT_EQ(out[1], 0xEE);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(out[4], 2);

    std::fill(out.begin(), out.end(), 0xEE);
    // Sampling starts at the requested x even outside the source. Starting at the clipped edge
    // would give 0, 2, 4 instead of 1, 3, 5.
    pixel_region_read_row(&pr, -3, 0, 9, out.data(), 2); // samples -3, -1, 1, 3, 5
    EXPECT_EQ(out[1], 0xEE);
    EXPECT_EQ(out[2], 1);
    EXPECT_EQ(out[4], 5);

    std::fill(out.begin(), out.end(), 0xEE);
    pixel_region_read_row(&pr, 0, 1, 10, out.data(), 1); // row past the bottom
    pixel_region_read_row(&pr, 0, -1, 10, out.data(), 1);
    EXPECT_EQ(out[0], 0xEE);
}

TEST(PixelRegion, SubsampledReadWithAlphaKeepsEachPixelsAlpha)
{
    TempBufferPtr buffer = make_filled_buffer(5, 1, 1, true, {0, 0});
    for (int x = 0; x < 5; ++x) {
        buffer->data[x] = static_cast<BYTE>(10 * x);
        buffer->alpha[x] = static_cast<BYTE>(200 + x);
    }
    PixelRegion pr = whole_region(buffer.get());
    BYTE out[6];
    // Five pixels at a step of 2 give three samples, each written as its colour byte followed by
    // its alpha, although the buffer holds the two in separate planes.
    pixel_region_read_row(&pr, 0, 0, 5, out, 2);
    EXPECT_EQ((std::vector<BYTE>(out, out + 6)), (std::vector<BYTE>{0, 200, 20, 202, 40, 204}));
}

TEST(PixelRegion, RectWritesClipOnEveryEdge)
{
    std::vector<BYTE> raw(100 * 3, 0);
    PixelRegion pr;
    pixel_region_attach_data(&pr, raw.data(), 0, 0, 100, 3, 1, true, 100, 3);
    std::vector<BYTE> in = counting_bytes(4 * 2);

    // Columns 98 and 99 of rows 1 and 2 lie inside, so each input row of four loses its last two
    // pixels.
    pixel_region_write_rect(&pr, 98, 1, 4, 2, in.data());
    EXPECT_EQ(raw[100 + 98], 0);
    EXPECT_EQ(raw[100 + 99], 1);
    EXPECT_EQ(raw[200 + 98], 4) << "input rows stay 4 pixels apart";
    EXPECT_EQ(raw[200 + 99], 5);

    // Above and left of the source: only the part inside is written.
    std::fill(raw.begin(), raw.end(), 0);
    // Only the lower right 2 x 1 part of the input lands inside: its second row is 4, 5, 6, 7 and
    // its last two columns hold 6 and 7. The sum of 13 shows that no other byte was written.
    pixel_region_write_rect(&pr, -2, -1, 4, 2, in.data());
    EXPECT_EQ(raw[0], 6);
    EXPECT_EQ(raw[1], 7);
    EXPECT_EQ(std::accumulate(raw.begin(), raw.end(), 0), 13);

    std::vector<BYTE> back(8, 0xEE);
    pixel_region_read_rect(&pr, -2, -1, 4, 2, back.data());
    EXPECT_EQ(back, (std::vector<BYTE>{0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 6, 7}));

    BYTE pixel = 42;
    pixel_region_write_pixel(&pr, &pixel, -1, 0); // outside: nothing happens
    pixel_region_write_pixel(&pr, &pixel, 100, 0);
    // Row 3 is just past the last row of a source 3 high, so the read leaves pixel at 42.
    pixel_region_read_pixel(&pr, &pixel, 0, 3);
    EXPECT_EQ(pixel, 42);
    EXPECT_EQ(std::accumulate(raw.begin(), raw.end(), 0), 13);
}

TEST(PixelRegion, ColumnsAndRgbOrderWrites)
{
    TempBufferPtr buffer = make_filled_buffer(3, 4, 3, true, {0, 0, 0, 0});
    PixelRegion pr = whole_region(buffer.get());

    const BYTE column[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    pixel_region_write_column(&pr, 1, 1, 5, column); // rows 1-3 only
    EXPECT_EQ(buffer_pixel(buffer.get(), 1, 1), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(buffer_pixel(buffer.get(), 1, 3), (std::vector<int>{9, 10, 11, 12}));

    BYTE out[8] = {};
    // Step 2 over rows 1 to 3 reads rows 1 and 3, four bytes each with alpha last.
    pixel_region_read_column(&pr, 1, 1, 3, out, 2);
    EXPECT_EQ((std::vector<BYTE>(out, out + 8)), (std::vector<BYTE>{1, 2, 3, 4, 9, 10, 11, 12}));

    const BYTE rgba[] = {1, 2, 3, 99};
    // The input is red, green, blue, alpha while the buffer stores blue first, so 1, 2, 3 becomes
    // 3, 2, 1 and alpha keeps its place.
    pixel_region_write_row_rgb(&pr, 2, 0, 1, rgba);
    EXPECT_EQ(buffer_pixel(buffer.get(), 2, 0), (std::vector<int>{3, 2, 1, 99}));
    pixel_region_write_rect_rgb(&pr, 0, 0, 1, 1, rgba);
    EXPECT_EQ(buffer_pixel(buffer.get(), 0, 0), (std::vector<int>{3, 2, 1, 99}));
}

TEST(PixelRegion, ImageRowsRunBottomUpInMemory)
{
    CDibImage image;
    make_test_image(image, 5, 3, true);
    PixelRegion pr;
    pixel_region_attach_image(&pr, &image, 0, 0, 5, 3, false);
    EXPECT_EQ(pr.bytes, 3);
    // A row has 5 x 3 = 15 bytes, padded to a multiple of 4.
    EXPECT_EQ(pr.rowstride, 16);
    EXPECT_TRUE(pixel_region_has_alpha(&pr));

    {
        PixelRegionAccess access(&pr);
        ASSERT_TRUE(access.ok());
        // Pixel (0, 0) is the first pixel of the last row in memory.
        BYTE* bits = image.GetBits();
        EXPECT_EQ(access.pixel(0, 0), bits + 2 * 16);
        // Undoes the lock GetBits took; bits is not used after this.
        GlobalUnlock(image.GetHandle());
        PixelRegionRows rows = access.rows();
        rows.next();
        EXPECT_EQ(rows.colour, access.pixel(0, 1));
        EXPECT_EQ(rows.alpha, image.GetAlphaPtr(0, 1));
    }

    BYTE out[8] = {};
    // Five pixels are asked for but only columns 3 and 4 exist, which is why eight bytes of output
    // suffice. Pixel (3, 2) reads as blue 3, green 2, red 5, alpha 103.
    pixel_region_read_row(&pr, 3, 2, 5, out, 1);
    EXPECT_EQ((std::vector<BYTE>(out, out + 8)), (std::vector<BYTE>{3, 2, 5, 103, 4, 2, 6, 104}));
    std::fill(out, out + 8, 0xEE);
    pixel_region_read_row(&pr, 0, 3, 2, out, 1); // row y = height gives nothing
    EXPECT_EQ(out[0], 0xEE);

    const BYTE rgba[] = {1, 2, 3, 44};
    pixel_region_write_row_rgb(&pr, 1, 1, 1, rgba);
    DWORD value = 0;
    ASSERT_TRUE(image.GetPixel(1, 1, &value));
    EXPECT_EQ(value, RGB(1, 2, 3)) << "stored as blue 3, green 2, red 1";
    EXPECT_EQ(image.GetAlpha(1, 1), 44);
}

TEST(PixelRegion, ClipTogetherMovesAllWindowsAlike)
{
    std::vector<BYTE> a(10 * 10), b(4 * 4);
    PixelRegion ra, rb;
    pixel_region_attach_data(&ra, a.data(), -2, 3, 5, 5, 1, true, 10, 10);
    pixel_region_attach_data(&rb, b.data(), 0, 1, 5, 5, 1, false, 4, 4);
    PixelRegion* regions[] = {&ra, &rb, nullptr};
    // Moving the first window from x = -2 to 0 moves the second from 0 to 2 as well, so pixels
    // that were paired stay paired. The common height is 3, the rows left in b below y = 1. The
    // null entry is skipped.
    ASSERT_TRUE(pixel_regions_clip_together(regions, 3));
    EXPECT_EQ(ra.x, 0);
    EXPECT_EQ(rb.x, 2);
    EXPECT_EQ(ra.w, 2) << "b has 2 columns left after the move";
    EXPECT_EQ(ra.h, 3);
    EXPECT_EQ(rb.data, b.data() + 1 * 4 + 2);

    // x = 20 lies past the 10 columns of a, so nothing is left to work on and the result is false.
    pixel_region_set_rect(&ra, 20, 0, 3, 3);
    PixelRegion* outside[] = {&ra};
    EXPECT_FALSE(pixel_regions_clip_together(outside, 1));
}
