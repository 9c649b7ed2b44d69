// The uniform noise of whole rows against noise_value byte by byte, once per vector level:
// the same bytes, and the shared sequence left where the byte-by-byte noise leaves it.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/noise_ops.h"
#include "image/ops/uniform_noise_rows.h"
#include "ops_test_images.h"
#include "platform/crt_random.h"
#include "tests/vector_levels.h"

using namespace ops_test;

namespace {

class UniformNoiseRows : public VectorLevelTest {};

// Bytes of every kind, the ends of the range among them, where the noise clamps.
std::vector<BYTE> test_bytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> bytes(count);
    for (BYTE& b : bytes)
        b = random() % 5 == 0 ? BYTE(random() % 2 ? 0 : 255) : BYTE(random());
    return bytes;
}

// Grey, colour and four-byte pixels; row lengths below, at and across four bytes; the
// smallest and largest amounts.
TEST_P(UniformNoiseRows, GiveTheBytesAndDrawsOfNoiseValue)
{
    std::vector<int> draws;
    for (int channels : {1, 3, 4})
        for (int pixels : {1, 2, 3, 5, 7, 61})
            for (double amount : {0.01, 0.1, 1.0}) {
                const std::vector<BYTE> start =
                    test_bytes(std::size_t(pixels * channels), unsigned(pixels + channels));
                std::vector<BYTE> expected = start;
                crt_srand(77);
                for (BYTE* p = expected.data(); p < expected.data() + expected.size();
                     p += channels)
                    for (int i = channels - 1; i >= 0; --i)
                        p[i] = BYTE(noise_value(p[i], kNoiseUniform, amount));
                const int expectedNext = crt_rand();

                std::vector<BYTE> actual = start;
                crt_srand(77);
                const bool inVectors =
                    uniform_noise_row_in_vectors(actual.data(), pixels, channels, amount, draws);
                EXPECT_EQ(inVectors, GetParam() != VectorLevel::Portable);
                if (!inVectors)
                    continue;
                EXPECT_EQ(actual, expected) << channels << " x " << pixels << ", " << amount;
                EXPECT_EQ(crt_rand(), expectedNext) << channels << " x " << pixels;
            }
}

// A draw of exactly 0 counts as 1: a row whose eleventh draw is the first 0 of the sequence.
TEST_P(UniformNoiseRows, TakeADrawOfZeroAsOne)
{
    crt_srand(0);
    int zeroAt = 0;
    while (crt_rand() != 0)
        ++zeroAt;
    ASSERT_GE(zeroAt, 10);
    const auto skip_to_row = [&] {
        crt_srand(0);
        for (int i = 0; i < zeroAt - 10; ++i)
            crt_rand();
    };
    std::vector<BYTE> expected(3 * 8, 100), actual = expected;
    skip_to_row();
    for (BYTE* p = expected.data(); p < expected.data() + expected.size(); p += 3)
        for (int i = 2; i >= 0; --i)
            p[i] = BYTE(noise_value(p[i], kNoiseUniform, 0.5));
    skip_to_row();
    std::vector<int> draws;
    if (!uniform_noise_row_in_vectors(actual.data(), 8, 3, 0.5, draws))
        GTEST_SKIP() << "no vector form at this level";
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(actual[3 * 3 + 1], 164); // 100 + 127.5 * (1 - 0.5), rounded
}

// The image operation takes the row road and gives the bytes of the byte-by-byte noise.
TEST_P(UniformNoiseRows, AddNoiseGivesTheByteByByteImage)
{
    auto image = make_rgb(13, 3, [](int x, int y) { return RGB(20 * x, 255 - 7 * x, 90 * y); });
    crt_srand(5);
    std::vector<COLORREF> expected;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x) {
            const COLORREF c = pixel(*image, x, y);
            const int r = noise_value(GetRValue(c), kNoiseUniform, 0.3);
            const int g = noise_value(GetGValue(c), kNoiseUniform, 0.3);
            const int b = noise_value(GetBValue(c), kNoiseUniform, 0.3);
            expected.push_back(RGB(r, g, b));
        }
    const int expectedNext = crt_rand();
    crt_srand(5);
    ASSERT_TRUE(image->AddNoise(30, kNoiseUniform, nullptr));
    EXPECT_EQ(crt_rand(), expectedNext);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 13; ++x)
            EXPECT_EQ(pixel(*image, x, y), expected[std::size_t(13 * y + x)]) << x << "," << y;
}

VELMORA_VECTOR_LEVELS(UniformNoiseRows);

} // namespace
