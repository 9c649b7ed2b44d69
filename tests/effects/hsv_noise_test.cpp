// The HSV-noise kernel in vector lanes against the pixel-by-pixel kernel: the same bytes and
// the same draws of the shared random sequence, for every group of settings the program uses
// and the edges of the others.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "effects/hsv_noise.h"
#include "effects/hsv_noise_vectors.h"
#include "image/DibImage.h"
#include "platform/crt_random.h"
#include "platform/processor_features.h"
#include "vector_levels.h"

namespace {

struct Case {
    const char* name;
    HsvNoiseSettings settings;
};

// The start values, the style noise's, and the edges of each distance: zero, negative (no
// amount, and no colour comes back within it), the largest the vector form takes, and beyond.
const Case kCases[] = {
    {"start values", {2, 3, 10, 10}},
    {"style noise", {1, 0, 0, 255}},
    {"three draws, hue only", {3, 40, 0, 0}},
    {"no hold, saturation and value", {0, 0, 10, 5}},
    {"largest distances", {2, 359, 255, 255}},
    {"negative hue distance", {2, -1, 10, 10}},
    {"beyond a turn (the pixel-by-pixel form)", {2, 400, 300, 10}},
};

// Random colours mixed with greys, black, white and ties for the largest channel, whose hue
// sector the conversions choose by the order red, green, blue.
std::vector<BYTE> test_pixels(int count, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<BYTE> bgr(3 * std::size_t(count));
    const BYTE fixed[][3] = {{0, 0, 0},     {255, 255, 255}, {90, 90, 90},   {0, 0, 255},
                             {0, 255, 255}, {255, 0, 255},   {7, 200, 200},  {200, 7, 200},
                             {200, 200, 7}, {1, 0, 0},       {255, 254, 255}};
    for (int i = 0; i < count; ++i) {
        BYTE* p = &bgr[3 * std::size_t(i)];
        const unsigned kind = random() % 4;
        if (kind == 0) {
            const BYTE* f = fixed[random() % std::size(fixed)];
            p[0] = f[0], p[1] = f[1], p[2] = f[2];
        } else if (kind == 1) {
            p[0] = p[1] = p[2] = BYTE(random());
        } else {
            p[0] = BYTE(random()), p[1] = BYTE(random()), p[2] = BYTE(random());
        }
    }
    return bgr;
}

void noise_pixel_by_pixel(BYTE* first, std::ptrdiff_t stride, int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            hsv_noise_pixel_bytes(first + y * stride + 3 * x);
}

bool HasVectorForm()
{
    return ProcessorHasAvx512Vbmi() && ProcessorHasAvx512Vl();
}

// At each vector level: the vector form where the level has it, the pixel-by-pixel form
// the effect falls back to elsewhere.
class HsvNoise : public VectorLevelTest {
protected:
    void TearDown() override
    {
        g_hsvNoiseSettings = HsvNoiseSettings{};
        VectorLevelTest::TearDown();
    }
};

// A rectangle inside rows with a margin, as a selection's bounds lie in an image: widths
// below, at and across the eight lanes, the pixels round it untouched, and the sequence left
// where the pixels one by one leave it.
TEST_P(HsvNoise, VectorRowsGiveThePixelByPixelBytesAndDraws)
{
    const int widths[] = {1, 7, 8, 9, 61};
    for (const Case& c : kCases) {
        for (int width : widths) {
            const int height = 5;
            const int margin = 2;
            const std::ptrdiff_t stride = 3 * (width + 2 * margin) + 1;
            const std::vector<BYTE> start =
                test_pixels(int(stride * (height + 2)) / 3 + 1, unsigned(width));
            g_hsvNoiseSettings = c.settings;

            std::vector<BYTE> expected = start;
            crt_srand(1234);
            noise_pixel_by_pixel(&expected[stride + 3 * margin], stride, width, height);
            const int expectedNext = crt_rand();

            std::vector<BYTE> actual = start;
            crt_srand(1234);
            const bool inVectors = hsv_noise_rows_in_vectors(&actual[stride + 3 * margin], stride,
                                                             width, height, c.settings);
            if (!inVectors)
                noise_pixel_by_pixel(&actual[stride + 3 * margin], stride, width, height);
            const bool beyondTheVectorForm = c.settings.hueDistance >= 360;
            EXPECT_EQ(inVectors, HasVectorForm() && !beyondTheVectorForm) << c.name;

            EXPECT_EQ(actual, expected) << c.name << ", width " << width;
            EXPECT_EQ(crt_rand(), expectedNext) << c.name << ", width " << width;
            // The noise moved something, so the comparison above saw work done (a negative
            // distance keeps every pixel).
            if (c.settings.hueDistance >= 0 && c.settings.valueDistance > 0 && width > 8) {
                EXPECT_NE(actual, start) << c.name;
            }
        }
    }
}

// The whole kernel on a stored (bottom-up) image, whose rows the vector form steps through
// by the image's own row distance.
TEST_P(HsvNoise, ImageKernelMatchesThePixelByPixelKernel)
{
    const int width = 45, height = 13;
    CDibImage image;
    ASSERT_TRUE(image.CreateDIB(width, height, 24));
    const std::vector<BYTE> pixels = test_pixels(width * height, 99);
    std::vector<BYTE> expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const BYTE* p = &pixels[3 * std::size_t(y * width + x)];
            image.SetPixelRGB(x, y, RGB(p[2], p[1], p[0]));
        }
    crt_srand(5);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE bgr[3] = {pixels[3 * (y * width + x)], pixels[3 * (y * width + x) + 1],
                           pixels[3 * (y * width + x) + 2]};
            hsv_noise_pixel_bytes(bgr);
            expected.insert(expected.end(), bgr, bgr + 3);
        }
    const int expectedNext = crt_rand();

    crt_srand(5);
    hsv_noise_image(&image, nullptr, FALSE);
    EXPECT_EQ(crt_rand(), expectedNext);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            COLORREF colour = 0;
            ASSERT_TRUE(image.GetPixelRGB(x, y, &colour));
            const BYTE* e = &expected[3 * std::size_t(y * width + x)];
            ASSERT_EQ(colour, RGB(e[2], e[1], e[0])) << x << ", " << y;
        }
}

VELMORA_VECTOR_LEVELS(HsvNoise);

} // namespace
