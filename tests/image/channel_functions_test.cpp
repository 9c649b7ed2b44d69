/*
 * Tests the per-channel operators, functions and noise of CDibImage, mostly on one-pixel or flat
 * images where a single level shows the whole result. Tables pair an operator or function type and
 * its parameters with the level it must give. The noise case seeds the shared random generator,
 * then replays the same draws by hand to check which channels consumed them.
 */
#include "image/ops/channel_functions.h"

#include <gtest/gtest.h>

#include <vector>

#include "image/DibImage.h"
#include "image/ops/noise_ops.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "platform/crt_random.h"

using namespace ops_test;

namespace {

// Applies one operator to a single grey pixel with every channel flag set and returns the red
// level.
int evaluated(int op, double value, int c)
{
    auto image = make_flat_rgb(1, 1, grey(c));
    EXPECT_TRUE(image->EvaluateChannels(nullptr, nullptr, 0xFF, op, value));
    return GetRValue(pixel(*image, 0, 0));
}

TEST(EvaluateChannels, Operators)
{
    struct Row {
        int op;
        double value;
        int c;
        int expected;
    };
    // Levels round to the nearest and clamp to 0..255: 128 squared on the 0..1 scale is 64.25,
    // giving 64; 77 / 2 = 38.5 gives 39; 250 + 10.4 gives 255. Dividing by 0 leaves the level
    // alone. Bit operators round their operand first, so 15.6 acts as 16. A count of -30 keeps its
    // low five bits, which are 2, and 100 >> 2 = 25. The modulus wraps at 256: 260 gives 4. A
    // level equal to the threshold falls on the black side, and operator 20 gives 0.
    const Row rows[] = {
        {kEvaluatePow, 2, 128, 64},
        {kEvaluateDivide, 0, 77, 77},
        {kEvaluateDivide, 2, 77, 39},
        {kEvaluateAdd, 10.4, 250, 255},
        {27, 10, 5, 15},
        {kEvaluateAnd, 15.6, 0xFF, 16},
        {kEvaluateLeftShift, 1, 100, 200},
        // Counts wrap at 32: a shift by 33 is a shift by 1.
        {kEvaluateLeftShift, 33, 100, 200},
        {kEvaluateRightShift, 34, 100, 25},
        {kEvaluateRightShift, -31, 100, 25}, // n = -30, a count of 2
        {kEvaluateSubtract, 30, 20, 0},
        {kEvaluateXor, 255, 15, 240},
        {kEvaluateThreshold, 100, 100, 0},
        {kEvaluateThresholdBlack, 100, 101, 101},
        {kEvaluateThresholdWhite, 100, 50, 50},
        {kEvaluateAddModulus, 10, 250, 4},
        {kEvaluateAbsolute, -300, 10, 255},
        {kEvaluateLog, 0, 100, 0},
        {kEvaluateCosine, 0, 100, 255},
        {20, 5, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "op " << row.op << " value " << row.value);
        EXPECT_EQ(evaluated(row.op, row.value, row.c), row.expected);
    }
}

TEST(EvaluateChannels, AlphaIsEvaluatedAsOpacityAndBlueIgnoresGrey)
{
    auto image = make_flat_rgb(1, 1, RGB(10, 10, 10));
    image->CreateAlpha(200);
    // Of the colours only red, flag 0x1, is changed; the other two flags leave green and blue at
    // 10.
    ASSERT_TRUE(image->EvaluateChannels(nullptr, nullptr, 0x1 | 0x20 | 0x8, kEvaluateAdd, 20));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(30, 10, 10));
    // The sum is made on 255 - alpha: 55 + 20 = 75, which is stored back as 255 - 75 = 180.
    EXPECT_EQ(image->GetAlpha(0, 0), 180);
}

TEST(ChannelFunctions, FunctionTypes)
{
    struct Row {
        const char* name;
        int type;
        std::vector<double> parameters;
        int v;
        int expected;
    };
    // Parameters work on levels scaled to 0..1. For arcsin at 191, 2 * (191/255 - 0.5) is about
    // 0.498; its arcsine over pi is 0.166, and adding 0.5 gives 0.666, or 170. Polynomial
    // coefficients start at the highest power: 2 * 191 - 127.5 = 254.5 rounds to 255. A sinusoid
    // at phase 0 gives the middle, 127.5, and so 128. An empty polynomial sums to 0, and an
    // unknown type also gives black.
    const Row rows[] = {
        {"arcsin", kChannelFunctionArcsin, {1, 0.5, 1, 0.5}, 191, 170},
        {"arcsin low end", kChannelFunctionArcsin, {1, 0.5, 1, 0.5}, 0, 0},
        {"arcsin high end", kChannelFunctionArcsin, {1, 0.5, 1, 0.5}, 255, 255},
        {"arcsin defaults", kChannelFunctionArcsin, {}, 191, 170},
        {"polynomial 2x - 0.5", kChannelFunctionPolynomial, {2, -0.5}, 191, 255},
        {"polynomial x squared", kChannelFunctionPolynomial, {1, 0, 0}, 128, 64},
        {"polynomial without parameters", kChannelFunctionPolynomial, {}, 200, 0},
        {"sinusoid defaults at 0", kChannelFunctionSinusoid, {}, 0, 128},
        {"sinusoid quarter phase", kChannelFunctionSinusoid, {1, 90}, 0, 255},
        {"arctan centre", kChannelFunctionArctan, {}, 128, 128},
        {"unknown type", 9, {1, 2}, 100, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = make_flat_rgb(1, 1, grey(row.v));
        // An empty list passes a count of 0, which is what selects a function's default
        // parameters.
        ASSERT_TRUE(image->ApplyFunction(nullptr, nullptr, 0xFF, row.type,
                                         int(row.parameters.size()), row.parameters.data()));
        EXPECT_EQ(pixel(*image, 0, 0), grey(row.expected));
    }
}

TEST(ChannelFunctions, RefuseImagesBelow24Bits)
{
    auto image = make_grey(3, 3, [](int, int) { return 100; });
    const auto before = bytes_of(*image);
    const double p[4] = {1, 0.5, 1, 0.5};
    // A refusal must come before any write, since the bytes are compared afterwards.
    EXPECT_FALSE(image->ApplyFunction(nullptr, nullptr, 0xFF, kChannelFunctionArcsin, 4, p));
    EXPECT_FALSE(image->EvaluateChannels(nullptr, nullptr, 0xFF, kEvaluateSet, 5));
    EXPECT_FALSE(image->AddNoiseChannels(nullptr, nullptr, 0xFF, kNoiseUniform, FALSE));
    EXPECT_EQ(bytes_of(*image), before);
}

TEST(AddNoiseChannels, GreyCopiesRedAndDrawsFollowTheChannels)
{
    auto image = make_flat_rgb(4, 3, grey(128));
    RecordingProgress progress;
    crt_srand(7);
    // Red alone is selected, and the final TRUE makes green and blue take red's noisy value
    // instead of drawing their own.
    ASSERT_TRUE(image->AddNoiseChannels(nullptr, &progress, 0x1, kNoiseGaussian, TRUE));
    EXPECT_TRUE(followed_row_scheme(progress, 3));
    for (int x = 0; x < 4; ++x) {
        const COLORREF p = pixel(*image, x, 1);
        EXPECT_EQ(GetGValue(p), GetRValue(p));
        EXPECT_EQ(GetBValue(p), GetRValue(p));
    }
    // Green alone: red and blue stay, and the draws are those of one channel per pixel.
    auto green = make_flat_rgb(2, 1, grey(128));
    crt_srand(7);
    ASSERT_TRUE(green->AddNoiseChannels(nullptr, nullptr, 0x2, kNoiseGaussian, FALSE));
    // The same seed restarts the same sequence. The loop then draws once per pixel from left to
    // right, so a draw spent on red or blue would shift the second pixel's value.
    crt_srand(7);
    for (int x = 0; x < 2; ++x)
        EXPECT_EQ(GetGValue(pixel(*green, x, 0)),
                  clamp_to_byte(float(noise_value_raw(128, kNoiseGaussian, 1.0f))));
    EXPECT_EQ(GetRValue(pixel(*green, 1, 0)), 128);
    EXPECT_EQ(GetBValue(pixel(*green, 1, 0)), 128);
}

} // namespace
