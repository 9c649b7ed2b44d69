/*
 * Checks the geometric distortions against results worked out separately from an untouched copy,
 * since each operation changes its image in place. Bilinear sampling comes first because the later
 * expectations rest on it: sampling at whole coordinates averages a 2 x 2 block, so even an
 * unmoved pixel is smoothed. Twirl, wave and pinch are then checked at chosen points, and spread
 * by replaying its random draws.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"

using namespace ops_test;

namespace {

COLORREF gradient(int x, int y)
{
    // Red follows x and green follows y, so each position has its own colour. At the largest size
    // used, 100 x 50, they reach 198 and 196 and do not wrap.
    return RGB(2 * x, 4 * y, (x + y) % 256);
}

// The rounded mean of the 2 x 2 block starting at (x, y), channel by channel.
COLORREF block_mean(const CDibImage& image, int x, int y)
{
    // The block must lie wholly inside the image, as nothing here supplies a fill colour for
    // missing neighbours.
    int sums[3] = {};
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
            const COLORREF p = pixel(image, x + dx, y + dy);
            sums[0] += GetRValue(p);
            sums[1] += GetGValue(p);
            sums[2] += GetBValue(p);
        }
    return RGB(int(sums[0] / 4.0 + 0.5), int(sums[1] / 4.0 + 0.5), int(sums[2] / 4.0 + 0.5));
}

COLORREF colour_of(BgrTriple t)
{
    // BgrTriple lists blue first, so {9, 8, 7} becomes RGB(7, 8, 9).
    return RGB(t.r, t.g, t.b);
}

} // namespace

TEST(Distortions, SampleBilinearShiftsByHalfAPixelAndFillsOutside)
{
    auto image = make_rgb(4, 3, gradient);
    const BgrTriple fill{9, 8, 7};
    EXPECT_EQ(colour_of(image->SampleBilinear(1, 1, fill)), block_mean(*image, 1, 1));
    // The half-pixel shift puts -1.6 at -1.1, between columns -2 and -1, so no neighbour is
    // inside. Likewise row 2.5 becomes 3, just below a 3-row image.
    EXPECT_EQ(colour_of(image->SampleBilinear(-1.6, 0, fill)), RGB(7, 8, 9));
    EXPECT_EQ(colour_of(image->SampleBilinear(0, 2.5, fill)), RGB(7, 8, 9));
    EXPECT_EQ(colour_of(image->SampleBilinear(std::nan(""), 0, fill)), RGB(7, 8, 9));
    // The right column reaches past the edge: two of four neighbours are fill.
    const COLORREF p = colour_of(image->SampleBilinear(3, 0, fill));
    EXPECT_EQ(GetRValue(p), int((6 + 6 + 7 + 7) / 4.0 + 0.5));

    image->CreateAlpha(200);
    image->SetAlpha(1, 1, 100);
    // Three neighbours of 200 and one of 100 average to 175.
    EXPECT_EQ(image->SampleAlphaBilinear(1, 1, 255), 175);
    EXPECT_EQ(image->SampleAlphaBilinear(-5, 1, 17), 17);
}

TEST(Distortions, TwirlTurnsTheEllipseAndLeavesTheCorners)
{
    auto image = make_rgb(100, 50, gradient);
    // Twirl overwrites its image, so the expected values need a copy taken beforehand.
    const auto original = std::make_unique<CDibImage>(*image, TRUE);
    RecordingProgress progress;
    ASSERT_TRUE(image->Twirl(90, RGB(0, 0, 0), &progress));
    EXPECT_TRUE(followed_row_scheme(progress, 50));
    // R = 50 and sy = 2: the centre samples itself, the mean of its 2 x 2 block.
    EXPECT_EQ(pixel(*image, 50, 25), block_mean(*original, 50, 25));
    EXPECT_EQ(pixel(*image, 0, 0), pixel(*original, 0, 0));
    EXPECT_EQ(pixel(*image, 99, 49), pixel(*original, 99, 49));
    EXPECT_EQ(pixel(*image, 0, 25), pixel(*original, 0, 25)); // on the ellipse: untouched
    EXPECT_NE(pixel(*image, 60, 25), pixel(*original, 60, 25));

    auto zero = std::make_unique<CDibImage>(*original, TRUE);
    auto sixty = std::make_unique<CDibImage>(*original, TRUE);
    ASSERT_TRUE(zero->Twirl(0, RGB(0, 0, 0)));
    ASSERT_TRUE(sixty->Twirl(60, RGB(0, 0, 0)));
    // An amount of 0 is treated as 60, not as no twirl.
    EXPECT_EQ(bytes_of(*zero), bytes_of(*sixty));
}

TEST(Distortions, TwirlResamplesAlphaUnlessKept)
{
    auto image = make_rgb(10, 10, gradient);
    image->CreateAlpha(255);
    // Pixel (5, 6) lies in the 2 x 2 block that the centre (5, 5) averages, so its lower alpha
    // shows up there.
    image->SetAlpha(5, 6, 55);
    auto kept = std::make_unique<CDibImage>(*image, TRUE);
    ASSERT_TRUE(image->Twirl(60, RGB(0, 0, 0)));
    EXPECT_EQ(image->GetAlpha(5, 5), 205); // (3 x 255 + 55) / 4 + 0.5, truncated
    ASSERT_TRUE(kept->Twirl(60, RGB(0, 0, 0), nullptr, TRUE));
    EXPECT_EQ(kept->GetAlpha(5, 5), 255);
    EXPECT_EQ(kept->GetAlpha(5, 6), 55);
}

TEST(Distortions, WaveOfAmplitudeZeroStillAveragesEachBlock)
{
    auto image = make_rgb(5, 4, gradient);
    const auto original = std::make_unique<CDibImage>(*image, TRUE);
    ASSERT_TRUE(image->Wave(0, 150, RGB(200, 200, 200)));
    EXPECT_EQ(pixel(*image, 1, 1), block_mean(*original, 1, 1));
    // The right column takes fill for its two missing neighbours.
    const int expectedRed = int(
        (GetRValue(pixel(*original, 4, 1)) + GetRValue(pixel(*original, 4, 2)) + 2 * 200) / 4.0 +
        0.5);
    // Red is 8 in column 4, so this is (8 + 8 + 400) / 4 = 104.
    EXPECT_EQ(GetRValue(pixel(*image, 4, 1)), expectedRed);
}

TEST(Distortions, WaveShiftsColumnsDownAndFillsAbove)
{
    // Column 0 has sin 0: offset |A| = 25 exactly.
    auto image = make_rgb(3, 60, [](int, int y) { return grey(y); });
    // Row y averages source rows y - 25 and y - 24, so rows up to 23 see fill alone. The grey
    // depends on y only, which keeps the sideways averaging out of the result.
    ASSERT_TRUE(image->Wave(25, 150, RGB(0, 0, 255)));
    for (int y = 0; y < 24; ++y)
        EXPECT_EQ(pixel(*image, 0, y), RGB(0, 0, 255)) << y;
    // Row 24 samples half a row above the image: half fill, half row 0.
    EXPECT_EQ(pixel(*image, 0, 24), RGB(0, 0, 128));
    EXPECT_EQ(pixel(*image, 0, 25), grey(1)); // rows 0 and 1 averaged: 0.5 + 0.5

    auto mask = make_grey(3, 60, [](int, int) { return 40; });
    ASSERT_TRUE(mask->Wave(25, 150, RGB(1, 2, 3)));
    EXPECT_EQ(level(*mask, 0, 0), 3); // the fill's blue is the index
}

TEST(Distortions, PinchSamplesAlongTheRadius)
{
    auto image = make_rgb(40, 40, gradient);
    const auto original = std::make_unique<CDibImage>(*image, TRUE);
    auto pushed = std::make_unique<CDibImage>(*image, TRUE);
    const BgrTriple fill{};
    ASSERT_TRUE(image->Pinch(50, RGB(0, 0, 0)));
    // The pixel is 10 from the centre with radius 20, and 1.570796 is half of pi, so the sine is
    // that of 45 degrees. f is about 1.19 and the sample comes from x = 31.9, farther out than the
    // pixel itself.
    const double f = std::pow(std::sin(10 * 1.570796 / 20), -0.5);
    EXPECT_NEAR(f, 1.19, 0.01);
    EXPECT_EQ(pixel(*image, 30, 20), colour_of(original->SampleBilinear(20 + 10 * f, 20, fill)));
    EXPECT_EQ(pixel(*image, 0, 0), pixel(*original, 0, 0));

    ASSERT_TRUE(pushed->Pinch(-50, RGB(0, 0, 0))); // exponent -5
    // 0.7071 to the fifth power is about 0.177, so a negative amount samples nearer the centre, at
    // x = 21.8.
    const double g = std::pow(std::sin(10 * 1.570796 / 20), 5.0);
    EXPECT_EQ(pixel(*pushed, 30, 20), colour_of(original->SampleBilinear(20 + 10 * g, 20, fill)));
}

TEST(Distortions, UnusableParametersFailUnchanged)
{
    auto image = make_rgb(5, 5, gradient);
    const auto before = bytes_of(*image);
    EXPECT_FALSE(image->Wave(10, 0, RGB(0, 0, 0)));
    EXPECT_FALSE(image->Spread(UINT_MAX));
    auto narrow = make_rgb(2, 5, gradient);
    EXPECT_FALSE(narrow->Spread(3));
    CDibImage empty;
    EXPECT_FALSE(empty.Twirl(60, 0));
    EXPECT_FALSE(empty.Pinch(50, 0));
    EXPECT_FALSE(empty.Wave(10, 10, 0));
    EXPECT_EQ(bytes_of(*image), before);
}

TEST(Distortions, SpreadOfZeroLeavesTheImage)
{
    auto image = make_rgb(6, 5, gradient);
    const auto before = bytes_of(*image);
    ASSERT_TRUE(image->Spread(0));
    EXPECT_EQ(bytes_of(*image), before);
}

TEST(Distortions, SpreadMovesPixelsByTheRandomSequenceSeededWithTheTime)
{
    auto image = make_rgb(7, 6, gradient);
    const auto original = std::make_unique<CDibImage>(*image, TRUE);
    std::time_t seed = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        // Every attempt starts from the original, because a spread applied to an already spread
        // image could not be predicted.
        image = std::make_unique<CDibImage>(*original, TRUE);
        seed = std::time(nullptr);
        ASSERT_TRUE(image->Spread(4));
        if (std::time(nullptr) == seed)
            break; // the seed is known when no second boundary passed
    }
    unsigned state = static_cast<unsigned>(seed);
    const auto draw = [&state] {
        // Replays the generator: the unsigned state wraps at 32 bits, and each draw yields 15
        // bits, 0 to 32767.
        state = state * 214013u + 2531011u;
        return int((state >> 16) & 0x7FFF);
    };
    int moved = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 7; ++x) {
            // The order of draws is part of the expectation: dx, dy, then t, for each pixel row by
            // row. All three are used up even if the source falls outside, or later pixels would
            // be out of step. For an amount of 4 the offsets run from -2 to 2 and t from -3 to 2.
            const int dx = draw() % 5 - 2;
            const int dy = draw() % 5 - 2;
            const int t = draw() % 6 - 3;
            // floor rounds negative shifts away from zero: sin(1) * -1 is -0.84 and moves by -1,
            // where a plain cast would give 0.
            const int sx = int(std::floor(std::sin(t) * dx)) + x;
            const int sy = int(std::floor(std::cos(t) * dy)) + y;
            const bool inside = sx >= 0 && sx < 7 && sy >= 0 && sy < 6;
            EXPECT_EQ(pixel(*image, x, y), inside ? pixel(*original, sx, sy) : gradient(x, y))
                << x << "," << y;
            moved += inside && (sx != x || sy != y);
        }
    // Guards against a pass in which no pixel was due to move.
    EXPECT_GT(moved, 0);
}
