/*
 * Tests tone curves, thresholds, histogram stretches, contrast and channel mixing on tiny images
 * with known levels. Most curves run from one table, in which each case becomes a one-row image
 * with a pixel per input level. Further cases check what the rows cannot show: channel flags,
 * separate thresholds, alpha, selection bounds, progress calls, and the refusal of 8-bit images by
 * operations that need 24 bits.
 */
#include "image/ops/channel_ops.h"

#include <gtest/gtest.h>

#include <functional>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

using Operation = std::function<BOOL(CDibImage&)>;

// One operation on a 1-row grey image of the given levels, and the levels it must give.
struct CurveCase {
    const char* name;
    Operation run;
    std::vector<int> in;
    std::vector<int> out;
};

TEST(ChannelOps, CurvesOnGreyLevels)
{
    // The colour flags only; the table's lambdas capture this by reference and run while it is in
    // scope.
    const unsigned rgb = kChannelRed | kChannelGreen | kChannelBlue;
    // Black at 127.5 stretches the upper half by 2: 128 gives 1, 191 gives 127 and 192 gives 129.
    // Gamma 2 is a square root on the 0..1 scale, so 64 gives 127.75 and then 128. A 50 %
    // threshold is 127.5, between 127 and 128. StretchHistogram rounds, so 60 in 20..100 is 127.5
    // and gives 128, while AutoStretchChannels truncates, so 120 in 20..220 is also 127.5 but
    // gives 127.
    const CurveCase cases[] = {
        {"Level black 127.5",
         [&](CDibImage& i) { return i.Level(nullptr, rgb, 127.5, 255, 1); },
         {127, 128, 191, 192, 255, 0},
         {0, 1, 127, 129, 255, 0}},
        {"Level gamma 2 lifts the middle",
         [&](CDibImage& i) { return i.Level(nullptr, rgb, 0, 255, 2); },
         {0, 64, 255},
         {0, 128, 255}},
        {"ApplyGamma 0 gives black",
         [](CDibImage& i) { return i.ApplyGamma(0); },
         {0, 1, 128, 255},
         {0, 0, 0, 0}},
        {"ApplyGamma 1 changes nothing",
         [](CDibImage& i) { return i.ApplyGamma(1); },
         {0, 1, 128, 255},
         {0, 1, 128, 255}},
        {"ApplyGamma 2",
         [](CDibImage& i) { return i.ApplyGamma(2); },
         {0, 64, 255},
         {0, 128, 255}},
        {"ThresholdToWhite 50",
         [&](CDibImage& i) { return i.ThresholdToWhite(nullptr, rgb, 50); },
         {127, 128, 0},
         {127, 255, 0}},
        {"ThresholdToBlack 50",
         [&](CDibImage& i) { return i.ThresholdToBlack(nullptr, rgb, 50); },
         {127, 128, 255},
         {127, 0, 0}},
        // whiteLimit is the pixel count less the pixels clipped at the white end.
        {"StretchHistogram with blackCount 0 starts at the lowest level",
         [&](CDibImage& i) { return i.StretchHistogram(nullptr, rgb, 0, 3); },
         {20, 60, 100},
         {0, 128, 255}},
        {"StretchHistogram clipping one pixel at each end",
         [&](CDibImage& i) { return i.StretchHistogram(nullptr, rgb, 1, 4); },
         {10, 20, 60, 100, 200},
         {0, 0, 128, 255, 255}},
        {"StretchHistogram leaves a one-level channel",
         [&](CDibImage& i) { return i.StretchHistogram(nullptr, rgb, 0, 2); },
         {90, 90},
         {90, 90}},
        {"StretchHistogram with whiteLimit 0 clips everything to white",
         [&](CDibImage& i) { return i.StretchHistogram(nullptr, rgb, 0, 0); },
         {20, 60, 100},
         {255, 255, 255}},
        {"AutoStretchChannels over 20..220",
         [](CDibImage& i) { return i.AutoStretchChannels(nullptr, nullptr); },
         {20, 120, 220},
         {0, 127, 255}},
        {"SigmoidalContrast steepens round the midpoint",
         [&](CDibImage& i) { return i.SigmoidalContrast(nullptr, rgb, TRUE, 5, 127.5); },
         {0, 255, 64, 191},
         {0, 255, 44, 211}},
        {"SigmoidalContrast inverse undoes sharpening",
         [&](CDibImage& i) { return i.SigmoidalContrast(nullptr, rgb, FALSE, 5, 127.5); },
         {0, 255, 44, 211},
         {0, 255, 64, 191}},
    };
    for (const CurveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = c.in;
        // One pixel per level also fixes the histogram: the stretch limits count pixels, so their
        // meaning depends on how many levels a case lists.
        auto image = make_rgb(int(in.size()), 1, [&](int x, int) { return grey(in[x]); });
        ASSERT_TRUE(c.run(*image));
        for (std::size_t x = 0; x < in.size(); ++x)
            EXPECT_EQ(pixel(*image, int(x), 0), grey(c.out[x])) << "level " << in[x];
    }
}

TEST(ChannelOps, FlagsChooseTheChannels)
{
    auto image = make_flat_rgb(2, 1, RGB(200, 200, 200));
    image->CreateAlpha(200);
    // Alpha is thresholded like a colour: 200 lies above 127.5 and drops to 0. Red and blue are
    // not flagged and stay.
    ASSERT_TRUE(image->ThresholdToBlack(nullptr, kChannelGreen | kChannelAlpha, 50));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(200, 0, 200));
    EXPECT_EQ(image->GetAlpha(1, 0), 0);

    // Separate thresholds per channel; 0 stands for the red one.
    auto split = make_flat_rgb(1, 1, RGB(100, 100, 100));
    // Green's 30 % is 76.5, so its 100 turns white; red and blue are both held to 127.5 and stay.
    ASSERT_TRUE(split->ThresholdToWhite(nullptr, kChannelAll, 50, 30, 0));
    EXPECT_EQ(pixel(*split, 0, 0), RGB(100, 255, 100));

    // The grey flag is byte 0: the blue byte, or the one byte of an 8-bit image.
    auto mask = make_grey(2, 1, [](int x, int) { return x ? 200 : 100; });
    ASSERT_TRUE(mask->ThresholdToWhite(nullptr, kChannelGrey, 50));
    EXPECT_EQ(level(*mask, 0, 0), 100);
    EXPECT_EQ(level(*mask, 1, 0), 255);
}

TEST(ChannelOps, ProgressFollowsTheRowScheme)
{
    auto image = make_flat_rgb(3, 4, grey(10));
    RecordingProgress progress;
    // Black 0, white 255 and gamma 1 leave the levels as they are; only the progress calls for the
    // four rows matter here.
    ASSERT_TRUE(image->Level(&progress, kChannelAll, 0, 255, 1));
    EXPECT_TRUE(followed_row_scheme(progress, 4));
}

TEST(ChannelOps, EnhanceContrastMovesBrightnessAlongTheSCurve)
{
    // Brightness 0.25 (level 64 of 255 is 0.251) moves to about 0.198 or 0.302; 0.5 stays.
    struct Row {
        BOOL increase;
        int in, out;
    };
    // About 0.2 * 255 gives 51 when contrast rises, and 0.302 * 255 gives 77 when it falls. Both
    // ends of the range are fixed points.
    const Row rows[] = {{TRUE, 64, 51}, {FALSE, 64, 77}, {TRUE, 0, 0}, {TRUE, 255, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.increase << " " << row.in);
        auto image = make_flat_rgb(1, 1, grey(row.in));
        ASSERT_TRUE(image->EnhanceContrast(row.increase));
        EXPECT_EQ(pixel(*image, 0, 0), grey(row.out));
    }
    double h, s, b;
    // The largest byte is 200 and the spread 150, so saturation is 150 / 200 = 0.75. Red is the
    // largest, which makes hue (100 - 50) / 150 / 6 = 1/18 of a full turn.
    rgb_to_hsb(200, 100, 50, &h, &s, &b);
    EXPECT_NEAR(h, 1.0 / 18, 1e-12);
    EXPECT_NEAR(s, 0.75, 1e-12);
    // Hue and saturation stay; red keeps the brightness the curve gives.
    auto colour = make_flat_rgb(1, 1, RGB(128, 64, 32));
    ASSERT_TRUE(colour->EnhanceContrast(TRUE));
    BYTE r, g, bl;
    rgb_to_hsb(128, 64, 32, &h, &s, &b);
    hsb_to_rgb(h, s, b, &r, &g, &bl);
    EXPECT_EQ(RGB(r, g, bl), RGB(128, 64, 32));
    // Red is the brightest channel at 128 / 255, about 0.502. That is so close to the curve's
    // fixed middle that it rounds back to 128.
    EXPECT_EQ(GetRValue(pixel(*colour, 0, 0)), 128);
}

TEST(ChannelOps, MixerTakesEachRowOfGainsFromTheOldValues)
{
    auto image = make_flat_rgb(2, 1, RGB(100, 50, 20));
    image->CreateAlpha(9);
    RecordingProgress progress;
    // Red and blue swapped; green doubled plus half the red, clamped.
    ASSERT_TRUE(image->MixChannels(nullptr, &progress, 0, 0, 1, 0.5, 2, 0, 1, 0, 0));
    // Each group of three gains makes one output channel: green is 0.5 * 100 + 2 * 50 = 150. Blue
    // must read the old red, 100, not the 20 just written there.
    EXPECT_EQ(pixel(*image, 1, 0), RGB(20, 150, 100));
    ASSERT_TRUE(image->MixChannels(nullptr, nullptr, 0, 0, 0, 0, 2, 0, -1, 0, 0));
    // The second mix starts from (20, 150, 100): green's 300 clamps to 255, and blue's -20 clamps
    // to 0.
    EXPECT_EQ(pixel(*image, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(image->GetAlpha(0, 0), 9);
    // Only the first mix was given the progress object, so this is the record of one call.
    EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, 2}}));
    EXPECT_EQ(progress.positions, (std::vector<int>{0, 0}));

    // Inside the selection bounds only; bounds off the image leave nothing to mix.
    auto wide = make_flat_rgb(4, 1, RGB(100, 50, 20));
    CImageDoc doc;
    doc.SetCanvasSize(4, 1);
    doc.SetSelection(CChannel::NewSelection(4, 1, &doc));
    // The selection covers canvas column 2 alone, so column 1 must keep its colours.
    doc.GetSelection()->CombineRect(CHANNEL_OP_ADD, 2, 0, 1, 1);
    ASSERT_TRUE(wide->MixChannels(&doc, nullptr, 0, 0, 1, 0, 1, 0, 1, 0, 0));
    EXPECT_EQ(pixel(*wide, 1, 0), RGB(100, 50, 20));
    EXPECT_EQ(pixel(*wide, 2, 0), RGB(20, 50, 100));
    // The image now begins at canvas column 3, past the selected column, so the two no longer
    // overlap and the mix reports FALSE.
    wide->SetOffset(3, 0);
    EXPECT_FALSE(wide->MixChannels(&doc, nullptr, 0, 0, 1, 0, 1, 0, 1, 0, 0));
}

TEST(ChannelOps, AutoStretchChannelsStretchesEachChannelOnItsOwn)
{
    // Red spans 20..220 and blue only 100..102, yet both reach 0..255; blue's middle is 1 * 255 /
    // 2 = 127.5, cut to 127. Green has a single level, so there is no range to stretch, and it
    // stays at 7.
    auto image = make_rgb(3, 1, [](int x, int) { return RGB(20 + 100 * x, 7, 100 + x); });
    ASSERT_TRUE(image->AutoStretchChannels(nullptr, nullptr));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(0, 7, 0));
    EXPECT_EQ(pixel(*image, 1, 0), RGB(127, 7, 127));
    EXPECT_EQ(pixel(*image, 2, 0), RGB(255, 7, 255));
}

TEST(ChannelOps, AllTransparentImageGoesThroughBothStretchesUnchanged)
{
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        auto image = make_rgb(3, 2, [](int x, int y) { return RGB(x * 40, y * 90, 200); });
        // With every pixel transparent, both stretches must still succeed and leave the varied
        // colours alone.
        image->CreateAlpha(0);
        const auto before = bytes_of(*image);
        ASSERT_TRUE(which == 0 ? image->StretchContrast() :
                                 image->AutoStretchChannels(nullptr, nullptr));
        EXPECT_EQ(bytes_of(*image), before);
    }
}

TEST(ChannelOps, TwentyFourBitOperationsRefuseEightBitImages)
{
    // These need separate colour bytes, unlike the thresholds, which accept an 8-bit image through
    // the grey flag.
    const Operation operations[] = {
        [](CDibImage& i) { return i.ApplyGamma(2); },
        [](CDibImage& i) { return i.ApplyGammaRGB(2, 1, 1); },
        [](CDibImage& i) { return i.EnhanceContrast(TRUE); },
        [](CDibImage& i) { return i.MixChannels(nullptr, nullptr, 1, 0, 0, 0, 1, 0, 0, 0, 1); },
    };
    for (const Operation& run : operations) {
        // A fresh image for each operation keeps a write by one from affecting the check of the
        // next.
        auto mask = make_grey(3, 2, [](int x, int) { return x * 50; });
        const auto before = bytes_of(*mask);
        EXPECT_FALSE(run(*mask));
        EXPECT_EQ(bytes_of(*mask), before);
    }
}

} // namespace
