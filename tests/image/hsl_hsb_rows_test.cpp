// The HSL adjustment and the HSB contrast rows in vector lanes against the per-pixel
// conversions, over a fifth of the colour cube (every red and green with every fifth blue,
// 0 and 255 among them), in rows whose lengths leave every count of pixels in the last group.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "image/ops/channel_ops.h"
#include "image/ops/hsl_convert.h"
#include "image/ops/hsl_hsb_rows.h"
#include "platform/processor_features.h"
#include "vector_levels.h"

namespace {

std::vector<BYTE> colour_cube_fifth()
{
    std::vector<BYTE> bgr;
    for (int b = 0; b < 256; b += 5)
        for (int g = 0; g < 256; ++g)
            for (int r = 0; r < 256; ++r)
                bgr.insert(bgr.end(), {BYTE(b), BYTE(g), BYTE(r)});
    return bgr;
}

// The rows have lanes at the top vector level only; below it they decline, and their callers
// take the per-pixel conversions the expected bytes are worked out by.
bool HasRowVectors()
{
    return VectorLevelInUse() == VectorLevel::Avx512Vbmi;
}

class HslHsbRows : public VectorLevelTest {};

// Runs `row` over the pixels in rows of 1 to 17 pixels by turns; false if it had no vectors.
template <class Row> bool in_rows(std::vector<BYTE>& bgr, Row&& row)
{
    const int pixels = int(bgr.size() / 3);
    for (int x = 0, width = 1; x < pixels; x += width, width = width % 17 + 1)
        if (!row(&bgr[3 * std::size_t(x)], std::min(width, pixels - x)))
            return false;
    return true;
}

int first_difference(const std::vector<BYTE>& a, const std::vector<BYTE>& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return int(i / 3);
    return -1;
}

TEST_P(HslHsbRows, AdjustHslGivesThePerPixelBytes)
{
    if (!HasRowVectors()) {
        BYTE pixel[3] = {1, 2, 3};
        EXPECT_FALSE(adjust_hsl_row_in_vectors(pixel, 1, 0.5, 1, 1));
        return;
    }
    struct Case {
        double hueShift, saturationFactor, lightnessFactor;
    };
    // The vintage and old-photo recipes' settings, shifts either way up to a whole turn, and
    // factors that push saturation and lightness past their ends.
    const Case cases[] = {{0, 2.0, 1.0},   {0, 0.8, 1.5},    {0.25, 1.0, 1.0},  {-0.5, 0.3, 0.7},
                          {1.0, 1.0, 1.0}, {-1.0, 3.0, 2.5}, {0.9999, 0.0, 0.0}};
    const std::vector<BYTE> cube = colour_cube_fifth();
    for (const Case& c : cases) {
        std::vector<BYTE> expected = cube;
        for (std::size_t i = 0; i < expected.size(); i += 3) {
            BYTE* p = &expected[i];
            HslColor hsl = rgb_to_hsl(p[2], p[1], p[0]);
            hsl.h += c.hueShift;
            while (hsl.h < 0)
                hsl.h += 1;
            while (hsl.h >= 1)
                hsl.h -= 1;
            hsl.s *= c.saturationFactor;
            hsl.l *= c.lightnessFactor;
            hsl_to_rgb(hsl, &p[2], &p[1], &p[0]);
        }
        std::vector<BYTE> actual = cube;
        ASSERT_TRUE(in_rows(actual, [&](BYTE* row, int width) {
            return adjust_hsl_row_in_vectors(row, width, c.hueShift, c.saturationFactor,
                                             c.lightnessFactor);
        }));
        EXPECT_EQ(first_difference(actual, expected), -1) << "shift " << c.hueShift;
    }
}

TEST_P(HslHsbRows, ContrastCurveGivesThePerPixelBytes)
{
    if (!HasRowVectors()) {
        BYTE pixel[3] = {1, 2, 3};
        const std::vector<double> flat(256, 0.5);
        EXPECT_FALSE(contrast_row_in_vectors(pixel, 1, flat.data()));
        return;
    }
    // The increasing S-curve of EnhanceContrast, and a curve beyond 0..1 whose bytes clamp.
    std::vector<double> sCurve(256), wild(256);
    for (int level = 0; level < 256; ++level) {
        const double b = level / 255.0;
        sCurve[level] =
            std::clamp(b + (0.5 * (std::sin((b - 0.5) * 3.141592) + 1) - b) * 0.5, 0.0, 1.0);
        wild[level] = std::fmod(level * 0.37, 1.3) - 0.1;
    }
    const std::vector<BYTE> cube = colour_cube_fifth();
    for (const std::vector<double>* curve : {&sCurve, &wild}) {
        std::vector<BYTE> expected = cube;
        for (std::size_t i = 0; i < expected.size(); i += 3) {
            BYTE* p = &expected[i];
            double h, s, b;
            rgb_to_hsb(p[2], p[1], p[0], &h, &s, &b);
            hsb_to_rgb(h, s, (*curve)[std::max({p[0], p[1], p[2]})], &p[2], &p[1], &p[0]);
        }
        std::vector<BYTE> actual = cube;
        ASSERT_TRUE(in_rows(actual, [&](BYTE* row, int width) {
            return contrast_row_in_vectors(row, width, curve->data());
        }));
        EXPECT_EQ(first_difference(actual, expected), -1);
    }
}

VELMORA_VECTOR_LEVELS(HslHsbRows);

} // namespace
