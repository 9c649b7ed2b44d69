#include "image/DibImage.h"
#include "image/shear_mix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "vector_levels.h"

namespace {

// The mixing loops at each vector level the processor offers.
class ShearMixForms : public VectorLevelTest {};

// The mix every shear is held to: a (1 - f) + b f + 0.5 in doubles, truncated.
int double_mix(double f, int a, int b)
{
    const double v = a * (1 - f) + b * f + 0.5;
    return static_cast<int>(std::min(v, 255.0));
}

// --- A plain three-shear rotation in doubles, pixel by pixel, kept as the reference. ---

using Pixel = std::array<int, 4>; // blue, green, red, alpha

struct Plane {
    int width;
    int height;
    std::vector<Pixel> pixels;
    Plane(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h, Pixel{}) {}
    Pixel& at(int x, int y) { return pixels[std::size_t(y) * width + x]; }
};

// A line of `length` pixels moved by `offset` into a line of `width`; get(k) and put(x, p)
// address them. The pixel before a target counts as black when transparent.
template <class Get, class Put>
void reference_shear(int length, int width, double offset, Get get, Put put)
{
    int start = static_cast<int>(offset);
    double f = offset - start;
    if (f == 0) {
        for (int k = 0; k < length; ++k)
            if (start + k >= 0 && start + k < width)
                put(start + k, get(k));
        return;
    }
    if (f < 0) {
        start -= 1;
        f += 1;
    }
    for (int k = 0; k <= length; ++k) {
        const int x = start + k;
        if (x < 0 || x >= width)
            continue;
        const Pixel own = k < length ? get(k) : Pixel{};
        const Pixel before = k > 0 ? get(k - 1) : Pixel{};
        const bool seen = before[3] != 0;
        Pixel out;
        for (int i = 0; i < 3; ++i)
            out[i] = double_mix(f, own[i], seen ? before[i] : 0);
        out[3] = double_mix(f, own[3], before[3]);
        put(x, out);
    }
}

// RotateByAngle's shears, worked out as it does, on a 24-bit image.
Plane reference_rotation(const CDibImage& image, double angle)
{
    const int w = image.GetWidth(), h = image.GetHeight();
    Plane source(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            DWORD value = 0;
            image.GetPixel(x, y, &value);
            source.at(x, y) = {int(value >> 16 & 0xFF), int(value >> 8 & 0xFF), int(value & 0xFF),
                               image.GetAlpha(x, y)};
        }
    angle = std::remainder(angle, 2 * M_PI);
    if (std::fabs(angle) > M_PI / 2) {
        angle -= std::copysign(M_PI, angle);
        std::reverse(source.pixels.begin(), source.pixels.end());
    }
    const double theta = -angle;
    const double t = std::tan(theta / 2), s = std::sin(theta), c = std::cos(theta);
    const int w1 = static_cast<int>(std::fabs(t) * h + w + 1);
    const int h2 = static_cast<int>(std::fabs(c) * h + std::fabs(s) * w + 1);
    const int w3 = static_cast<int>(std::fabs(c) * w + std::fabs(s) * h + 1);
    const double a = -(h - 1) * t, b = (w - 1) * s;
    const bool negative = theta < 0;
    Plane first(w1, h), second(w1, h2), third(w3, h2);
    for (int i = 0; i < h; ++i)
        reference_shear(
            w, w1, negative ? i * t - (h - 1) * t : i * t, [&](int k) { return source.at(k, i); },
            [&](int x, Pixel p) { first.at(x, i) = p; });
    for (int j = 0; j < w1; ++j)
        reference_shear(
            h, h2, negative ? -s * (j - a) : b - j * s, [&](int k) { return first.at(j, k); },
            [&](int y, Pixel p) { second.at(j, y) = p; });
    for (int i = 0; i < h2; ++i)
        reference_shear(
            w1, w3, negative ? t * i + (h - 1) * (t - s) : (i - b) * t,
            [&](int k) { return second.at(k, i); }, [&](int x, Pixel p) { third.at(x, i) = p; });
    return third;
}

// RotateByAngle on random images, opaque and with transparent pixels, by angles on both
// sides of a quarter turn, against the reference.
void check_against_reference()
{
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> degrees(-180, 180);
    long samples = 0, differing = 0;
    int largest = 0;
    // Lines of one pixel first, then larger sizes, and last rows longer than the pieces the
    // loops work in, the right way up and turned by half.
    const SIZE thin[] = {{1, 1}, {1, 6}, {7, 1}, {2, 2}};
    const double wideDegrees[] = {10, -170};
    for (int round = 0; round < 30; ++round) {
        const bool withAlpha = round % 2 == 1;
        const bool wide = round >= 28;
        const int w = round < 4 ? thin[round].cx : wide ? 2200 : 20 + int(random() % 40);
        const int h = round < 4 ? thin[round].cy : wide ? 4 : 15 + int(random() % 30);
        const double angle = (wide ? wideDegrees[round - 28] : degrees(random)) * M_PI / 180;
        SCOPED_TRACE(testing::Message() << w << " x " << h << ", " << angle * 180 / M_PI
                                        << " degrees" << (withAlpha ? ", alpha" : ""));
        CDibImage image;
        ASSERT_TRUE(image.CreateDIB(w, h, 24));
        if (withAlpha) {
            ASSERT_TRUE(image.CreateAlpha(255));
        }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                image.SetPixel(x, y, random() & 0xFFFFFF);
                if (withAlpha)
                    image.SetAlpha(x, y, random() % 4 == 0 ? 0 : BYTE(random()));
            }
        Plane expected = reference_rotation(image, angle);
        ASSERT_TRUE(image.RotateByAngle(angle, TRUE));
        ASSERT_EQ(image.GetWidth(), expected.width);
        ASSERT_EQ(image.GetHeight(), expected.height);
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) {
                DWORD value = 0;
                image.GetPixel(x, y, &value);
                const Pixel got = {int(value >> 16 & 0xFF), int(value >> 8 & 0xFF),
                                   int(value & 0xFF), image.GetAlpha(x, y)};
                for (int i = 0; i < 4; ++i) {
                    const int off = std::abs(got[i] - expected.at(x, y)[i]);
                    largest = std::max(largest, off);
                    differing += off != 0;
                    ++samples;
                }
            }
    }
    EXPECT_LE(largest, 1);
    EXPECT_LT(differing * 1000, samples);
    EXPECT_EQ(differing, 0);
}

} // namespace

// Integer mixing gives the double formula's bytes for fractions of any kind: small ones, ones
// near 1, halves, and the fractions shears of many angles meet.
TEST(ShearMix, IntegerMixMatchesTheDoubleFormula)
{
    std::vector<double> fractions = {0.5,   0.25,  0.75,  1.0 / 3,  1e-9,
                                     0.001, 0.003, 0.999, 1 - 1e-12};
    std::mt19937_64 random(26);
    std::uniform_real_distribution<double> any(0, 1);
    for (int n = 0; n < 300; ++n)
        fractions.push_back(any(random));
    for (int i = 1; i < 300; ++i) {
        const double offset = i * std::tan(5 * M_PI / 180) - 7;
        fractions.push_back(offset - std::floor(offset));
    }
    long differing = 0;
    for (const double f : fractions) {
        const MixWeight weight = mix_weight(f);
        for (int a = 0; a < 256; ++a)
            for (int b = 0; b < 256; ++b)
                differing += mix_byte(a, b, weight) != double_mix(f, a, b);
    }
    EXPECT_EQ(differing, 0);
}

// The mixing loops (lines of any length; blocks of two lines and runs of columns, one weight
// a cell) give mix_byte's bytes, in their plain form and written out for vectors, over whole blocks and a
// tail, and write nothing past a line.
TEST_P(ShearMixForms, MixLoopsMatchOneByteMixes)
{
    constexpr std::size_t kCount = 1000;
    std::vector<BYTE> a(kCount + kMixBlock), b(kCount + kMixBlock), n(kCount + kMixBlock);
    std::vector<MixWeight> weights((kCount + kMixBlock) / kMixCell);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> fraction(0, 1);
    for (std::size_t i = 0; i < kCount; ++i) {
        a[i] = BYTE(random());
        b[i] = BYTE(random());
        n[i] = BYTE(random());
    }
    for (MixWeight& weight : weights)
        weight = mix_weight(fraction(random));
    const MixWeight one = mix_weight(0.3719);
    std::vector<BYTE> line(kCount);
    std::vector<BYTE> first(kCount + kMixBlock), second(kCount + kMixBlock);
    // Lines of every length up to a few vectors, and a long one.
    for (std::size_t count = 0; count < 200; ++count) {
        std::vector<BYTE> shortLine(count + 1, 0xAB);
        mix_bytes(a.data(), b.data(), shortLine.data(), count, one);
        for (std::size_t i = 0; i < count; ++i)
            ASSERT_EQ(shortLine[i], mix_byte(a[i], b[i], one)) << count << ", " << i;
        ASSERT_EQ(shortLine[count], 0xAB) << count;
    }
    mix_bytes(a.data(), b.data(), line.data(), kCount, one);
    mix_blocks_twice(b.data(), a.data(), n.data(), first.data(), second.data(), kCount,
                     weights.data());
    for (std::size_t i = 0; i < kCount; ++i) {
        const MixWeight own = weights[i / kMixCell];
        ASSERT_EQ(line[i], mix_byte(a[i], b[i], one)) << i;
        ASSERT_EQ(first[i], mix_byte(a[i], b[i], own)) << i;
        ASSERT_EQ(second[i], mix_byte(n[i], a[i], own)) << i;
    }
    // Column runs, each moved down by its own number of rows, from rows given as offsets
    // of one block, into several target rows at once.
    const ColumnRun runs[] = {{0, 5, 0}, {5, 11, 1}, {11, 12, 2}, {12, 40, 0}, {40, 47, 1}};
    constexpr int kCells = 47, kTop = 3, kRows = kTop + kColumnRows + 1;
    constexpr std::size_t kStride = kCells * kMixCell + kMixBlock;
    std::vector<BYTE> block(kRows * kStride);
    for (BYTE& byte : block)
        byte = BYTE(random());
    std::vector<std::ptrdiff_t> offsets(kRows);
    for (int r = 0; r < kRows; ++r)
        offsets[r] = std::ptrdiff_t(r * kStride);
    std::vector<std::vector<BYTE>> targets(kColumnRows, std::vector<BYTE>(kStride));
    BYTE* out[kColumnRows];
    for (int t = 0; t < kColumnRows; ++t)
        out[t] = targets[t].data();
    mix_column_runs(runs, std::size(runs), block.data(), offsets.data(), kTop, weights.data(), out);
    for (const ColumnRun& run : runs)
        for (int t = 0; t < kColumnRows; ++t)
            for (std::size_t i = run.begin * kMixCell; i < run.end * kMixCell; ++i) {
                const std::size_t own = (kTop - run.start + t) * kStride + i;
                ASSERT_EQ(out[t][i],
                          mix_byte(block[own], block[own - kStride], weights[i / kMixCell]))
                    << t << ", " << i;
            }
}

// Pixels and alpha values make cells and come back unchanged, in lines of every length up to
// a few vectors and in long ones, and nothing is written past a line.
TEST_P(ShearMixForms, CellsHoldPixelsAndAlpha)
{
    constexpr std::size_t kLongest = 3001;
    std::mt19937 random(11);
    std::vector<BYTE> pixels(3 * kLongest), alpha(kLongest);
    for (BYTE& b : pixels)
        b = BYTE(random());
    for (BYTE& b : alpha)
        b = BYTE(random());
    std::vector<std::size_t> counts = {2047, 2048, kLongest};
    for (std::size_t count = 0; count < 70; ++count)
        counts.push_back(count);
    for (const std::size_t count : counts) {
        std::vector<BYTE> cells(4 * count + 1, 0xCD);
        cells_from_pixels(pixels.data(), alpha.data(), cells.data(), count);
        ASSERT_EQ(cells[4 * count], 0xCD) << count;
        for (std::size_t x = 0; x < count; ++x) {
            const BYTE expected[] = {pixels[3 * x], pixels[3 * x + 1], pixels[3 * x + 2], alpha[x]};
            ASSERT_TRUE(std::equal(expected, expected + 4, &cells[4 * x])) << count << ", " << x;
        }
        std::vector<BYTE> back(3 * count + 1, 0xCD), backAlpha(count + 1, 0xCD);
        pixels_from_cells(cells.data(), back.data(), backAlpha.data(), count);
        ASSERT_TRUE(std::equal(back.begin(), back.end() - 1, pixels.begin())) << count;
        ASSERT_TRUE(std::equal(backAlpha.begin(), backAlpha.end() - 1, alpha.begin())) << count;
        ASSERT_EQ(back.back(), 0xCD) << count;
        ASSERT_EQ(backAlpha.back(), 0xCD) << count;
    }
}

// Smooth rotations against the reference, with every form of the loops: every sample within 1,
// and differing samples rarer than 1 in 1000 (in practice none).
TEST_P(ShearMixForms, SmoothRotationMatchesTheDoubleReference)
{
    check_against_reference();
}

VELMORA_VECTOR_LEVELS(ShearMixForms);
