#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "image/DibImage.h"
#include "pixel/layer_combiners.h"
#include "pixel/pixel_products.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/temp_buffer.h"
#include "pixel_fixtures.h"

namespace {

// src2 composited onto src1 in place; both are split 3 + 1 buffers of one pixel.
std::vector<int> over_one_pixel(std::initializer_list<BYTE> backdrop,
                                std::initializer_list<BYTE> layer, int mode, int opacity,
                                int type = COMBINE_ALPHA_ALPHA)
{
    TempBufferPtr b = make_filled_buffer(1, 1, 3, true, backdrop);
    TempBufferPtr l = make_filled_buffer(1, 1, 3, true, layer);
    PixelRegion src1 = whole_region(b.get()), src2 = whole_region(l.get());
    pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, opacity, mode, kAffectAll, type);
    return buffer_pixel(b.get(), 0, 0);
}

// One number for every byte of the rows a test combines, in order (64-bit FNV-1a).
struct RowDigest {
    std::uint64_t hash = 1469598103934665603ull;
    void Add(const std::vector<BYTE>& bytes)
    {
        for (BYTE b : bytes) {
            hash ^= b;
            hash *= 1099511628211ull;
        }
    }
};

// A colour row with alpha and the layer row combined onto it, as a combiner's arguments.
struct CombinerRows {
    const std::vector<BYTE>& colour;
    const std::vector<BYTE>& alpha;
    const std::vector<BYTE>& layerColour;
    const std::vector<BYTE>& layerAlpha;
    const BYTE* mask;
    int width;
};

// Combines the layer onto the backdrop in place (`dst` and `dstAlpha` hold copies of it) or
// into the other rows given, and adds the result to the digest.
void combine_into_digest(RowDigest& digest, CombinerFn combine, const CombineSettings& settings,
                         const CombinerRows& rows, bool inPlace, std::vector<BYTE> dst,
                         std::vector<BYTE> dstAlpha)
{
    const CombineRow row{inPlace ? dst.data() : rows.colour.data(),
                         inPlace ? dstAlpha.data() : rows.alpha.data(),
                         rows.layerColour.data(),
                         rows.layerAlpha.data(),
                         dst.data(),
                         dstAlpha.data(),
                         rows.mask,
                         rows.width};
    combine(row, settings);
    digest.Add(dst);
    digest.Add(dstAlpha);
}

} // namespace

TEST(RegionCombine, NormalAtFullAndZeroOpacity)
{
    TempBufferPtr backdrop = make_filled_buffer(3, 2, 3, false, {1, 2, 3});
    TempBufferPtr layer = make_filled_buffer(3, 2, 3, false, {200, 100, 50});
    TempBufferPtr out = make_filled_buffer(3, 2, 3, false, {0, 0, 0});
    PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
    PixelRegion dst = whole_region(out.get());
    pixel_region_combine(&src1, &src2, &dst, nullptr, nullptr, 255, LAYER_MODE_NORMAL, kAffectAll,
                         COMBINE_OPAQUE_OPAQUE);
    EXPECT_EQ(buffer_pixel(out.get(), 2, 1), (std::vector<int>{200, 100, 50, 255}));
    pixel_region_combine(&src1, &src2, &dst, nullptr, nullptr, 0, LAYER_MODE_NORMAL, kAffectAll,
                         COMBINE_OPAQUE_OPAQUE);
    EXPECT_EQ(buffer_pixel(out.get(), 2, 1), (std::vector<int>{1, 2, 3, 255}));
}

TEST(RegionCombine, LayerOverTransparentBackdropTakesItsColour)
{
    // Combiner 11, src1 alpha 0, src2 alpha 128: new alpha 128 and m = n.
    EXPECT_EQ(over_one_pixel({9, 9, 9, 0}, {10, 20, 30, 128}, LAYER_MODE_NORMAL, 255),
              (std::vector<int>{10, 20, 30, 128}));
    // A blend mode uses min(src1 alpha, src2 alpha): nothing shows over a clear backdrop.
    EXPECT_EQ(over_one_pixel({9, 9, 9, 0}, {10, 20, 30, 255}, LAYER_MODE_MULTIPLY, 255),
              (std::vector<int>{9, 9, 9, 0}));
}

TEST(RegionCombine, TripleProductOfMaskIsNotPlainRounding)
{
    // Combiner 9 with a mask: a = mul255x3(5, 129, 252) = 3 (plain rounding gives 2), so the
    // red byte moves 10 -> 10 + mul255(220, 3) = 13 rather than 12.
    TempBufferPtr backdrop = make_filled_buffer(1, 1, 3, false, {10, 10, 10});
    TempBufferPtr layer = make_filled_buffer(1, 1, 3, true, {230, 10, 10, 5});
    TempBufferPtr mask = make_filled_buffer(1, 1, 1, false, {129});
    PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
    PixelRegion m = whole_region(mask.get());
    pixel_region_combine(&src1, &src2, &src1, &m, nullptr, 252, LAYER_MODE_NORMAL, kAffectAll,
                         COMBINE_OPAQUE_ALPHA);
    EXPECT_EQ(buffer_pixel(backdrop.get(), 0, 0), (std::vector<int>{13, 10, 10, 255}));
}

TEST(RegionCombine, ZeroWeightLeavesDestinationOrCopiesAlignedGroups)
{
    alignas(4) BYTE zeroMask[8] = {};
    auto run = [&](int w) {
        TempBufferPtr backdrop = make_filled_buffer(w, 1, 3, true, {1, 2, 3, 40});
        TempBufferPtr layer = make_filled_buffer(w, 1, 3, true, {200, 200, 200, 255});
        TempBufferPtr out = make_filled_buffer(w, 1, 3, true, {7, 7, 7, 7});
        PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(layer.get());
        PixelRegion dst = whole_region(out.get()), mask;
        pixel_region_attach_data(&mask, zeroMask, 0, 0, w, 1, 1, false, w, 1);
        pixel_region_combine(&src1, &src2, &dst, &mask, nullptr, 200, LAYER_MODE_NORMAL, kAffectAll,
                             COMBINE_ALPHA_ALPHA);
        return buffer_pixel(out.get(), 0, 0);
    };
    // Per pixel: colour left unwritten, alpha the backdrop's.
    EXPECT_EQ(run(3), (std::vector<int>{7, 7, 7, 40}));
    // Aligned groups of four zero mask bytes copy the backdrop pixels whole.
    EXPECT_EQ(run(8), (std::vector<int>{1, 2, 3, 40}));
}

TEST(RegionCombine, BehindEraseAndReplaceRules)
{
    // Behind on a backdrop without alpha selects no combiner: nothing is written.
    TempBufferPtr opaque = make_filled_buffer(1, 1, 3, false, {5, 6, 7});
    TempBufferPtr layer = make_filled_buffer(1, 1, 3, true, {200, 200, 200, 255});
    PixelRegion src1 = whole_region(opaque.get()), src2 = whole_region(layer.get());
    pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 255, LAYER_MODE_BEHIND, kAffectAll,
                         COMBINE_OPAQUE_ALPHA);
    EXPECT_EQ(buffer_pixel(opaque.get(), 0, 0), (std::vector<int>{5, 6, 7, 255}));

    // Behind a half-transparent pixel: e = 255, n = 255, ratio 100 / 255.
    EXPECT_EQ(over_one_pixel({0, 0, 0, 100}, {255, 255, 255, 255}, LAYER_MODE_BEHIND, 255),
              (std::vector<int>{155, 155, 155, 255}));
    // Erase by 128 of alpha 200: 200 - mul255(200, 128) = 100; anti-erase: 200 + 28.
    EXPECT_EQ(over_one_pixel({1, 2, 3, 200}, {9, 9, 9, 128}, LAYER_MODE_ERASE, 255),
              (std::vector<int>{1, 2, 3, 100}));
    EXPECT_EQ(over_one_pixel({1, 2, 3, 200}, {9, 9, 9, 128}, LAYER_MODE_ANTI_ERASE, 255),
              (std::vector<int>{1, 2, 3, 228}));
}

TEST(RegionCombine, ColourEraseOfTheSameColourClearsThePixel)
{
    EXPECT_EQ(over_one_pixel({30, 60, 90, 255}, {30, 60, 90, 255}, LAYER_MODE_COLOR_ERASE, 255)[3],
              0);
    // Erasing white from a light grey at full strength leaves black at alpha 1 - 0.8.
    std::vector<int> grey =
        over_one_pixel({204, 204, 204, 255}, {255, 255, 255, 255}, LAYER_MODE_COLOR_ERASE, 255);
    EXPECT_EQ(grey, (std::vector<int>{0, 0, 0, 51}));
}

TEST(RegionCombine, ChannelOverlays)
{
    const BYTE red[3] = {0, 0, 255};
    auto show = [&](int type, BYTE channelValue) {
        TempBufferPtr backdrop = make_filled_buffer(1, 1, 3, true, {10, 20, 30, 90});
        TempBufferPtr channel = make_filled_buffer(1, 1, 1, false, {channelValue});
        PixelRegion src1 = whole_region(backdrop.get()), src2 = whole_region(channel.get());
        pixel_region_combine(&src1, &src2, &src1, nullptr, red, 128, LAYER_MODE_NORMAL, nullptr,
                             type);
        return buffer_pixel(backdrop.get(), 0, 0);
    };
    EXPECT_EQ(show(COMBINE_CHANNEL_SELECTION, 0), (std::vector<int>{10, 20, 30, 90}));
    EXPECT_EQ(show(COMBINE_CHANNEL_MASKED, 255), (std::vector<int>{10, 20, 30, 90}));
    // Selection 255 at opacity 128: c = 128, n = 90 + mul255(165, 128) = 173,
    // c = 128 * 255 / 173 = 188; red = mul255(255, 188) + mul255(30, 67) = 196.
    EXPECT_EQ(show(COMBINE_CHANNEL_SELECTION, 255), (std::vector<int>{3, 5, 196, 173}));
}

TEST(RegionCombine, RefusesRegionsThatDoNotFitTheType)
{
    // Each call writes nothing: a grey layer on a colour backdrop, a missing alpha plane, an
    // unknown type and an unknown mode.
    TempBufferPtr backdrop = make_filled_buffer(2, 2, 3, false, {1, 2, 3});
    TempBufferPtr grey = make_filled_buffer(2, 2, 1, true, {200, 255});
    TempBufferPtr colour = make_filled_buffer(2, 2, 3, false, {200, 200, 200});
    PixelRegion src1 = whole_region(backdrop.get()), greyRegion = whole_region(grey.get());
    PixelRegion colourRegion = whole_region(colour.get());
    pixel_region_combine(&src1, &greyRegion, &src1, nullptr, nullptr, 255, LAYER_MODE_NORMAL,
                         kAffectAll, COMBINE_OPAQUE_ALPHA);
    pixel_region_combine(&src1, &colourRegion, &src1, nullptr, nullptr, 255, LAYER_MODE_NORMAL,
                         kAffectAll, COMBINE_ALPHA_OPAQUE);
    pixel_region_combine(&src1, &colourRegion, &src1, nullptr, nullptr, 255, LAYER_MODE_NORMAL,
                         kAffectAll, 4);
    pixel_region_combine(&src1, &colourRegion, &src1, nullptr, nullptr, 255, 26, kAffectAll,
                         COMBINE_OPAQUE_OPAQUE);
    EXPECT_EQ(buffer_pixel(backdrop.get(), 1, 1), (std::vector<int>{1, 2, 3, 255}));
}

TEST(RegionCombine, WindowsPartlyOutsideTheirSourcesAreClipped)
{
    // A 4 x 4 layer placed at (-2, -1) of a 3 x 3 backdrop: only the overlap is composited,
    // and backdrop (0, 0) receives layer pixel (2, 1).
    TempBufferPtr backdrop = make_filled_buffer(3, 3, 1, false, {0});
    std::vector<BYTE> layerBytes(16);
    for (int i = 0; i < 16; ++i)
        layerBytes[i] = static_cast<BYTE>(i + 1);
    PixelRegion src1, src2;
    pixel_region_attach_temp_buffer(&src1, backdrop.get(), 0, 0, 4, 4);
    pixel_region_set_rect(&src1, -2, -1, 4, 4);
    pixel_region_attach_data(&src2, layerBytes.data(), 0, 0, 4, 4, 1, false, 4, 4);
    pixel_region_combine(&src1, &src2, &src1, nullptr, nullptr, 255, LAYER_MODE_NORMAL, kAffectAll,
                         COMBINE_OPAQUE_OPAQUE);
    const std::vector<BYTE> expected = {7, 8, 0, 11, 12, 0, 15, 16, 0};
    EXPECT_EQ(std::vector<BYTE>(backdrop->data, backdrop->data + 9), expected);
}

TEST(RegionCombine, ImageWindowsMatchPixelByPixelComposites)
{
    // A masked overlay composite of a window of one image onto another, compared with the same
    // composite done one pixel at a time: rows must be walked bottom-up in the images.
    std::mt19937 random(7);
    auto fill = [&](CDibImage& image, int w, int h) {
        ASSERT_TRUE(image.CreateDIB(w, h, 24));
        ASSERT_NE(image.CreateAlpha(255), nullptr);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                image.SetPixel(x, y, random() & 0xFFFFFF);
                image.SetAlpha(x, y, static_cast<BYTE>(random()));
            }
    };
    CDibImage backdrop, layer, expected;
    fill(backdrop, 9, 7);
    fill(layer, 6, 5);
    expected = backdrop;
    std::vector<BYTE> maskBytes(6 * 5);
    for (BYTE& b : maskBytes)
        b = static_cast<BYTE>(random());
    const int affect[] = {1, 0, 1, 1};

    auto combine = [&](CDibImage& target, int x, int y, int w, int h) {
        PixelRegion src1, src2, mask;
        pixel_region_attach_image(&src1, &target, 2 + x, 1 + y, w, h, true);
        pixel_region_attach_image(&src2, &layer, 1 + x, 0 + y, w, h, false);
        pixel_region_attach_data(&mask, maskBytes.data(), x, y, w, h, 1, false, 6, 5);
        pixel_region_combine(&src1, &src2, &src1, &mask, nullptr, 180, LAYER_MODE_OVERLAY, affect,
                             COMBINE_ALPHA_ALPHA);
    };
    combine(backdrop, 0, 0, 5, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            combine(expected, x, y, 1, 1);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            ASSERT_EQ(backdrop.GetPixelValue(x, y), expected.GetPixelValue(x, y)) << x << "," << y;
            ASSERT_EQ(backdrop.GetAlpha(x, y), expected.GetAlpha(x, y)) << x << "," << y;
        }
}

// In place through a mask, the blocks of clear mask bytes are left out of the combine; the
// result must be what the combine writes into another image holding the same backdrop, for
// every combine type, several modes (a component mode and dissolve among them), opacities and
// channel sets, over a backdrop opaque in places and not in others, in a window that does not
// start at the image's left.
TEST(RegionCombine, InPlaceThroughClearMaskStretchesMatchesACombineIntoACopy)
{
    constexpr int kW = 700, kH = 4, kLeft = 3;
    std::mt19937 random(23);
    auto fill = [&](CDibImage& image, bool opaqueStart) {
        ASSERT_TRUE(image.CreateDIB(kW + kLeft, kH, 24));
        ASSERT_NE(image.CreateAlpha(255), nullptr);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW + kLeft; ++x) {
                image.SetPixel(x, y, random() & 0xFFFFFF);
                image.SetAlpha(x, y, opaqueStart && x < 300 ? 255 : static_cast<BYTE>(random()));
            }
    };
    CDibImage backdrop, layer;
    fill(backdrop, true);
    fill(layer, false);
    // Clear stretches of every length round a block of 64, islands of one byte and soft runs.
    std::vector<BYTE> maskBytes(std::size_t(kW) * kH, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const int band = (x + 37 * y) % 230;
            BYTE& m = maskBytes[std::size_t(y) * kW + x];
            m = band < 60 ? static_cast<BYTE>(random()) : band == 150 ? 255 : band > 200 ? 0 : m;
            if (x < 70 && y == 1)
                m = 0;
        }
    const int all[] = {1, 1, 1, 1}, someKept[] = {1, 0, 1, 1};
    const int types[] = {COMBINE_OPAQUE_OPAQUE, COMBINE_OPAQUE_ALPHA, COMBINE_ALPHA_OPAQUE,
                         COMBINE_ALPHA_ALPHA};
    const int modes[] = {LAYER_MODE_NORMAL, LAYER_MODE_MULTIPLY, LAYER_MODE_SCREEN,
                         LAYER_MODE_HUE, LAYER_MODE_DISSOLVE};
    for (int type : types)
        for (int mode : modes)
            for (int opacity : {255, 140})
                for (const int* affect : {all, someKept}) {
                    SCOPED_TRACE(testing::Message() << type << " " << mode << " " << opacity
                                                    << " " << (affect == someKept));
                    CDibImage inPlace = backdrop, intoCopy = backdrop;
                    PixelRegion a, b, src2, mask;
                    pixel_region_attach_image(&a, &inPlace, kLeft, 0, kW, kH, true);
                    pixel_region_attach_image(&b, &intoCopy, kLeft, 0, kW, kH, true);
                    PixelRegion original;
                    pixel_region_attach_image(&original, &backdrop, kLeft, 0, kW, kH, false);
                    pixel_region_attach_image(&src2, &layer, 0, 0, kW, kH, false);
                    pixel_region_attach_data(&mask, maskBytes.data(), 0, 0, kW, kH, 1, false, kW,
                                             kH);
                    pixel_region_combine(&a, &src2, &a, &mask, nullptr, opacity, mode, affect,
                                         type);
                    pixel_region_combine(&original, &src2, &b, &mask, nullptr, opacity, mode,
                                         affect, type);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW + kLeft; ++x) {
                            ASSERT_EQ(inPlace.GetPixelValue(x, y), intoCopy.GetPixelValue(x, y))
                                << x << "," << y;
                            ASSERT_EQ(inPlace.GetAlpha(x, y), intoCopy.GetAlpha(x, y))
                                << x << "," << y;
                        }
                }
}

TEST(RegionCompositeInitial, ChannelColourAndDissolvedRows)
{
    TempBufferPtr channel = make_filled_buffer(2, 2, 1, false, {77});
    TempBufferPtr out = make_filled_buffer(2, 2, 3, true, {0, 0, 0, 0});
    PixelRegion src = whole_region(channel.get()), dst = whole_region(out.get());
    pixel_region_composite_initial(&src, &dst, nullptr, nullptr, 255, LAYER_MODE_NORMAL, kAffectAll,
                                   INITIAL_CHANNEL_SELECTION);
    EXPECT_EQ(buffer_pixel(out.get(), 1, 1), (std::vector<int>{77, 77, 77, 255}));

    // Colour without alpha: unaffected bytes become 0, alpha = mul255(opacity, mask).
    TempBufferPtr colour = make_filled_buffer(2, 1, 3, false, {10, 20, 30});
    TempBufferPtr mask = make_filled_buffer(2, 1, 1, false, {128});
    PixelRegion colourSrc = whole_region(colour.get()), maskRegion = whole_region(mask.get());
    const int greenOff[] = {1, 0, 1, 1};
    pixel_region_composite_initial(&colourSrc, &dst, &maskRegion, nullptr, 200, LAYER_MODE_NORMAL,
                                   greenOff, INITIAL_COLOR);
    EXPECT_EQ(buffer_pixel(out.get(), 1, 0), (std::vector<int>{10, 0, 30, 100}));

    // Colour with alpha: alpha = mul255x3(opacity, alpha, mask) = mul255x3(200, 100, 128).
    TempBufferPtr withAlpha = make_filled_buffer(2, 1, 3, true, {10, 20, 30, 100});
    PixelRegion alphaSrc = whole_region(withAlpha.get());
    pixel_region_composite_initial(&alphaSrc, &dst, &maskRegion, nullptr, 200, LAYER_MODE_NORMAL,
                                   kAffectAll, INITIAL_COLOR_ALPHA);
    EXPECT_EQ(buffer_pixel(out.get(), 0, 0), (std::vector<int>{10, 20, 30, 39}));

    // Dissolved colour without alpha: each pixel is clear or at the opacity.
    TempBufferPtr wide = make_filled_buffer(64, 1, 3, false, {1, 1, 1});
    TempBufferPtr wideOut = make_filled_buffer(64, 1, 3, true, {0, 0, 0, 0});
    PixelRegion wideSrc = whole_region(wide.get()), wideDst = whole_region(wideOut.get());
    pixel_region_composite_initial(&wideSrc, &wideDst, nullptr, nullptr, 90, LAYER_MODE_DISSOLVE,
                                   kAffectAll, INITIAL_COLOR);
    int clear = 0;
    for (int x = 0; x < 64; ++x) {
        int a = wideOut->alpha[x];
        EXPECT_TRUE(a == 0 || a == 90);
        clear += a == 0;
    }
    EXPECT_GT(clear, 0);
    EXPECT_LT(clear, 64);
}

// A layer at full opacity without a mask is put down as it is: every alpha value keeps the
// product mul255(255, alpha), and a channel left out still reads 0.
TEST(RegionCompositeInitial, FullOpacityCopiesEveryAlphaValue)
{
    TempBufferPtr layer = make_filled_buffer(256, 1, 3, true, {0, 0, 0, 0});
    for (int x = 0; x < 256; ++x) {
        layer->data[3 * x] = static_cast<BYTE>(x);
        layer->data[3 * x + 1] = static_cast<BYTE>(255 - x);
        layer->data[3 * x + 2] = static_cast<BYTE>(x * 7);
        layer->alpha[x] = static_cast<BYTE>(x);
    }
    const int alphaOff[] = {1, 1, 1, 0};
    const int redOff[] = {1, 1, 0, 1};
    for (const int* affect : {kAffectAll, alphaOff, redOff}) {
        TempBufferPtr out = make_filled_buffer(256, 1, 3, true, {9, 9, 9, 9});
        PixelRegion src = whole_region(layer.get()), dst = whole_region(out.get());
        pixel_region_composite_initial(&src, &dst, nullptr, nullptr, 255, LAYER_MODE_NORMAL, affect,
                                       INITIAL_COLOR_ALPHA);
        for (int x = 0; x < 256; ++x) {
            SCOPED_TRACE(x);
            for (int b = 0; b < 3; ++b)
                ASSERT_EQ(out->data[3 * x + b], affect[b] ? layer->data[3 * x + b] : 0);
            ASSERT_EQ(out->alpha[x], affect[3] ? mul255(255, x) : 0);
        }
    }
}

TEST(RegionReplace, WeightsColourByAlpha)
{
    auto replace = [](std::initializer_list<BYTE> a, std::initializer_list<BYTE> b, BYTE mask,
                      int opacity, const int* affect) {
        TempBufferPtr src1 = make_filled_buffer(1, 1, 3, true, a);
        TempBufferPtr src2 = make_filled_buffer(1, 1, 3, true, b);
        TempBufferPtr m = make_filled_buffer(1, 1, 1, false, {mask});
        PixelRegion r1 = whole_region(src1.get()), r2 = whole_region(src2.get());
        PixelRegion rm = whole_region(m.get());
        pixel_region_replace(&r1, &r2, &r1, &rm, opacity, affect);
        return buffer_pixel(src1.get(), 0, 0);
    };
    // k = 200 * 255 / 65536; A = 200 + k * (150 - 200) = 161.1.
    EXPECT_EQ(replace({60, 130, 200, 200}, {240, 90, 20, 150}, 200, 255, kAffectAll),
              (std::vector<int>{190, 101, 70, 161}));
    const int someKept[] = {1, 0, 1, 0};
    EXPECT_EQ(replace({60, 130, 200, 40}, {240, 90, 20, 250}, 255, 128, someKept),
              (std::vector<int>{215, 130, 45, 40}));
    // Both transparent: colour moves by k without weighting.
    EXPECT_EQ(replace({60, 130, 200, 0}, {240, 90, 20, 0}, 255, 255, kAffectAll),
              (std::vector<int>{239, 90, 21, 0}));

    // Without a mask nothing is written.
    TempBufferPtr src1 = make_filled_buffer(1, 1, 3, true, {1, 1, 1, 1});
    PixelRegion r1 = whole_region(src1.get());
    pixel_region_replace(&r1, &r1, &r1, nullptr, 255, kAffectAll);
    EXPECT_EQ(buffer_pixel(src1.get(), 0, 0), (std::vector<int>{1, 1, 1, 1}));
}

// At full strength without a mask, normal and replace copy the layer's rows; the copy must
// equal the blend formula for every pair of bytes.
TEST(PixelRegionCombineFullStrength, CopiesEqualTheBlend)
{
    const int w = 256;
    std::vector<BYTE> backdrop(w * 3), layer(w * 3), dst(w * 3), dstAlpha(w, 7);
    std::vector<BYTE> backAlpha(w), layerAlpha(w);
    for (int i = 0; i < w * 3; ++i) {
        backdrop[i] = BYTE(i * 37);
        layer[i] = BYTE(255 - i * 11);
    }
    for (int x = 0; x < w; ++x) {
        backAlpha[x] = BYTE(x);
        layerAlpha[x] = BYTE(255 - x);
    }
    TempBuffer b{3, w, 1, 0, 0, backdrop.data(), backAlpha.data()};
    TempBuffer l{3, w, 1, 0, 0, layer.data(), layerAlpha.data()};
    TempBuffer d{3, w, 1, 0, 0, dst.data(), dstAlpha.data()};
    PixelRegion src1, src2, out;
    pixel_region_attach_temp_buffer(&src1, &b, 0, 0, w, 1);
    pixel_region_attach_temp_buffer(&src2, &l, 0, 0, w, 1);
    pixel_region_attach_temp_buffer(&out, &d, 0, 0, w, 1);
    for (int i = 0; i < w * 3; ++i)
        EXPECT_EQ(blend255(backdrop[i], layer[i], 255), layer[i]);

    pixel_region_combine(&src1, &src2, &out, nullptr, nullptr, 255, LAYER_MODE_NORMAL, kAffectAll,
                         COMBINE_OPAQUE_OPAQUE);
    EXPECT_EQ(dst, layer);

    std::fill(dst.begin(), dst.end(), 0);
    pixel_region_combine(&src1, &src2, &out, nullptr, nullptr, 90, LAYER_MODE_REPLACE, kAffectAll,
                         COMBINE_ALPHA_ALPHA);
    EXPECT_EQ(dst, layer); // without a mask replace ignores the opacity
    EXPECT_EQ(dstAlpha, layerAlpha);
}

// The two over combiners and the one onto an opaque backdrop on long rows of three colour
// bytes: every kind of pixel (either alpha 0, 255 or between, full and partial weights,
// aligned groups of clear mask bytes), in place and into another row, at full and partial
// opacity, with all colour bytes affected and with one left out. Pinned as one number per
// combiner.
TEST(LayerCombiners, OverRowsOfThreeColourBytes)
{
    constexpr int kWidth = 1001;
    std::mt19937 random(7);
    const auto bytes = [&](std::size_t count, auto pick) {
        std::vector<BYTE> v(count);
        for (BYTE& b : v)
            b = BYTE(pick(random() % 1000));
        return v;
    };
    const auto any = [](unsigned r) { return r % 256; };
    const auto alpha = [](unsigned r) { return r < 300 ? 255u : (r < 400 ? 0u : r % 256); };
    const auto mask = [](unsigned r) { return r < 500 ? 0u : (r < 700 ? 255u : r % 256); };
    const std::vector<BYTE> src1 = bytes(3 * kWidth, any), src2 = bytes(3 * kWidth, any);
    const std::vector<BYTE> alpha1 = bytes(kWidth, alpha), alpha2 = bytes(kWidth, alpha);
    // Runs of clear mask bytes long enough to hold aligned groups.
    std::vector<BYTE> masks = bytes(kWidth + 3, mask);
    for (int x : {100, 505})
        std::fill(masks.begin() + x, masks.begin() + x + 60, BYTE(0));
    const int allAffected[] = {1, 1, 1, 1}, greenKept[] = {1, 0, 1, 0};
    struct Case {
        int combiner;
        std::uint64_t digest;
    };
    const Case cases[] = {{COMBINER_SRC1_ALPHA, 858635032044672359u},
                          {COMBINER_BOTH_ALPHA, 919328974246249776u},
                          {COMBINER_SRC2_ALPHA, 13222037870385994306u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combiner);
        const CombinerFn combine = layer_combiner(c.combiner);
        ASSERT_NE(combine, nullptr);
        RowDigest digest;
        for (const int* affect : {allAffected, greenKept})
            for (int opacity : {255, 140, 0})
                for (int maskOffset : {-1, 0, 1, 2, 3})
                    for (bool inPlace : {true, false}) {
                        std::vector<BYTE> dst = inPlace ? src1 : bytes(3 * kWidth, any);
                        std::vector<BYTE> dstAlpha = inPlace ? alpha1 : bytes(kWidth, any);
                        const CombineSettings settings{3, opacity, affect, c.combiner == 11,
                                                       nullptr};
                        const BYTE* mask = maskOffset < 0 ? nullptr : masks.data() + maskOffset;
                        combine_into_digest(digest, combine, settings,
                                            {src1, alpha1, src2, alpha2, mask, kWidth}, inPlace,
                                            std::move(dst), std::move(dstAlpha));
                    }
        EXPECT_EQ(digest.hash, c.digest);
    }
}

// The over combiners on rows whose chunks have one backdrop alpha and one weight (a layer of
// even strength over a photo, a uniform mask) beside chunks that do not: in place and into
// another row, at full, partial and no opacity. Pinned as one number per combiner.
TEST(LayerCombiners, OverRowsOfEvenAlphaAndWeight)
{
    constexpr int kWidth = 2300;
    std::mt19937 random(5);
    std::vector<BYTE> src1(3 * kWidth), src2(3 * kWidth), alpha1(kWidth), alpha2(kWidth),
        mask(kWidth);
    for (BYTE& b : src1)
        b = BYTE(random());
    for (BYTE& b : src2)
        b = BYTE(random());
    // Stretches of 600: opaque over opaque, half over clear, opaque over half, then anything.
    for (int x = 0; x < kWidth; ++x) {
        const int stretch = x / 600;
        alpha1[x] = BYTE(stretch == 0 || stretch == 2 ? 255 : stretch == 1 ? 0 : random());
        alpha2[x] = BYTE(stretch == 0 ? 255 : stretch == 1 || stretch == 2 ? 128 : random());
        mask[x] = BYTE(stretch == 3 ? random() : 200);
    }
    const int affect[] = {1, 1, 1, 1};
    struct Case {
        int combiner;
        std::uint64_t digest;
    };
    const Case cases[] = {{COMBINER_SRC1_ALPHA, 11112655600525179447u},
                          {COMBINER_BOTH_ALPHA, 2920039233115399963u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.combiner);
        RowDigest digest;
        for (int opacity : {255, 229, 0})
            for (bool masked : {false, true})
                for (bool inPlace : {true, false}) {
                    const CombineSettings settings{3, opacity, affect,
                                                   c.combiner == COMBINER_BOTH_ALPHA, nullptr};
                    combine_into_digest(
                        digest, layer_combiner(c.combiner), settings,
                        {src1, alpha1, src2, alpha2, masked ? mask.data() : nullptr, kWidth},
                        inPlace, inPlace ? src1 : std::vector<BYTE>(3 * kWidth, 7),
                        inPlace ? alpha1 : std::vector<BYTE>(kWidth, 9));
                }
        EXPECT_EQ(digest.hash, c.digest);
    }
}

// Onto an opaque backdrop, rows of three colour bytes all affected are blended a chunk at a
// time, a chunk of full weights copied and one of none in place left alone: every byte is
// still the backdrop's moved towards the result by the weight, in place and into another
// row, with and without a mask.
TEST(LayerCombiners, OpaqueBackdropRowsAreTheBlendByWeight)
{
    constexpr int kWidth = 2100;
    std::mt19937 random(11);
    std::vector<BYTE> src1(3 * kWidth), src2(3 * kWidth), alpha(kWidth), mask(kWidth);
    for (BYTE& b : src1)
        b = BYTE(random());
    for (BYTE& b : src2)
        b = BYTE(random());
    // Opaque under a full mask, then clear, then anything.
    for (int x = 0; x < kWidth; ++x) {
        const bool full = x < 700, clear = x >= 700 && x < 1400;
        alpha[x] = full ? 255 : (clear ? 0 : BYTE(random()));
        mask[x] = full ? 255 : (clear ? 0 : BYTE(random()));
    }
    const int affect[] = {1, 1, 1, 1};
    for (bool masked : {true, false})
        for (int opacity : {255, 77})
            for (bool inPlace : {true, false}) {
                SCOPED_TRACE(testing::Message() << masked << " " << opacity << " " << inPlace);
                std::vector<BYTE> dst = inPlace ? src1 : std::vector<BYTE>(3 * kWidth, 9);
                const CombineRow row{inPlace ? dst.data() : src1.data(),
                                     nullptr,
                                     src2.data(),
                                     alpha.data(),
                                     dst.data(),
                                     nullptr,
                                     masked ? mask.data() : nullptr,
                                     kWidth};
                const CombineSettings settings{3, opacity, affect, false, nullptr};
                layer_combiner(COMBINER_SRC2_ALPHA)(row, settings);
                for (int x = 0; x < kWidth; ++x) {
                    const int w = masked ? mul255x3(alpha[x], mask[x], opacity)
                                         : mul255(opacity, alpha[x]);
                    for (int i = 0; i < 3; ++i)
                        ASSERT_EQ(dst[3 * x + i], blend255(src1[3 * x + i], src2[3 * x + i], w))
                            << x;
                }
            }
}

// The opaque backdrop's combiner without a mask at partial opacity (the compositor's common
// layer over a photo): for one to four colour bytes, in place and into another row, and with
// the result being the destination itself, every byte is the backdrop's moved towards the
// result by the opacity.
TEST(LayerCombiners, OpaqueBackdropWithoutAMaskIsTheBlendByOpacity)
{
    constexpr int kWidth = 1037;
    std::mt19937 random(3);
    const int affect[] = {1, 1, 1, 1, 1};
    for (int bytes = 1; bytes <= 4; ++bytes)
        for (int opacity : {1, 77, 254})
            for (const char* into : {"in place", "another row", "the result's own row"}) {
                SCOPED_TRACE(testing::Message() << bytes << " " << opacity << " " << into);
                const std::size_t n = std::size_t(bytes) * kWidth;
                std::vector<BYTE> src1(n), src2(n);
                for (BYTE& b : src1)
                    b = BYTE(random());
                for (BYTE& b : src2)
                    b = BYTE(random());
                const std::string where = into;
                std::vector<BYTE> dst = where == "in place"      ? src1
                                        : where == "another row" ? std::vector<BYTE>(n, 9)
                                                                 : src2;
                const CombineRow row{where == "in place" ? dst.data() : src1.data(),
                                     nullptr,
                                     where == "the result's own row" ? dst.data() : src2.data(),
                                     nullptr,
                                     dst.data(),
                                     nullptr,
                                     nullptr,
                                     kWidth};
                const CombineSettings settings{bytes, opacity, affect, false, nullptr};
                layer_combiner(COMBINER_OPAQUE)(row, settings);
                for (std::size_t i = 0; i < n; ++i)
                    ASSERT_EQ(dst[i], blend255(src1[i], src2[i], opacity)) << i;
            }
}

// The opaque backdrop's combiner through a mask, a chunk at a time: for one to four colour
// bytes, full and clear runs of the mask longer and shorter than a chunk and soft values, in
// place and into another row, every affected byte is the backdrop's moved towards the result
// by the mask times the opacity, every other byte the backdrop's.
TEST(LayerCombiners, OpaqueBackdropThroughAMaskIsTheBlendByWeight)
{
    constexpr int kWidth = 2300;
    std::mt19937 random(5);
    std::vector<BYTE> mask(kWidth);
    for (int x = 0; x < kWidth; ++x)
        mask[x] = x < 1100 ? 255 : x < 1700 ? 0 : x < 1900 ? BYTE(random()) : (x / 7) % 2 * 255;
    for (int bytes = 1; bytes <= 4; ++bytes) {
        std::vector<BYTE> src1(std::size_t(bytes) * kWidth), src2(src1.size());
        for (BYTE& b : src1)
            b = BYTE(random());
        for (BYTE& b : src2)
            b = BYTE(random());
        const int allAffected[] = {1, 1, 1, 1, 1}, oneKept[] = {1, 0, 1, 1, 1};
        for (const int* affect : {allAffected, oneKept})
            for (int opacity : {255, 77})
                for (bool inPlace : {true, false}) {
                    SCOPED_TRACE(testing::Message() << bytes << " " << (affect == oneKept) << " "
                                                    << opacity << " " << inPlace);
                    std::vector<BYTE> dst = inPlace ? src1 : std::vector<BYTE>(src1.size(), 9);
                    const CombineRow row{inPlace ? dst.data() : src1.data(),
                                         nullptr,
                                         src2.data(),
                                         nullptr,
                                         dst.data(),
                                         nullptr,
                                         mask.data(),
                                         kWidth};
                    layer_combiner(COMBINER_OPAQUE)(
                        row, CombineSettings{bytes, opacity, affect, false, nullptr});
                    for (int x = 0; x < kWidth; ++x) {
                        const int w = mul255(mask[x], opacity);
                        for (int i = 0; i < bytes; ++i) {
                            const std::size_t at = std::size_t(x) * bytes + i;
                            ASSERT_EQ(dst[at],
                                      affect[i] ? blend255(src1[at], src2[at], w) : src1[at])
                                << x;
                        }
                    }
                }
    }
}

// An opaque layer at full strength without a mask takes every colour byte of the result, and
// the alpha the over rule gives, whatever the backdrop's alpha.
TEST(LayerCombiners, OpaqueLayerAtFullStrengthTakesTheResult)
{
    constexpr int kWidth = 1100;
    std::vector<BYTE> src1(3 * kWidth), src2(3 * kWidth), alpha1(kWidth), opaque(kWidth, 255);
    for (int i = 0; i < 3 * kWidth; ++i) {
        src1[i] = BYTE(i * 7);
        src2[i] = BYTE(i * 13 + 5);
    }
    for (int x = 0; x < kWidth; ++x)
        alpha1[x] = BYTE(x % 3 == 0 ? 0 : x);
    const int affect[] = {1, 1, 1, 1};
    for (int combiner : {COMBINER_SRC1_ALPHA, COMBINER_BOTH_ALPHA}) {
        SCOPED_TRACE(combiner);
        std::vector<BYTE> dst(3 * kWidth), dstAlpha(kWidth);
        const CombineRow row{src1.data(), alpha1.data(),   src2.data(), opaque.data(),
                             dst.data(),  dstAlpha.data(), nullptr,     kWidth};
        layer_combiner(combiner)(row, CombineSettings{3, 255, affect, false, nullptr});
        EXPECT_EQ(dst, src2);
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(dstAlpha[x], alpha1[x] > 0 ? alpha1[x] : 255) << x;
    }
}

// Over a backdrop opaque everywhere, in place, every colour byte is the over rule's float sum
// of backdrop and result by the ratio weight / 255, for every weight, backdrop byte and result
// byte, and the alpha stays 255.
TEST(LayerCombiners, OverAnOpaqueBackdropIsTheFloatSumForEveryByte)
{
    constexpr int kWidth = 256 * 256;
    // Pixel p pairs backdrop byte p / 256 with result byte p % 256, and the reverse.
    std::vector<BYTE> backdrop(3 * kWidth), result(3 * kWidth), opaque(kWidth, 255);
    for (int p = 0; p < kWidth; ++p) {
        const BYTE high = BYTE(p / 256), low = BYTE(p % 256);
        backdrop[3 * p] = high, result[3 * p] = low;
        backdrop[3 * p + 1] = low, result[3 * p + 1] = high;
        backdrop[3 * p + 2] = BYTE(255 - high), result[3 * p + 2] = BYTE(255 - low);
    }
    const int affect[] = {1, 1, 1, 1};
    for (int combiner : {COMBINER_SRC1_ALPHA, COMBINER_BOTH_ALPHA})
        for (int weight = 0; weight < 256; ++weight) {
            SCOPED_TRACE(testing::Message() << combiner << " weight " << weight);
            std::vector<BYTE> dst = backdrop, dstAlpha = opaque, mask(kWidth, BYTE(weight));
            const CombineRow row{dst.data(), dstAlpha.data(), result.data(), opaque.data(),
                                 dst.data(), dstAlpha.data(), mask.data(),   kWidth};
            layer_combiner(combiner)(row, CombineSettings{3, 255, affect, false, nullptr});
            const float ratio = static_cast<float>(weight) / 255.0f;
            for (int j = 0; j < 3 * kWidth; ++j) {
                const int sum = static_cast<int>(result[j] * static_cast<double>(ratio) +
                                                 backdrop[j] * static_cast<double>(1.0f - ratio) +
                                                 0.0001);
                ASSERT_EQ(dst[j], sum) << j;
            }
            ASSERT_EQ(dstAlpha, opaque);
        }
}
