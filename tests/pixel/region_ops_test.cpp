/*
 * Checks the operations that work on whole regions: filling, tiling a pattern, blending, copying,
 * swapping, flattening, cutting out, merging masks into alpha and convolving. Each test builds
 * small buffers or images, wraps them in regions, runs one operation and compares pixels with
 * values worked out from its formula. Buffers keep alpha in a plane of its own, which may be
 * absent, so many tests run with and without it. Images store their rows bottom-up, and tests on
 * them also show that rows are paired by coordinate and not by memory order.
 */
#include "pixel/region_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_products.h"
#include "pixel_fixtures.h"

namespace {

// Gives EXPECT_EQ a vector to compare. The call's parentheses also keep the commas of the list
// from splitting the macro's arguments.
std::vector<int> px(std::initializer_list<int> values)
{
    return values;
}

// Covers the whole image, with coordinates equal to the image's own.
PixelRegion image_region(CDibImage& image, bool writable = true)
{
    PixelRegion pr;
    pixel_region_attach_image(&pr, &image, 0, 0, image.GetWidth(), image.GetHeight(), writable);
    return pr;
}

} // namespace

TEST(RegionOps, FillWritesAlphaOnlyWhereThereIsAPlane)
{
    auto plain = make_filled_buffer(3, 2, 3, false, {0, 0, 0});
    auto withAlpha = make_filled_buffer(3, 2, 3, true, {0, 0, 0, 0});
    // The alpha to write follows the colour bytes, here 44 at index 3.
    const BYTE color[] = {1, 2, 3, 44};
    for (TempBuffer* buffer : {plain.get(), withAlpha.get()}) {
        PixelRegion pr = whole_region(buffer);
        pixel_region_fill_color(&pr, color);
    }
    // buffer_pixel reports 255 as the alpha of a buffer without a plane, so this is not a written
    // value.
    EXPECT_EQ(buffer_pixel(plain.get(), 2, 1), px({1, 2, 3, 255}));
    EXPECT_EQ(buffer_pixel(withAlpha.get(), 2, 1), px({1, 2, 3, 44}));
}

// Rows of every length around the widths a bulk fill works in, each between guard bytes that
// must stay as they were.
TEST(RegionOps, RowFillWritesExactlyTheRowsPixels)
{
    // Holds up to four colour bytes and then the alpha: a fill of n bytes per pixel takes its
    // alpha from colour[n], so 4 bytes per pixel needs all five entries.
    const BYTE colour[] = {11, 22, 33, 44, 55};
    // Differs from every colour value, so a pixel the fill skipped is caught as well as one
    // written too far.
    constexpr BYTE kGuard = 0xA5;
    for (const int bytes : {1, 2, 3, 4}) {
        for (const int width : {0, 1, 2, 5, 15, 16, 17, 63, 64, 65, 127, 129, 1001}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, " << width << " pixels");
            // One guard pixel on each side of the row; at width 0 only the guards remain and must
            // both survive.
            std::vector<BYTE> row(std::size_t(width + 2) * bytes, kGuard);
            std::vector<BYTE> alpha(std::size_t(width) + 2, kGuard);
            // The start pointers skip one guard pixel in the colour row and one guard byte in the
            // alpha row.
            pixel_row_fill_color(row.data() + bytes, alpha.data() + 1, colour, width, bytes);
            for (int i = 0; i < bytes; ++i) {
                EXPECT_EQ(row[i], kGuard);
                EXPECT_EQ(row[row.size() - 1 - i], kGuard);
            }
            for (int x = 0; x < width; ++x)
                for (int i = 0; i < bytes; ++i)
                    ASSERT_EQ(row[std::size_t(x + 1) * bytes + i], colour[i]) << "pixel " << x;
            EXPECT_EQ(alpha.front(), kGuard);
            EXPECT_EQ(alpha.back(), kGuard);
            // The guards are left out of the count, so it must equal the width exactly.
            EXPECT_EQ(std::count(alpha.begin() + 1, alpha.end() - 1, colour[bytes]), width);
        }
    }
}

TEST(RegionOps, PatternTilesFromTheOffsetWithMaskAndPatternAlpha)
{
    CDibImage pattern;
    ASSERT_TRUE(pattern.CreateDIB(3, 2, 24));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pattern.SetPixel(x, y, RGB(x, y, 9));
    ASSERT_TRUE(pattern.CreateAlpha(255));
    // The one pattern pixel that is not opaque, so the expected alpha shows which pattern pixel
    // landed where.
    pattern.SetAlpha(1, 0, 128);

    auto dst = make_filled_buffer(7, 5, 3, true, {0, 0, 0, 0});
    auto mask = make_filled_buffer(7, 5, 1, false, {200});
    PixelRegion dr = whole_region(dst.get());
    PixelRegion mr = whole_region(mask.get());
    // With offset (1, 1) the destination's (0, 0) takes pattern pixel (1, 1), and (0, 1) takes (1,
    // 0).
    pixel_region_fill_pattern(&dr, &mr, &pattern, 1, 1);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 7; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const int pxX = (1 + x) % 3, pxY = (1 + y) % 2;
            // The product truncates: 200 x 128 / 255 = 100.4 gives 100. Elsewhere the mask byte
            // becomes the alpha.
            const int alpha = pxX == 1 && pxY == 0 ? 200 * 128 / 255 : 200;
            // Stored blue, green, red.
            EXPECT_EQ(buffer_pixel(dst.get(), x, y), px({9, pxY, pxX, alpha}));
        }
    }
}

// A window of an image wider than several periods, filled at offsets left of, on and past the
// pattern, with and without a mask and pattern alpha: each pixel holds the pattern pixel at
// its image coordinates plus the offset, wrapped; pixels outside the window stay as they were.
TEST(RegionOps, PatternTilesEveryPixelOfTheWindowAndNothingElse)
{
    constexpr int kW = 17, kH = 5, kPatternW = 3, kPatternH = 2;
    // The left edge 2 is no multiple of the pattern width 3, so tiling counted from the window
    // instead of the image would give other pixels. At offset (0, 0) the window's first pixel
    // takes pattern pixel (2, 1), not (0, 0).
    const RECT window{2, 1, 15, 5};
    struct Case {
        int offX, offY;
        bool masked, patternAlpha;
    };
    const Case cases[] = {
        {0, 0, false, false}, {1, 1, false, true}, {-4, -3, true, false}, {7, 0, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offX << "," << c.offY << " mask " << c.masked
                                        << " pattern alpha " << c.patternAlpha);
        CDibImage pattern;
        ASSERT_TRUE(pattern.CreateDIB(kPatternW, kPatternH, 24));
        for (int y = 0; y < kPatternH; ++y)
            for (int x = 0; x < kPatternW; ++x)
                pattern.SetPixel(x, y, RGB(10 + x, 20 + y, 30 + x * y));
        if (c.patternAlpha) {
            ASSERT_TRUE(pattern.CreateAlpha(255));
            pattern.SetAlpha(2, 1, 90);
        }
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(kW, kH, 24));
        // Alpha 7 marks untouched pixels, as neither the mask nor the pattern produces it.
        ASSERT_TRUE(image.CreateAlpha(7));
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                image.SetPixel(x, y, 0);
        const int w = window.right - window.left, h = window.bottom - window.top;
        // The mask has the size of the window and is read from its own (0, 0), unlike the pattern,
        // which follows image coordinates.
        auto mask = make_filled_buffer(w, h, 1, false, {200});
        PixelRegion mr = whole_region(mask.get());
        PixelRegion dr;
        pixel_region_attach_image(&dr, &image, window.left, window.top, w, h, true);
        pixel_region_fill_pattern(&dr, c.masked ? &mr : nullptr, &pattern, c.offX, c.offY);
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                SCOPED_TRACE(testing::Message() << x << "," << y);
                const BYTE* p = image.GetPixelPtr(x, y);
                const std::vector<int> actual{p[0], p[1], p[2], image.GetAlpha(x, y)};
                // The window reaches the image's last row, so there is nothing below it to test.
                if (x < window.left || x >= window.right || y < window.top) {
                    EXPECT_EQ(actual, px({0, 0, 0, 7}));
                    continue;
                }
                // The remainder of a negative number is zero or negative in C++, so the period is
                // added before the second remainder. For offset -4 and x = 2: -2 % 3 = -2, then
                // (-2 + 3) % 3 = 1.
                const int pxX = ((c.offX + x) % kPatternW + kPatternW) % kPatternW;
                const int pxY = ((c.offY + y) % kPatternH + kPatternH) % kPatternH;
                int alpha = c.masked ? 200 : 255;
                // Pattern alpha 90 scales what the mask gives: 200 x 90 / 255 truncates to 70, and
                // without a mask the result is 90.
                if (c.patternAlpha && pxX == 2 && pxY == 1)
                    alpha = alpha * 90 / 255;
                // Stored blue, green, red.
                EXPECT_EQ(actual, px({30 + pxX * pxY, 20 + pxY, 10 + pxX, alpha}));
            }
        }
    }
}

TEST(RegionOps, BlendTruncatesInsteadOfRounding)
{
    struct Case {
        const char* name;
        BYTE a, b;
        int opacity;
        int expected;
    };
    // The result is (a x (255 - opacity) + b x opacity) / 255. For 1 and 2 at opacity 128 that is
    // 383 / 255 = 1.5, which must give 1 and not 2.
    const Case cases[] = {
        {"half of 0 and 255", 0, 255, 128, 128},
        {"truncation below rounding", 1, 2, 128, 1},
        {"opacity 0 keeps src1", 17, 200, 0, 17},
        {"opacity 255 takes src2", 17, 200, 255, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first source uses the same value for colour and alpha, so one case covers the blend
        // of both planes.
        auto s1 = make_filled_buffer(2, 1, 1, true, {c.a, c.a});
        auto s2 = make_filled_buffer(2, 1, 1, false, {c.b});
        auto d = make_filled_buffer(2, 1, 1, true, {0, 0});
        PixelRegion r1 = whole_region(s1.get()), r2 = whole_region(s2.get()),
                    rd = whole_region(d.get());
        pixel_region_blend(&r1, &r2, &rd, c.opacity);
        // The missing alpha of src2 counts as 255.
        EXPECT_EQ(buffer_pixel(d.get(), 1, 0),
                  px({c.expected, (c.a * (255 - c.opacity) + 255 * c.opacity) / 255}));
    }
}

TEST(RegionOps, CopyAndSwapFollowImageRowsAndAlpha)
{
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(4, 3, 24));
    ASSERT_TRUE(image.CreateAlpha(255));
    image.SetPixel(1, 0, RGB(10, 20, 30));
    image.SetAlpha(1, 0, 66);

    auto buffer = make_filled_buffer(2, 2, 3, true, {5, 5, 5, 5});
    PixelRegion src;
    // The window starts at image column 1, so the buffer's (0, 0) is image pixel (1, 0) and its
    // (1, 1) is image pixel (2, 1).
    pixel_region_attach_image(&src, &image, 1, 0, 2, 2, false);
    PixelRegion dst = whole_region(buffer.get());
    pixel_region_copy(&src, &dst);
    EXPECT_EQ(buffer_pixel(buffer.get(), 0, 0), px({30, 20, 10, 66}));
    EXPECT_EQ(buffer_pixel(buffer.get(), 1, 1), px({0, 0, 0, 255}));

    // Swapping twice restores both.
    buffer->data[0] = 99;
    pixel_region_swap(&src, &dst);
    // data[0] is the blue byte, so the 99 arrives as the last argument of RGB while green and red
    // come back unchanged.
    EXPECT_EQ(image.GetPixelValue(1, 0), LONG(RGB(10, 20, 99)));
    EXPECT_EQ(buffer_pixel(buffer.get(), 0, 0), px({30, 20, 10, 66}));
    pixel_region_swap(&src, &dst);
    EXPECT_EQ(image.GetPixelValue(1, 0), LONG(RGB(10, 20, 30)));
    EXPECT_EQ(buffer_pixel(buffer.get(), 0, 0), px({99, 20, 10, 66}));
}

TEST(RegionOps, FlattenAndExtractAlpha)
{
    auto src = make_filled_buffer(1, 1, 3, true, {200, 100, 0, 128});
    auto dst = make_filled_buffer(1, 1, 3, true, {1, 1, 1, 7});
    const BYTE white[] = {255, 255, 255};
    PixelRegion sr = whole_region(src.get()), dr = whole_region(dst.get());
    // Each channel is colour x alpha plus background x (255 - alpha), with the two products
    // divided by 255 separately. The destination's alpha stays at 7, as flattening writes colour
    // only.
    pixel_region_flatten(&sr, &dr, white);
    EXPECT_EQ(buffer_pixel(dst.get(), 0, 0),
              px({mul255(200, 128) + mul255(255, 127), mul255(100, 128) + mul255(255, 127),
                  mul255(255, 127), 7}));

    auto alphaOut = make_filled_buffer(1, 1, 1, false, {0});
    auto mask = make_filled_buffer(1, 1, 1, false, {100});
    PixelRegion ar = whole_region(alphaOut.get()), mr = whole_region(mask.get());
    // With a mask the result is the product of source alpha and mask; a null mask, as in the
    // second call, gives the source alpha alone.
    pixel_region_extract_alpha(&sr, &mr, &ar);
    EXPECT_EQ(alphaOut->data[0], mul255(128, 100));
    pixel_region_extract_alpha(&sr, nullptr, &ar);
    EXPECT_EQ(alphaOut->data[0], 128);
}

TEST(RegionOps, ExtractCopiesUnderTheMaskAndCuts)
{
    const BYTE background[] = {250, 250, 250};
    auto mask = make_filled_buffer(1, 1, 1, false, {128});
    PixelRegion mr = whole_region(mask.get());

    // Without source alpha the cut fades the colour to the background.
    auto opaque = make_filled_buffer(1, 1, 3, false, {10, 20, 30});
    auto out = make_filled_buffer(1, 1, 3, true, {0, 0, 0, 0});
    PixelRegion sr = whole_region(opaque.get()), dr = whole_region(out.get());
    // The last argument asks for the cut: the copy takes the mask as its alpha, and the source is
    // then changed in place, so the expectations cover both buffers.
    pixel_region_extract(&sr, &dr, &mr, nullptr, background, 0, false, true);
    EXPECT_EQ(buffer_pixel(out.get(), 0, 0), px({10, 20, 30, 128}));
    EXPECT_EQ(buffer_pixel(opaque.get(), 0, 0),
              px({blend255(10, 250, 128), blend255(20, 250, 128), blend255(30, 250, 128), 255}));

    // With source alpha the cut takes alpha away instead.
    auto layer = make_filled_buffer(1, 1, 3, true, {10, 20, 30, 200});
    sr = whole_region(layer.get());
    // The copy gets 128 / 255 of the layer's alpha of 200 and the layer keeps the other 127 / 255;
    // its colour is not touched.
    pixel_region_extract(&sr, &dr, &mr, nullptr, background, 1, true, true);
    EXPECT_EQ(buffer_pixel(out.get(), 0, 0), px({10, 20, 30, mul255(128, 200)}));
    EXPECT_EQ(buffer_pixel(layer.get(), 0, 0), px({10, 20, 30, mul255(127, 200)}));

    // The indexed path looks the index up in the colour map.
    BYTE colorMap[256 * 3] = {};
    // Three bytes per entry, so index 7 starts at byte 21.
    colorMap[3 * 7 + 0] = 1;
    colorMap[3 * 7 + 1] = 2;
    colorMap[3 * 7 + 2] = 3;
    auto indexed = make_filled_buffer(1, 1, 1, false, {7});
    sr = whole_region(indexed.get());
    const BYTE backgroundIndex[] = {4};
    pixel_region_extract(&sr, &dr, &mr, colorMap, backgroundIndex, 2, false, true);
    EXPECT_EQ(buffer_pixel(out.get(), 0, 0), px({1, 2, 3, 128}));
    // An index cannot be mixed with another one, so the cut stores the background index whole even
    // though the mask is only 128.
    EXPECT_EQ(indexed->data[0], 4);
}

TEST(RegionOps, MaskIntoAlphaIntersectsOrUnites)
{
    struct Case {
        const char* name;
        bool add;
        BYTE alpha, mask;
        int opacity;
        int expected;
    };
    // Applying gives alpha x mask x opacity, which can only lower alpha. Adding fills part of what
    // is missing from 255: from 10, the missing 245 is scaled by the mask and opacity and then
    // added, so the sum cannot pass 255.
    const Case cases[] = {
        {"apply mask 0 clears", false, 200, 0, 255, 0},
        {"apply full mask keeps", false, 200, 255, 255, 200},
        {"apply with opacity", false, 200, 100, 50, mul255x3(50, 200, 100)},
        {"add full mask makes opaque", true, 10, 255, 255, 255},
        {"add mask 0 keeps", true, 10, 0, 255, 10},
        {"add with opacity", true, 10, 200, 100, 10 + mul255(245, mul255(100, 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto layer = make_filled_buffer(2, 1, 3, true, {1, 2, 3, c.alpha});
        // Its byte starts at the layer's alpha value, so both targets must end at the same
        // expected number.
        auto maskBuffer = make_filled_buffer(2, 1, 1, false, {c.alpha});
        auto mask = make_filled_buffer(2, 1, 1, false, {c.mask});
        PixelRegion mr = whole_region(mask.get());
        for (TempBuffer* target : {layer.get(), maskBuffer.get()}) {
            PixelRegion tr = whole_region(target);
            if (c.add)
                pixel_region_add_mask_to_alpha(&tr, &mr, c.opacity);
            else
                pixel_region_apply_mask_to_alpha(&tr, &mr, c.opacity);
        }
        EXPECT_EQ(buffer_pixel(layer.get(), 1, 0), px({1, 2, 3, c.expected}));
        // A mask buffer without a plane holds its alpha values in its bytes.
        EXPECT_EQ(maskBuffer->data[1], c.expected);
    }
}

TEST(RegionOps, GrayToColorAndOpaqueCopy)
{
    auto grey = make_filled_buffer(2, 1, 1, false, {77});
    auto colour = make_filled_buffer(2, 1, 3, true, {0, 0, 0, 0});
    PixelRegion gr = whole_region(grey.get()), cr = whole_region(colour.get());
    pixel_region_gray_to_color(&gr, &cr);
    // The plane started at 0, so the 255 shows that the conversion also makes each pixel opaque.
    EXPECT_EQ(buffer_pixel(colour.get(), 1, 0), px({77, 77, 77, 255}));

    auto src = make_filled_buffer(2, 1, 3, true, {4, 5, 6, 9});
    auto dst = make_filled_buffer(2, 1, 3, true, {0, 0, 0, 0});
    PixelRegion sr = whole_region(src.get()), dr = whole_region(dst.get());
    // The source's alpha of 9 is dropped and 255 is written in its place.
    pixel_region_copy_opaque(&sr, &dr);
    EXPECT_EQ(buffer_pixel(dst.get(), 0, 0), px({4, 5, 6, 255}));
}

TEST(RegionOps, ConvolutionSizesAndModes)
{
    const int box[9] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    // The weights add up to 0, so a flat area gives 4 x 60 - 4 x 60 = 0 whatever its value.
    const int zeroSum[9] = {0, -1, 0, -1, 4, -1, 0, -1, 0};
    const int minusCentre[9] = {0, 0, 0, 0, -1, 0, 0, 0, 0};
    int big[25];
    std::fill(std::begin(big), std::end(big), 1);

    // Too small for the kernel: nothing written.
    auto small = make_filled_buffer(2, 2, 1, false, {50});
    auto smallOut = make_filled_buffer(2, 2, 1, false, {0});
    PixelRegion sr = whole_region(small.get()), so = whole_region(smallOut.get());
    pixel_region_convolve(&sr, &so, big, 5, 25, kConvolveNormal);
    EXPECT_EQ(smallOut->data[0], 0);

    // Four by four with a 5 x 5 kernel has no interior pixel: a plain copy.
    auto four = make_filled_buffer(4, 4, 1, false, {50});
    // One inner pixel differs, so that a copy can be told from an average.
    four->data[5] = 90;
    auto fourOut = make_filled_buffer(4, 4, 1, false, {0});
    sr = whole_region(four.get());
    so = whole_region(fourOut.get());
    pixel_region_convolve(&sr, &so, big, 5, 25, kConvolveNormal);
    EXPECT_EQ(std::vector<BYTE>(fourOut->data, fourOut->data + 16),
              std::vector<BYTE>(four->data, four->data + 16));

    struct Case {
        const char* name;
        const int* kernel;
        int divisor, mode;
        int centre;
    };
    const Case cases[] = {
        {"absolute of a flat region", zeroSum, 1, kConvolveAbsolute, 0},
        {"offset of a flat region", zeroSum, 1, kConvolveOffset128, 128},
        {"box mean", box, 9, kConvolveNormal, 60},
        {"divisor 0 writes nothing", box, 0, kConvolveNormal, 0},
        // -60 / 8 is -7, not the floor -8: 128 - 7.
        {"a power-of-two divisor truncates toward zero", minusCentre, 8, kConvolveOffset128, 121},
        {"another divisor truncates toward zero", minusCentre, 7, kConvolveOffset128, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In a 3 x 3 buffer only the centre has all its neighbours. Alpha is 60 like the colours,
        // and all four results must agree, so the alpha plane is convolved with the same kernel.
        auto flat = make_filled_buffer(3, 3, 3, true, {60, 60, 60, 60});
        auto out = make_filled_buffer(3, 3, 3, true, {0, 0, 0, 0});
        PixelRegion fr = whole_region(flat.get()), orr = whole_region(out.get());
        pixel_region_convolve(&fr, &orr, c.kernel, 3, c.divisor, c.mode);
        EXPECT_EQ(buffer_pixel(out.get(), 1, 1), px({c.centre, c.centre, c.centre, c.centre}));
    }
}

TEST(RegionOps, ConvolutionMatchesTheFormulaOnAnImage)
{
    // An asymmetric kernel on an image region checks orientation: kernel row 0 applies to the
    // row above.
    const int kernel[9] = {0, 2, 0, 0, 0, 0, 0, -1, 0};
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(5, 4, 24));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, RGB(x * 10 + y * 40, 100 + x, y));
    CDibImage out;
    ASSERT_TRUE(out.CreateDIB(5, 4, 24));
    PixelRegion ir = image_region(image), orr = image_region(out);
    pixel_region_convolve(&ir, &orr, kernel, 3, 1, kConvolveNormal);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 5; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            // A 3 x 3 kernel needs one neighbour on every side, so the outermost pixels are copied
            // unchanged.
            const bool interior = x >= 1 && x <= 3 && y >= 1 && y <= 2;
            if (!interior) {
                EXPECT_EQ(out.GetPixelValue(x, y), image.GetPixelValue(x, y));
                continue;
            }
            const DWORD above = image.GetPixelValue(x, y - 1),
                        below = image.GetPixelValue(x, y + 1);
            DWORD expected = 0;
            // Works out each of the three colour bytes by itself, so that a negative result cannot
            // borrow from the next channel.
            for (int shift = 0; shift < 24; shift += 8) {
                const int v = 2 * int(above >> shift & 0xFF) - int(below >> shift & 0xFF);
                // Clamped while still signed; converted to DWORD first, a negative value would
                // turn into a huge one.
                expected |= DWORD(std::clamp(v, 0, 255)) << shift;
            }
            EXPECT_EQ(DWORD(out.GetPixelValue(x, y)), expected);
        }
    }
}
