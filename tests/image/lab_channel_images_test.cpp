/*
 * Checks the conversion of 24-bit images to L*a*b* bytes and back, and the operations that take
 * means, single channels and alpha planes from an image, put a plane into one or blend two.
 * Converted pixels stay in the same image: lightness in the red byte, a* and b* in green and blue,
 * moved up by half the range. Conversion, greying and blending rewrite the image they are called
 * on, while the channel means, the read-only grey mean and the channel extraction do not. Image
 * depth decides much of the rest, since several calls refuse an 8-bit or a 24-bit image.
 */
#include "image/ops/lab_convert.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "image/DibImage.h"
#include "image/ops/channel_ops.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

int largest_difference(COLORREF a, COLORREF b)
{
    // The byte values are promoted to int before the subtraction, so a difference can be negative
    // until abs makes it positive.
    return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                     std::abs(GetBValue(a) - GetBValue(b))});
}

TEST(LabConversion, RoundTripStaysWithinTheQuantisation)
{
    // Greys and moderate colours come back within two levels (black too: its a* of 127.5 is
    // stored as 128, which turns into a trace of red); saturated colours may move further.
    struct Row {
        COLORREF colour;
        int tolerance;
    };
    const Row rows[] = {
        {RGB(0, 0, 0), 2},        {RGB(255, 255, 255), 1},  {RGB(128, 128, 128), 2},
        {RGB(30, 30, 30), 2},     {RGB(200, 120, 80), 2},   {RGB(90, 140, 200), 2},
        {RGB(255, 0, 0), 12},     {RGB(0, 0, 255), 12},     {RGB(10, 60, 5), 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.colour);
        auto image = make_flat_rgb(2, 2, row.colour);
        ASSERT_TRUE(image->ConvertRGBToLab());
        ASSERT_TRUE(image->ConvertLabToRGB());
        EXPECT_LE(largest_difference(pixel(*image, 1, 1), row.colour), row.tolerance)
            << std::hex << pixel(*image, 1, 1);
    }
}

TEST(LabConversion, LightnessGoesToTheRedByteAndGreysSitMidway)
{
    auto image = make_rgb(2, 1, [](int x, int) { return grey(x * 255); });
    ASSERT_TRUE(image->ConvertRGBToLab());
    const COLORREF black = pixel(*image, 0, 0);
    const COLORREF white = pixel(*image, 1, 0);
    EXPECT_EQ(GetRValue(black), 0);
    EXPECT_EQ(GetRValue(white), 255);
    for (COLORREF lab : {black, white}) {
        // A grey has a* and b* of 0, stored as 0.5 x 255 = 127.5. No byte holds that, so the
        // tolerance of 1 takes either 127 or 128.
        EXPECT_NEAR(GetGValue(lab), 127.5, 1);
        EXPECT_NEAR(GetBValue(lab), 127.5, 1);
    }
    // Red has a large positive a*.
    double L, a, b;
    rgb_to_lab(255, 0, 0, &L, &a, &b);
    // The function returns scaled values: L* of 53.24 as a fraction of 100, and a* of 80.09 as
    // 80.09 / 255 + 0.5, about 0.814.
    EXPECT_NEAR(L, 0.5324, 0.001);
    EXPECT_NEAR(a, 80.09 / 255 + 0.5, 0.002);
}

TEST(ChannelImages, GrayscaleMeanGreysEveryPixelAndAveragesThem)
{
    auto image = make_rgb(2, 1, [](int x, int) { return x ? RGB(255, 0, 0) : RGB(0, 255, 0); });
    double mean = 0;
    ASSERT_TRUE(image->GrayscaleMean(&mean));
    EXPECT_EQ(pixel(*image, 0, 0), grey(182)); // 0.715158 x 255 = 182.4
    EXPECT_EQ(pixel(*image, 1, 0), grey(54));  // 0.212656 x 255 = 54.2
    // The mean is taken over the rounded grey bytes, (182 + 54) / 2 = 118; the unrounded greys
    // would give about 118.3.
    EXPECT_DOUBLE_EQ(mean, 118.0);
    // The mean is optional: a null pointer still counts as success.
    EXPECT_TRUE(image->GrayscaleMean(nullptr));

    double r, g, b;
    auto means = make_rgb(2, 2, [](int x, int y) { return RGB(10 * x, 100, 50 + y); });
    ASSERT_TRUE(means->GetChannelMeans(&r, &g, &b));
    EXPECT_DOUBLE_EQ(r, 5.0);
    EXPECT_DOUBLE_EQ(g, 100.0);
    EXPECT_DOUBLE_EQ(b, 50.5);
}

// The read-only mean is the one GrayscaleMean finds on a copy, and the image keeps its colours.
TEST(ChannelImages, GreyMeanWithoutGreyingMatchesGrayscaleMean)
{
    const auto colour = [](int x, int y) {
        return RGB((x * 41) % 256, (y * 23 + x) % 256, (x * y) % 256);
    };
    auto image = make_rgb(37, 11, colour);
    auto copy = make_rgb(37, 11, colour);
    // The mean starts at -1, which no average of bytes can be, so a call that succeeds without
    // writing its result is noticed.
    double expected = 0, mean = -1;
    ASSERT_TRUE(copy->GrayscaleMean(&expected));
    ASSERT_TRUE(grayscale_mean_of(*image, &mean));
    EXPECT_EQ(mean, expected);
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 37; ++x)
            ASSERT_EQ(pixel(*image, x, y), colour(x, y));
    // An 8-bit image is refused, even though its pixels are already single levels.
    auto palette = make_grey(2, 2, [](int, int) { return 1; });
    EXPECT_FALSE(grayscale_mean_of(*palette, &mean));
}

TEST(ChannelImages, MeansStayRightWhenTheSumsPassThirtyTwoBits)
{
    // 5000 x 4000 white: sums of 5.1e9 would wrap in 32 bits.
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(5000, 4000, 24));
    ASSERT_TRUE(image.FillRGB(255, 255, 255));
    double r = 0, g = 0, b = 0;
    // 5000 x 4000 x 255 is 5100000000. Wrapped at 2^32 it would be 805032704 and the mean would
    // come out near 40.
    ASSERT_TRUE(image.GetChannelMeans(&r, &g, &b));
    EXPECT_DOUBLE_EQ(r, 255.0);
    EXPECT_DOUBLE_EQ(b, 255.0);
    double mean = 0;
    // Greying leaves white as it is, so the read-only mean after it still has an all-white image
    // to work on.
    ASSERT_TRUE(image.GrayscaleMean(&mean));
    EXPECT_DOUBLE_EQ(mean, 255.0);
    ASSERT_TRUE(grayscale_mean_of(image, &mean));
    EXPECT_DOUBLE_EQ(mean, 255.0);
}

TEST(ChannelImages, ExtractChannelTakesOneByteOfEachPixel)
{
    auto image = make_rgb(3, 2, [](int x, int y) { return RGB(x, 10 + y, 20 + x); });
    image->CreateAlpha(5);
    struct Row {
        int channel;
        int expectedAt21; // value at (2, 1)
    };
    // Selectors 1, 2 and 4 pick red, green and blue, which are 2, 11 and 22 at (2, 1). Selector 3
    // picks none of them and still returns an image, with 0 at that pixel.
    const Row rows[] = {{1, 2}, {2, 11}, {4, 22}, {3, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.channel);
        // The caller owns the returned image, so it is held in a unique_ptr.
        std::unique_ptr<CDibImage> channel(image->ExtractChannel(row.channel));
        ASSERT_TRUE(channel);
        EXPECT_EQ(channel->GetBitCount(), 8);
        // The source was given an alpha plane above; the extracted channel must not bring it
        // along.
        EXPECT_FALSE(channel->HasAlpha());
        EXPECT_EQ(level(*channel, 2, 1), row.expectedAt21);
    }
    auto mask = make_grey(2, 2, [](int, int) { return 1; });
    EXPECT_EQ(mask->ExtractChannel(1), nullptr);
}

TEST(ChannelImages, CopyToAlphaNeedsAGreySourceAndADeeperTarget)
{
    auto mask = make_grey(3, 2, [](int x, int y) { return 40 * x + y; });
    auto target = make_flat_rgb(3, 2, grey(1));
    auto otherMask = make_grey(3, 2, [](int, int) { return 0; });
    // The object is the source and the argument receives the plane. The three refusals are a
    // 24-bit source, an 8-bit target and a null target.
    EXPECT_FALSE(target->CopyToAlpha(mask.get()));
    EXPECT_FALSE(mask->CopyToAlpha(otherMask.get()));
    EXPECT_FALSE(mask->CopyToAlpha(nullptr));
    EXPECT_FALSE(otherMask->HasAlpha());

    ASSERT_TRUE(mask->CopyToAlpha(target.get()));
    ASSERT_TRUE(target->HasAlpha());
    // The grey level becomes the alpha of the same pixel: 40 x 2 + 1 = 81.
    EXPECT_EQ(target->GetAlpha(2, 1), 81);
    EXPECT_EQ(target->GetAlpha(0, 0), 0);

    // A larger grey image fills only the plane it is given.
    auto big = make_grey(5, 4, [](int, int) { return 7; });
    ASSERT_TRUE(big->CopyToAlpha(target.get()));
    EXPECT_EQ(target->GetAlpha(2, 1), 7);
}

TEST(ChannelImages, BlendWithAveragesAndCompositesOverBlack)
{
    struct Row {
        const char* name;
        int otherAlpha; // -1: no alpha plane
        int percent;
        COLORREF expected;
    };
    // At 50 percent the red is (100 + 51) / 2 = 75.5, rounded up to 76. A transparent other image
    // adds nothing, so only half of 100 is left.
    const Row rows[] = {
        {"opaque halves round half up", -1, 50, RGB(76, 150, 0)},
        {"other transparent: this at half strength", 0, 50, RGB(50, 50, 0)},
        {"all of the other", -1, 100, RGB(51, 200, 0)},
        {"none of the other", 255, 0, RGB(100, 100, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = make_flat_rgb(2, 1, RGB(100, 100, 0));
        image->CreateAlpha(255);
        auto other = make_flat_rgb(2, 1, RGB(51, 200, 0));
        // Without an alpha plane the other image counts as opaque, so at 100 percent its colour
        // replaces this one completely.
        if (row.otherAlpha >= 0)
            other->CreateAlpha(BYTE(row.otherAlpha));
        ASSERT_TRUE(image->BlendWith(other.get(), row.percent));
        EXPECT_EQ(pixel(*image, 1, 0), row.expected);
        // The result is already composited, so the plane created above must be gone.
        EXPECT_FALSE(image->HasAlpha());
    }
    auto image = make_flat_rgb(2, 1, grey(1));
    auto smaller = make_flat_rgb(1, 1, grey(1));
    EXPECT_FALSE(image->BlendWith(smaller.get(), 50));
}

} // namespace
