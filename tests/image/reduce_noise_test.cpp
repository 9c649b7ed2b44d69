#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "document_ops_fixture.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/reduce_noise_vectors.h"
#include "platform/parallel_for.h"
#include "vector_levels.h"

using namespace ops_test;

namespace {

constexpr int kWeights[5][5] = {
    {5, 8, 10, 8, 5},   {8, 20, 40, 20, 8}, {10, 40, 80, 40, 10},
    {8, 20, 40, 20, 8}, {5, 8, 10, 8, 5},
};

// The weighted mean as stated, in double precision.
COLORREF reduced(const CDibImage& image, int x, int y)
{
    const int t = std::min(std::max(y - 2, 0), image.GetHeight() - 5);
    const COLORREF ref = pixel(image, x, t + 2);
    const int r0 = GetRValue(ref), g0 = GetGValue(ref), b0 = GetBValue(ref);
    double s[3] = {}, w = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            const COLORREF p = pixel(image, x - 2 + j, t + i);
            const int r = GetRValue(p), g = GetGValue(p), b = GetBValue(p);
            const int m = (r + r0) / 2;
            const double d = (512 + m) * double(r - r0) * (r - r0) / 256 +
                             4.0 * (g - g0) * (g - g0) +
                             (767 - m) * double(b - b0) * (b - b0) / 256;
            if (d >= 2500)
                continue;
            s[0] += kWeights[i][j] * r;
            s[1] += kWeights[i][j] * g;
            s[2] += kWeights[i][j] * b;
            w += kWeights[i][j];
        }
    auto mean = [&](double v) { return int((w / 2 + v - 1) / w); };
    return RGB(mean(s[0]), mean(s[1]), mean(s[2]));
}

// The ways in at the vector level in force: 1, the widest vector form the level has from
// `source` into `image` (a copy of it); 3, the same in place on `image`; 4, the command.
constexpr int kForms[] = {1, 3, 4};

// False when the processor has no vector form at the level in force; the command then takes
// its plain loop.
bool reduce_by_form(const CDibImage& source, CDibImage& image, int form)
{
    if (form == 4) {
        EXPECT_TRUE(image.ReduceNoise());
        return true;
    }
    const LockedBits from(source), to(image);
    std::vector<const BYTE*> sourceRows;
    std::vector<BYTE*> targetRows;
    for (int y = 0; y < source.GetHeight(); ++y) {
        sourceRows.push_back(form < 2 ? from.Row(y) : to.Row(y));
        targetRows.push_back(to.Row(y));
    }
    return ReduceNoiseVectors(sourceRows.data(), targetRows.data(), source.GetWidth(),
                              source.GetHeight(), {}, form % 2 == 1);
}

class ReduceNoiseForms : public VectorLevelTest {};

} // namespace

TEST(ReduceNoise, MatchesTheWeightedMeanAndKeepsTheOuterColumns)
{
    // Colours close enough that many neighbours take part.
    auto image = make_rgb(13, 11, [](int x, int y) {
        const COLORREF n = noisy(x, y);
        return RGB(100 + GetRValue(n) % 40, 90 + GetGValue(n) % 30, 80 + GetBValue(n) % 50);
    });
    image->CreateAlpha(3);
    const CDibImage before(*image, TRUE);
    ASSERT_TRUE(image->ReduceNoise());
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool outer = x < 2 || x > 10;
            ASSERT_EQ(pixel(*image, x, y), outer ? pixel(before, x, y) : reduced(before, x, y))
                << x << "," << y;
            ASSERT_EQ(image->GetAlpha(x, y), 3);
        }
    for (int x = 2; x < 11; ++x) {
        EXPECT_EQ(pixel(*image, x, 0), pixel(*image, x, 2));
        EXPECT_EQ(pixel(*image, x, 1), pixel(*image, x, 2));
        EXPECT_EQ(pixel(*image, x, 10), pixel(*image, x, 8));
    }
}

TEST(ReduceNoise, EdgeCases)
{
    struct Case {
        const char* name;
        ImagePtr image;
        int x, y;
        COLORREF expected;
    };
    // A grey 16 levels from its grey surroundings takes part; one 17 levels away does not.
    auto speck = [](int level) {
        return make_rgb(
            9, 9, [level](int x, int y) { return x == 4 && y == 4 ? grey(level) : grey(100); });
    };
    Case cases[] = {
        {"flat area exact", make_flat_rgb(8, 8, RGB(201, 37, 255)), 4, 4, RGB(201, 37, 255)},
        {"grey 116 joins its neighbours' mean", speck(116), 4, 5, grey(101)},
        {"grey 117 stays out of it", speck(117), 4, 5, grey(100)},
        {"grey 117 keeps its own value", speck(117), 4, 4, grey(117)},
        {"grey 116 is pulled toward its surroundings", speck(116), 4, 4, grey(103)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.image->ReduceNoise());
        EXPECT_EQ(pixel(*c.image, c.x, c.y), c.expected);
    }
}

TEST(ReduceNoise, ImagesUnderFivePixelsStayAndSucceed)
{
    for (SIZE size : {SIZE{4, 100}, SIZE{100, 4}}) {
        auto image = make_rgb(size.cx, size.cy, noisy);
        const auto before = bytes_of(*image);
        EXPECT_TRUE(image->ReduceNoise());
        EXPECT_EQ(bytes_of(*image), before);
    }
    CDibImage empty;
    EXPECT_FALSE(empty.ReduceNoise());
}

TEST_P(ReduceNoiseForms, EveryBlockAndBandOfRowsMatchesTheWeightedMeanOnAnyThreads)
{
    // Widths around the pixels worked at once, heights past a band of rows (and bands of one
    // and two rows at the end); colours near each other and far apart, so that some
    // neighbours take part and others not. Every way in.
    for (SIZE size :
         {SIZE{5, 5}, SIZE{12, 6}, SIZE{21, 40}, SIZE{43, 71}, SIZE{37, 129}, SIZE{9, 130}}) {
        auto source = make_rgb(size.cx, size.cy, [](int x, int y) {
            const COLORREF n = noisy(x, y);
            return (x + y) % 7 == 0 ? n
                                    : RGB(100 + GetRValue(n) % 40, 90 + GetGValue(n) % 30,
                                          80 + GetBValue(n) % 50);
        });
        for (int threads : {1, 3, 0})
            for (int form : kForms) {
                SCOPED_TRACE(testing::Message() << size.cx << " x " << size.cy << ", " << threads
                                                << " threads, form " << form);
                SetParallelWorkerCount(threads);
                CDibImage image(*source, TRUE);
                if (!reduce_by_form(*source, image, form)) {
                    ASSERT_LT(VectorLevelInUse(), VectorLevel::Avx2);
                    continue;
                }
                for (int y = 0; y < size.cy; ++y)
                    for (int x = 2; x < size.cx - 2; ++x)
                        ASSERT_EQ(pixel(image, x, y), reduced(*source, x, y)) << x << "," << y;
            }
        SetParallelWorkerCount(0);
    }
}

TEST_P(ReduceNoiseForms, KeepsItsBytesOnAPhotoLikeImage)
{
    // Gradients over the whole range of every channel, so that the mean red weighing the
    // distance takes every value, with noise of a few tens of levels (many neighbours near
    // the bound) and a band of pure black and white (the largest distances).
    auto source = make_rgb(389, 203, [](int x, int y) {
        const unsigned h = unsigned(x) * 2654435761u ^ unsigned(y) * 40503u;
        const auto around = [&](int base, int shift) {
            return std::clamp(base + int((h >> shift) % 49) - 24, 0, 255);
        };
        if (y >= 100 && y < 104)
            return (h >> 7) & 1 ? RGB(255, 255, 255) : RGB(0, 0, 0);
        return RGB(around(x * 255 / 388, 3), around(y * 255 / 202, 11),
                   around((x + y) * 255 / 590, 19));
    });
    for (int threads : {1, 3, 0})
        for (int form : kForms) {
            SCOPED_TRACE(testing::Message() << threads << " threads, form " << form);
            SetParallelWorkerCount(threads);
            CDibImage image(*source, TRUE);
            if (!reduce_by_form(*source, image, form)) {
                ASSERT_LT(VectorLevelInUse(), VectorLevel::Avx2);
                continue;
            }
            EXPECT_EQ(digest_of(image), 5043315249746526003u);
            if (threads == 1 && form == 4) {
                for (int y = 0; y < image.GetHeight(); ++y)
                    for (int x = 2; x < image.GetWidth() - 2; ++x)
                        ASSERT_EQ(pixel(image, x, y), reduced(*source, x, y)) << x << "," << y;
            }
        }
    SetParallelWorkerCount(0);
}

VELMORA_VECTOR_LEVELS(ReduceNoiseForms);
