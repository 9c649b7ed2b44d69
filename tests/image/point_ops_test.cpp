/*
 * Checks operations that compute each pixel from its own value or position: greying, inverting,
 * solarizing, thresholding and drawing a bevelled frame. Small synthetic images are changed in
 * place and compared with values worked out by hand, with attention to rounding, thresholds and
 * what happens to alpha. Greying is done by several operations that differ in rounding or channel
 * weights, so their expected values are not interchangeable. Operations that cannot run report
 * failure, and the tests check that nothing was altered.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"

using namespace ops_test;

// Halves go up, so 127.5 gives 128 while 127.49 gives 127. Values beyond the range stop at 0 or
// 255, and NaN, which fails ordinary range comparisons, has to come out as 0.
TEST(OpFrame, ClampToByteRoundsToNearestWithinTheByteRange)
{
    struct Row {
        float in;
        int out;
    };
    const Row rows[] = {
        {254.5f, 255}, {0.4f, 0},      {-3.0f, 0},    {255.0f, 255},
        {1e9f, 255},   {127.49f, 127}, {127.5f, 128}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.in);
        EXPECT_EQ(clamp_to_byte(row.in), row.out);
    }
}

// The three weighted channels of a grey should add up to the grey itself, but in floating point
// the sum can fall just below it, and truncation then loses a whole level. The count and the
// listed levels pin this exactly, so a change of weights, precision or summing order shows up
// here.
TEST(PointOps, DesaturateTruncatesSoSixtySevenGreyLevelsLoseOne)
{
    auto image = make_rgb(256, 1, [](int x, int) { return grey(x); });
    ASSERT_TRUE(image->Desaturate());
    int lowered = 0;
    // Starts at 1 because level 0 has no lower level to fall to.
    for (int v = 1; v < 256; ++v) {
        const int out = level(*image, v, 0);
        EXPECT_TRUE(out == v || out == v - 1) << v;
        lowered += out == v - 1;
    }
    EXPECT_EQ(lowered, 67);
    const int known[] = {1, 2, 4, 5, 8, 10, 128, 253};
    for (int v : known)
        EXPECT_EQ(level(*image, v, 0), v - 1) << v;
    EXPECT_EQ(level(*image, 255, 0), 255);
}

TEST(PointOps, DesaturateWeightsTheChannelsAndKeepsAlpha)
{
    auto image = make_flat_rgb(3, 2, RGB(30, 20, 10)); // 9 + 11.8 + 1.1 = 21.9
    image->CreateAlpha(77);
    RecordingProgress progress;
    ASSERT_TRUE(image->Desaturate(&progress));
    EXPECT_EQ(pixel(*image, 2, 1), grey(21));
    EXPECT_EQ(image->GetAlpha(1, 1), 77);
    EXPECT_TRUE(followed_row_scheme(progress, 2));
}

// The same colour that Desaturate turns into 21 (from 21.9) becomes 22 here, and grey 1 stays 1
// where Desaturate gives 0. The copy is a new 8-bit image without the source's alpha, and the
// caller owns it.
TEST(PointOps, CreateGrayCopyRoundsWhereDesaturateTruncates)
{
    auto image = make_rgb(
        3, 1, [](int x, int) { return x == 0 ? grey(1) : (x == 1 ? RGB(30, 20, 10) : grey(128)); });
    image->CreateAlpha(10);
    std::unique_ptr<CDibImage> copy(image->CreateGrayCopy());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetBitCount(), 8);
    EXPECT_EQ(copy->GetWidth(), 3);
    EXPECT_FALSE(copy->HasAlpha());
    EXPECT_EQ(level(*copy, 0, 0), 1);
    EXPECT_EQ(level(*copy, 1, 0), 22);
    EXPECT_EQ(level(*copy, 2, 0), 128);
}

// With the second argument TRUE a pixel is inverted if its three channels are equal; (11, 10, 10)
// misses by one level and stays. On a single-channel image every pixel counts as grey, so the flag
// changes nothing: 100 becomes 155.
TEST(PointOps, InvertWithGreyOnlyLeavesColouredPixels)
{
    auto image = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(10) : RGB(11, 10, 10); });
    ASSERT_TRUE(image->Invert(nullptr, TRUE));
    EXPECT_EQ(pixel(*image, 0, 0), grey(245));
    EXPECT_EQ(pixel(*image, 1, 0), RGB(11, 10, 10));
    ASSERT_TRUE(image->Invert());
    EXPECT_EQ(pixel(*image, 1, 0), RGB(244, 245, 245));

    auto mask = make_grey(2, 1, [](int x, int) { return x * 100; });
    ASSERT_TRUE(mask->Invert(nullptr, TRUE));
    EXPECT_EQ(level(*mask, 0, 0), 255);
    EXPECT_EQ(level(*mask, 1, 0), 155);
}

// Every colour byte becomes 255 - v on rows of any length (the odd widths leave a vector's
// remainder and row padding); alpha stays, and a second inversion gives every stored byte
// back, padding included.
TEST(PointOps, InvertFlipsEveryColourByteAndNothingElse)
{
    for (int width : {1, 37, 100}) {
        SCOPED_TRACE(width);
        auto image = make_noise_rgb(width, 5, true);
        const auto before = bytes_of(*image);
        // A copy taken before the inversion, for comparing pixel by pixel; before holds the raw
        // bytes for the round trip.
        auto original = std::make_unique<CDibImage>(*image, TRUE);
        ASSERT_TRUE(image->Invert());
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < width; ++x) {
                const COLORREF was = pixel(*original, x, y);
                EXPECT_EQ(pixel(*image, x, y), RGB(255 - GetRValue(was), 255 - GetGValue(was),
                                                   255 - GetBValue(was)));
                EXPECT_EQ(image->GetAlpha(x, y), original->GetAlpha(x, y));
            }
        ASSERT_TRUE(image->Invert());
        EXPECT_EQ(bytes_of(*image), before);
    }
}

// 50 percent of 255 is 127.5, used as 128. The comparison is strict and made for each channel: 128
// stays, 129 becomes 126, and the constant blue of 255 becomes 0 in every pixel. A NaN percentage
// is refused.
TEST(PointOps, SolarizeInvertsValuesAboveThePercentThreshold)
{
    auto image = make_rgb(4, 1, [](int x, int) {
        const int values[] = {0, 128, 129, 255};
        return RGB(values[x], 0, 255);
    });
    ASSERT_TRUE(image->Solarize(50)); // threshold 128
    EXPECT_EQ(pixel(*image, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixel(*image, 1, 0), RGB(128, 0, 0));
    EXPECT_EQ(pixel(*image, 2, 0), RGB(126, 0, 0));
    EXPECT_EQ(pixel(*image, 3, 0), RGB(0, 0, 0));
    EXPECT_FALSE(image->Solarize(std::nan("")));
}

namespace {

// Channel values of a grey-100 pixel after each blend.
constexpr int kEdgeLight = (190 * 100 + 65 * 255) / 255;  // 139
// The weights of each blend add up to 255 (190 + 65 and 135 + 120), the second part being white
// for light and black for dark. Integer division truncates: 19000 / 255 = 74.5 gives 74.
constexpr int kEdgeDark = (190 * 100) / 255;              // 74
constexpr int kFaceLight = (135 * 100 + 120 * 255) / 255; // 172
constexpr int kFaceDark = (135 * 100) / 255;              // 52

} // namespace

// The side edges use the weaker edge blend and the top and bottom bands the stronger face blend.
// In the top band the corner width equals the row number, from 0 in row 0 to 5 in row 5; in the
// bottom band it shrinks again to 1 in the last row. That makes the slanted joint.
TEST(PointOps, BevelFrameBlendsBandsIntoMitredCorners)
{
    auto image = make_flat_rgb(100, 100, grey(100));
    RecordingProgress progress;
    ASSERT_TRUE(image->BevelFrame(6, 6, TRUE, &progress));
    EXPECT_TRUE(followed_row_scheme(progress, 100));
    for (int y = 0; y < 100; ++y) {
        int changed = 0;
        for (int x = 0; x < 100; ++x)
            changed += level(*image, x, y) != 100;
        // Rows inside the bands change over their full width, the others by 6 pixels on each side.
        EXPECT_EQ(changed, (y < 6 || y >= 94) ? 100 : 12) << y;
    }
    EXPECT_EQ(level(*image, 0, 0), kFaceLight);
    EXPECT_EQ(level(*image, 4, 5), kEdgeLight); // top band row 5: 5 edge pixels
    EXPECT_EQ(level(*image, 5, 5), kFaceLight);
    EXPECT_EQ(level(*image, 95, 5), kEdgeDark);
    EXPECT_EQ(level(*image, 5, 50), kEdgeLight); // middle rows: 6 pixels each side
    EXPECT_EQ(level(*image, 94, 50), kEdgeDark);
    EXPECT_EQ(level(*image, 0, 99), kEdgeLight); // bottom row: corner width 1
    EXPECT_EQ(level(*image, 1, 99), kFaceDark);
    EXPECT_EQ(level(*image, 99, 99), kEdgeDark);
}

// FALSE as the third argument exchanges the light and dark blends while the geometry stays: the
// left edge and top band turn dark, the right edge light.
TEST(PointOps, BevelFrameSunkenSwapsLightAndDark)
{
    auto image = make_flat_rgb(20, 20, grey(100));
    ASSERT_TRUE(image->BevelFrame(2, 2, FALSE, nullptr));
    EXPECT_EQ(level(*image, 0, 10), kEdgeDark);
    EXPECT_EQ(level(*image, 19, 10), kEdgeLight);
    EXPECT_EQ(level(*image, 10, 0), kFaceDark);
}

TEST(PointOps, BevelFramePassesNeverLeaveTheirRow)
{
    // Bands taller than the bevel is wide, and top rows whose corners pass the row's middle.
    auto image = make_flat_rgb(4, 10, grey(100));
    ASSERT_TRUE(image->BevelFrame(1, 4, TRUE, nullptr));
    // Row 3 has a corner width of 3 on both sides, more than its 4 pixels can hold. The left edge
    // keeps its three and the right edge gets the one that remains.
    const int row3[] = {kEdgeLight, kEdgeLight, kEdgeLight, kEdgeDark};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(level(*image, x, 3), row3[x]) << x;
    for (int x = 0; x < 4; ++x) // bottom row 9: corner width 1 - 3 counts as 0
        EXPECT_EQ(level(*image, x, 9), kFaceDark) << x;
}

// Two bands of 5 would fill the whole side of 10, which is already too much; the same limit holds
// in both directions, and negative sizes are refused. The byte comparison shows that the check
// comes before any pixel is written.
TEST(PointOps, BevelFrameRefusesBandsThatDoNotFit)
{
    auto image = make_flat_rgb(10, 10, grey(100));
    const auto before = bytes_of(*image);
    EXPECT_FALSE(image->BevelFrame(5, 1, TRUE, nullptr));
    EXPECT_FALSE(image->BevelFrame(1, 5, TRUE, nullptr));
    EXPECT_FALSE(image->BevelFrame(-1, 2, TRUE, nullptr));
    EXPECT_FALSE(image->BevelFrame(2, -1, TRUE, nullptr));
    EXPECT_EQ(bytes_of(*image), before);
}

// Luminance equal to the threshold counts as white: green is 0.587 x 255 = 149.685 and passes at
// exactly that threshold. White must pass at 255 as well. Single-channel images are refused.
TEST(PointOps, ThresholdLuminanceKeepsWhiteAtTheTop)
{
    auto image = make_rgb(3, 1, [](int x, int) {
        return x == 0 ? grey(255) : (x == 1 ? RGB(0, 0, 255) : RGB(0, 255, 0));
    });
    ASSERT_TRUE(image->ThresholdLuminance(255));
    EXPECT_EQ(pixel(*image, 0, 0), grey(255));
    EXPECT_EQ(pixel(*image, 1, 0), grey(0));
    EXPECT_EQ(pixel(*image, 2, 0), grey(0)); // green: 149.685, just below 255
    auto green = make_flat_rgb(1, 1, RGB(0, 255, 0));
    ASSERT_TRUE(green->ThresholdLuminance(149.685));
    EXPECT_EQ(pixel(*green, 0, 0), grey(255));
    auto mask = make_grey(1, 1, [](int, int) { return 200; });
    EXPECT_FALSE(mask->ThresholdLuminance(10));
}

// A pixel keeps its colour when it lies within all the tolerances around the reference; otherwise
// it becomes its grey value. The orange red differs from pure red by under 5 degrees of hue and
// stays. White is outside the range, but its grey is white again, so it looks unchanged.
TEST(PointOps, DesaturateOutsideColorRangeKeepsOnlyNearColours)
{
    // Red, a darker red, a slightly orange red, blue and white around a red reference.
    const COLORREF colours[] = {RGB(255, 0, 0), RGB(128, 0, 0), RGB(255, 20, 0), RGB(0, 0, 255),
                                RGB(255, 255, 255)};
    auto image = make_rgb(5, 1, [&](int x, int) { return colours[x]; });
    RecordingProgress progress;
    ASSERT_TRUE(image->DesaturateOutsideColorRange(&progress, RGB(255, 0, 0), 0.1, 0.1, 0.05));
    EXPECT_TRUE(followed_row_scheme(progress, 1));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixel(*image, 1, 0), grey(38)); // lightness 0.25 away: 0.30 x 128 = 38.4
    EXPECT_EQ(pixel(*image, 2, 0), RGB(255, 20, 0));
    EXPECT_EQ(pixel(*image, 3, 0), grey(28)); // 0.11 x 255 = 28.05
    EXPECT_EQ(pixel(*image, 4, 0), grey(255));
}

TEST(PointOps, ImagesWithoutPixelsFailUnchanged)
{
    CDibImage empty;
    EXPECT_FALSE(empty.Desaturate());
    EXPECT_EQ(empty.CreateGrayCopy(), nullptr);
    EXPECT_FALSE(empty.Invert());
    EXPECT_FALSE(empty.Solarize(50));
    EXPECT_FALSE(empty.BevelFrame(0, 0, TRUE));
    EXPECT_FALSE(empty.ThresholdLuminance(1));
    // The failed calls must not have created a bitmap as a side effect.
    EXPECT_EQ(empty.GetHandle(), nullptr);
}
