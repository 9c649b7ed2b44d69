#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/convolution.h"
#include "image/ops/op_frame.h"
#include "ops_test_images.h"
#include "platform/parallel_for.h"

using namespace ops_test;

TEST(Convolution, KernelSizesFollowTheRadius)
{
    const int sizes[][2] = {{0, 3}, {1, 3}, {2, 5}, {3, 5}, {4, 7}, {-1, 0}};
    for (const auto& row : sizes)
        EXPECT_EQ(convolution_kernel_size(row[0]), row[1]) << row[0];

    struct Row {
        double radius, sigma;
        int size;
    };
    const Row gaussian[] = {{1.2, 1, 3}, {2.6, 1, 7}, {0, 1, 3},  {0, 2, 7},
                            {0, 10, 35}, {1.2, 0, 0}, {0, -1, 0}, {40, 1, 0}};
    for (const Row& row : gaussian) {
        SCOPED_TRACE(row.radius);
        EXPECT_EQ(gaussian_kernel_size(row.radius, row.sigma, 64), row.size);
    }
}

TEST(Convolution, EmbossEdgesKernelOfRadiusOne)
{
    const std::vector<double> expected = {-8, -2, 0, -21, 0, 21, 0, 2, 8};
    EXPECT_EQ(emboss_edges_kernel(3), expected);
    const std::vector<double> edges = detect_edges_kernel(3);
    EXPECT_EQ(edges[4], 8);
    EXPECT_EQ(edges[0], -1);
}

TEST(Convolution, BordersWrapToTheOppositeSide)
{
    // On an image exactly the kernel's size only the centre is interior; every other pixel
    // wraps, so a box kernel gives the mean of all nine everywhere.
    auto image = make_grey(3, 3, [](int x, int y) { return 10 * (3 * y + x); });
    const std::vector<double> box(9, 1.0);
    RecordingProgress progress;
    ASSERT_TRUE(image->Convolve(3, box.data(), &progress));
    EXPECT_TRUE(followed_row_scheme(progress, 3));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(level(*image, x, y), 40) << x << "," << y;
}

TEST(Convolution, KernelsThatCannotRunFailUnchanged)
{
    auto image = make_flat_rgb(4, 4, grey(10));
    const auto before = bytes_of(*image);
    const std::vector<double> kernel(25, 1.0);
    EXPECT_FALSE(image->Convolve(5, kernel.data())); // larger than the image
    EXPECT_FALSE(image->Convolve(2, kernel.data())); // even side
    EXPECT_FALSE(image->Convolve(0, kernel.data()));
    EXPECT_FALSE(image->Convolve(3, nullptr));
    EXPECT_FALSE(image->GaussianKernelBlur(1.2, 0)); // sigma must be positive
    EXPECT_FALSE(image->GaussianKernelBlur(0, -2));
    EXPECT_FALSE(image->Sharpen(-5));
    EXPECT_FALSE(image->EmbossEdges(INT_MAX));  // refused before any kernel is built
    EXPECT_EQ(bytes_of(*image), before);
}

TEST(Convolution, SharpenKeepsFlatAreasAndRaisesAPeak)
{
    auto flat = make_flat_rgb(6, 6, RGB(90, 120, 30));
    const auto before = bytes_of(*flat);
    ASSERT_TRUE(flat->Sharpen(1));
    EXPECT_EQ(bytes_of(*flat), before);

    auto peak = make_grey(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 200 : 100; });
    ASSERT_TRUE(peak->Sharpen(1));
    EXPECT_EQ(level(*peak, 2, 2), 255);
    EXPECT_EQ(level(*peak, 1, 2), 84);
    EXPECT_EQ(level(*peak, 1, 1), 94);
    EXPECT_EQ(level(*peak, 0, 0), 100);
}

TEST(Convolution, DetectEdgesIsUnnormalisedAndClampsNegatives)
{
    auto image = make_grey(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 20 : 0; });
    ASSERT_TRUE(image->DetectEdges(1));
    EXPECT_EQ(level(*image, 2, 2), 160);
    EXPECT_EQ(level(*image, 1, 2), 0);

    auto bright = make_grey(5, 5, [](int x, int y) { return x == 2 && y == 2 ? 40 : 0; });
    ASSERT_TRUE(bright->DetectEdges(1));
    EXPECT_EQ(level(*bright, 2, 2), 255);

    auto flat = make_flat_rgb(5, 5, grey(77));
    ASSERT_TRUE(flat->DetectEdges(2));
    EXPECT_EQ(pixel(*flat, 2, 2), grey(0));
}

TEST(Convolution, KernelOperationsOnADot)
{
    // Values worked out from each kernel's formula on a dot in a 5 x 5 black mask.
    struct Row {
        const char* name;
        int dot;
        BOOL (*run)(CDibImage&);
        int centre, left, upLeft, right, up, downRight;
    };
    const Row rows[] = {
        {"WeightedBlur", 255, [](CDibImage& i) { return i.WeightedBlur(1); }, 174, 15, 5, 15, 15,
         5},
        {"GaussianKernelBlur", 255, [](CDibImage& i) { return i.GaussianKernelBlur(1.2, 1); }, 85,
         31, 11, 31, 31, 11},
        {"EmbossEdges", 10, [](CDibImage& i) { return i.EmbossEdges(1); }, 0, 210, 80, 0, 20, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto image = make_grey(5, 5, [&](int x, int y) { return x == 2 && y == 2 ? row.dot : 0; });
        ASSERT_TRUE(row.run(*image));
        EXPECT_EQ(level(*image, 2, 2), row.centre);
        EXPECT_EQ(level(*image, 1, 2), row.left);
        EXPECT_EQ(level(*image, 1, 1), row.upLeft);
        EXPECT_EQ(level(*image, 3, 2), row.right);
        EXPECT_EQ(level(*image, 2, 1), row.up);
        EXPECT_EQ(level(*image, 3, 3), row.downRight);
    }
}

TEST(Convolution, WeightedBlurRepeatsItsKernelForExtraPasses)
{
    auto once = make_grey(7, 7, [](int x, int y) { return (x * 53 + y * 31) % 256; });
    auto thrice = std::make_unique<CDibImage>(*once, TRUE);
    const std::vector<double> kernel = weighted_blur_kernel(3);
    ASSERT_TRUE(once->WeightedBlur(1));
    ASSERT_TRUE(thrice->WeightedBlur(1, nullptr, 2));
    ASSERT_TRUE(once->Convolve(3, kernel.data()));
    ASSERT_TRUE(once->Convolve(3, kernel.data()));
    EXPECT_EQ(bytes_of(*once), bytes_of(*thrice));
}

TEST(Convolution, GaussianKernelBlurKeepsFlatAreas)
{
    auto image = make_flat_rgb(40, 40, RGB(10, 200, 99));
    const auto before = bytes_of(*image);
    ASSERT_TRUE(image->GaussianKernelBlur(0, 10.0 / 3));
    EXPECT_EQ(bytes_of(*image), before);
    ASSERT_TRUE(image->GaussianKernelBlur(1.2, 1));
    EXPECT_EQ(bytes_of(*image), before);
}

// The blur in two passes gives the bytes of the kernel formula (Convolve with the same
// kernel) on noise, on fine stripes of neighbouring levels (many results near a half), with
// kernels that wrap over the whole image and steep ones whose tails vanish, on any number of
// threads; the alpha plane stays.
TEST(Convolution, GaussianKernelBlurGivesTheFormulaBytes)
{
    struct Case {
        int width, height, depth;
        bool stripes;
        double radius, sigma;
    };
    const Case cases[] = {{61, 47, 24, false, 0, 10.0 / 3}, {80, 50, 24, false, 0, 10},
                          {35, 35, 8, false, 0, 10},        {101, 67, 24, true, 0, 10.0 / 3},
                          {90, 41, 8, true, 5, 1.7},        {70, 30, 24, false, 9, 0.2},
                          {40, 33, 24, true, 2.6, 1},       {300, 200, 24, false, 0, 2}};
    for (const Case& c : cases)
        for (int workers : {1, 0}) {
            SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth
                                            << " sigma " << c.sigma << " workers " << workers);
            const auto make = [&] {
                if (c.depth == 8)
                    return make_grey(c.width, c.height, [&](int x, int y) {
                        return c.stripes ? 100 + (x + y / 3) % 2 : (x * 7919 + y * 104729) >> 3;
                    });
                ImagePtr image = c.stripes ? make_rgb(c.width, c.height,
                                                      [](int x, int y) {
                                                          const int v = 100 + (x / 2 + y) % 2;
                                                          return RGB(v, v + 1, 255 - v);
                                                      })
                                           : make_noise_rgb(c.width, c.height, true);
                return image;
            };
            const int n = gaussian_kernel_size(c.radius, c.sigma, std::min(c.width, c.height));
            ASSERT_GT(n, 3);
            auto expected = make();
            const std::vector<double> kernel = gaussian_kernel(n, c.sigma);
            ASSERT_TRUE(expected->Convolve(unsigned(n), kernel.data()));
            SetParallelWorkerCount(workers);
            auto image = make();
            RecordingProgress progress;
            const BOOL done = image->GaussianKernelBlur(c.radius, c.sigma, &progress);
            SetParallelWorkerCount(0);
            ASSERT_TRUE(done);
            // Rows go out in pieces over the threads: the range, then rising to every row.
            EXPECT_EQ(progress.ranges, (std::vector<std::pair<int, int>>{{0, c.height}}));
            ASSERT_FALSE(progress.positions.empty());
            EXPECT_TRUE(std::is_sorted(progress.positions.begin(), progress.positions.end()));
            EXPECT_EQ(progress.positions.back(), c.height);
            EXPECT_EQ(bytes_of(*image), bytes_of(*expected));
        }
}

TEST(Convolution, CharcoalThatFailsLeavesTheImageAsItWas)
{
    // Too small for the 3 x 3 edge kernel: refused before Black and White runs.
    auto tiny = make_flat_rgb(2, 2, RGB(30, 20, 10));
    EXPECT_FALSE(tiny->Charcoal(1));
    EXPECT_EQ(pixel(*tiny, 1, 1), RGB(30, 20, 10));

    // Blurred flat, the edges leave Auto Contrast nothing to stretch: the run fails, and the
    // image stays as it was rather than half done.
    auto flat = make_flat_rgb(8, 8, RGB(30, 20, 10));
    EXPECT_FALSE(flat->Charcoal(1));
    EXPECT_EQ(pixel(*flat, 3, 3), RGB(30, 20, 10));

    auto image = make_rgb(8, 8, [](int x, int) { return x < 4 ? RGB(200, 30, 30) : grey(40); });
    ASSERT_TRUE(image->Charcoal(1));
    const COLORREF p = pixel(*image, 0, 0);
    EXPECT_TRUE(GetRValue(p) == GetGValue(p) && GetGValue(p) == GetBValue(p));
}

TEST(Convolution, EmbossShadesFromTheLuminanceGradient)
{
    // Values worked out from the lighting formula with azimuth 30, elevation 45, depth 20.
    auto step = make_rgb(4, 3, [](int x, int) { return x < 2 ? grey(255) : grey(0); });
    RecordingProgress progress;
    ASSERT_TRUE(step->Emboss(FALSE, 30, 45, 20, &progress));
    EXPECT_TRUE(followed_row_scheme(progress, 3));
    const int row[] = {180, 203, 203, 180};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixel(*step, x, y), grey(row[x])) << x << "," << y;

    // Colour mode scales the centre row's colour; the top row borrows row 1's window.
    auto rows = make_rgb(3, 4, [](int, int y) { return y == 0 ? grey(255) : grey(100); });
    rows->CreateAlpha(255);
    rows->SetAlpha(1, 1, 9);
    ASSERT_TRUE(rows->Emboss(TRUE, 30, 45, 20));
    EXPECT_EQ(pixel(*rows, 1, 0), grey(1));
    EXPECT_EQ(pixel(*rows, 1, 1), grey(1));
    EXPECT_EQ(pixel(*rows, 1, 2), grey(70));
    EXPECT_EQ(pixel(*rows, 1, 3), grey(70));
    EXPECT_EQ(rows->GetAlpha(1, 0), 9); // alpha of the window's centre row
    EXPECT_EQ(rows->GetAlpha(1, 2), 255);
}

TEST(Convolution, EmbossFlatAndEdgeCases)
{
    auto flat = make_flat_rgb(5, 5, grey(255));
    ASSERT_TRUE(flat->Emboss(FALSE, 30, 45, 20));
    EXPECT_EQ(pixel(*flat, 2, 2), grey(180)); // sin 45 x 255
    auto white = make_flat_rgb(5, 5, grey(255));
    ASSERT_TRUE(white->Emboss(TRUE, 0, 90, 20));
    EXPECT_EQ(pixel(*white, 2, 2), grey(254));

    // A light below the horizon gives flat areas no light rather than a wrapped byte.
    auto below = make_flat_rgb(5, 5, grey(255));
    ASSERT_TRUE(below->Emboss(FALSE, 30, -45, 20));
    EXPECT_EQ(pixel(*below, 2, 2), grey(0));
    ASSERT_TRUE(below->Emboss(FALSE, 30, std::nan(""), 20));
    EXPECT_EQ(pixel(*below, 2, 2), grey(0));

    // Without three rows or a column to mirror there is no window: unchanged.
    auto shallow = make_flat_rgb(5, 2, grey(50));
    const auto before = bytes_of(*shallow);
    EXPECT_TRUE(shallow->Emboss(FALSE, 30, 45, 20));
    EXPECT_EQ(bytes_of(*shallow), before);
    auto thin = make_flat_rgb(1, 5, grey(50));
    const auto thinBefore = bytes_of(*thin);
    EXPECT_TRUE(thin->Emboss(FALSE, 30, 45, 20));
    EXPECT_EQ(bytes_of(*thin), thinBefore);
    EXPECT_FALSE(flat->Emboss(FALSE, 30, 45, -1)); // depth -1 divides by zero
    auto mask = make_grey(5, 5, [](int, int) { return 1; });
    EXPECT_FALSE(mask->Emboss(FALSE, 30, 45, 20));
}

TEST(Convolution, CombineWithImage)
{
    auto image = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(100) : grey(120); });
    auto other = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(120) : grey(100); });
    ASSERT_TRUE(image->CombineWithImage("150", kCombineShiftFromOther, *other));
    EXPECT_EQ(pixel(*image, 0, 0), RGB(111, 111, 131)); // 20 x 150 / 256 = 11
    EXPECT_EQ(pixel(*image, 1, 0), RGB(108, 108, 88));  // rounded down: -12

    auto sharp = make_rgb(2, 1, [](int, int) { return grey(100); });
    auto soft = make_rgb(2, 1, [](int x, int) { return x == 0 ? grey(90) : grey(80); });
    ASSERT_TRUE(sharp->CombineWithImage("1.0x0.1", kCombineUnsharp, *soft));
    EXPECT_EQ(pixel(*sharp, 0, 0), grey(100)); // |2 x 10| is below 25.5
    EXPECT_EQ(pixel(*sharp, 1, 0), grey(120));

    auto small = make_flat_rgb(1, 1, grey(0));
    EXPECT_FALSE(image->CombineWithImage("150", kCombineShiftFromOther, *small));
    EXPECT_FALSE(image->CombineWithImage("150", 3, *other));

    auto flat = make_flat_rgb(9, 9, grey(60));
    const auto before = bytes_of(*flat);
    ASSERT_TRUE(flat->UnsharpMaskByKernel(1.2, 1, 0.5, 0.05));
    EXPECT_EQ(bytes_of(*flat), before);
    EXPECT_FALSE(flat->UnsharpMaskByKernel(1.2, 0, 0.5, 0.05));
}

namespace {

// The formula one pixel at a time: products summed in kernel order from 0.0, divided by the
// kernel's sum unless that is 0, neighbours wrapped to the opposite side.
std::vector<BYTE> convolved_by_formula(const CDibImage& image, int n, const double* kernel)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    const int channels = image.GetBytesPerPixel(), h = n / 2;
    double weightSum = 0.0;
    for (int i = 0; i < n * n; ++i)
        weightSum += kernel[i];
    const auto wrap = [](int v, int size) { return (v + size) % size; };
    CDibImage result(image, TRUE);
    LockedBits from(image), to(result);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int i = 0; i < channels; ++i) {
                double sum = 0.0;
                for (int r = 0; r < n; ++r)
                    for (int c = 0; c < n; ++c)
                        sum += kernel[r * n + c] *
                               from.Row(
                                   wrap(y + r - h, height))[wrap(x + c - h, width) * channels + i];
                const double v = weightSum != 0.0 ? sum / weightSum : sum;
                to.Row(y)[x * channels + i] =
                    !(v >= 0.0) ? 0 : (v > 255.0 ? 255 : static_cast<BYTE>(v + 0.5));
            }
    return bytes_of(result);
}

} // namespace

// Every kernel gives exactly the formula's bytes, among them kernels whose results often
// fall on or next to a rounding step (halves, sums near 0) and kernels larger than 3 x 3.
TEST(Convolution, MatchesThePixelFormulaExactly)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<double> weight(-3.0, 3.0);
    std::vector<double> randomKernel(9), nearZeroSum(9);
    for (double& w : randomKernel)
        w = weight(random);
    for (double& w : nearZeroSum)
        w = weight(random);
    nearZeroSum[4] -= std::accumulate(nearZeroSum.begin(), nearZeroSum.end(), 0.0) - 1e-3;
    const std::vector<double> halves = {0, 0, 0, 0, 1, 1, 0, 0, 0};
    // Halves again, now through inexact weights: single and double precision round them
    // differently on either side of the step.
    const std::vector<double> tenths = {0, 0, 0, 0, 0.1, 0.1, 0, 0, 0};
    const std::vector<double> thirds = {0, 1, 0, 1, 0, 0, 0, 1, 0};
    const std::vector<double> huge = {1e300, 1e300, 0, 0, 1, 0, 0, 0, -1e300};
    const std::vector<double> tiny(9, 1e-40); // below single precision's normal range
    struct Case {
        const char* name;
        int n;
        std::vector<double> kernel;
    };
    const Case cases[] = {
        {"sharpen", 3, sharpen_kernel(3)},
        {"weighted blur", 3, weighted_blur_kernel(3)},
        {"detect edges", 3, detect_edges_kernel(3)},
        {"emboss edges", 3, emboss_edges_kernel(3)},
        {"halves", 3, halves},
        {"tenths", 3, tenths},
        {"thirds", 3, thirds},
        {"random", 3, randomKernel},
        {"sum near zero", 3, nearZeroSum},
        {"overflowing", 3, huge},
        {"tiny", 3, tiny},
        {"sharpen 5 x 5", 5, sharpen_kernel(5)},
        {"gaussian 7 x 7", 7, gaussian_kernel(7, 1.5)},
    };
    for (int bitCount : {8, 24})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << bitCount << " bits");
            auto image =
                bitCount == 8
                    ? make_grey(53, 29,
                                [](int x, int y) {
                                    return int((unsigned(x * 7919 + y * 104729) * 2654435761u) >>
                                               24);
                                })
                    : make_noise_rgb(53, 29, false);
            const std::vector<BYTE> expected = convolved_by_formula(*image, c.n, c.kernel.data());
            ASSERT_TRUE(image->Convolve(unsigned(c.n), c.kernel.data()));
            const std::vector<BYTE> actual = bytes_of(*image);
            ASSERT_EQ(actual.size(), expected.size());
            int differing = 0;
            for (std::size_t i = 0; i < actual.size(); ++i)
                differing += actual[i] != expected[i];
            EXPECT_EQ(differing, 0);
        }
}

// Random kernels over many samples, some of which land next to a rounding step.
TEST(Convolution, RandomKernelsOverManySamplesMatchTheFormula)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<double> weight(-2.0, 4.0);
    auto image = make_noise_rgb(331, 207, false);
    for (int k = 0; k < 3; ++k) {
        std::vector<double> kernel(9);
        for (double& w : kernel)
            w = weight(random);
        auto copy = std::make_unique<CDibImage>(*image, TRUE);
        const std::vector<BYTE> expected = convolved_by_formula(*copy, 3, kernel.data());
        ASSERT_TRUE(copy->Convolve(3, kernel.data()));
        EXPECT_TRUE(bytes_of(*copy) == expected) << "kernel " << k;
    }
}

// Kernels whose weights off the centre are an outer product, and some that are nearly so,
// over random images whose widths leave a tail: every byte is the formula's.
TEST(Convolution, OuterProductKernelsMatchTheFormula)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> factor(-2.0, 2.0);
    const auto outer = [&](double centre, double nudge) {
        std::vector<double> a(3), b(3), kernel(9);
        for (int t = 0; t < 3; ++t) {
            a[t] = factor(random);
            b[t] = factor(random);
        }
        for (int t = 0; t < 9; ++t)
            kernel[t] = a[t / 3] * b[t % 3];
        kernel[4] = centre;
        kernel[8] += nudge;
        return kernel;
    };
    struct Case {
        const char* name;
        std::vector<double> kernel;
    };
    const Case cases[] = {
        {"outer product", outer(3.0, 0.0)},
        {"outer product, small centre", outer(0.25, 0.0)},
        {"outer product, negative centre", outer(-4.0, 0.0)},
        {"one weight off by 1e-12", outer(5.0, 1e-12)},
        {"one weight off by 1e-5", outer(5.0, 1e-5)},
        {"not an outer product", outer(2.0, 0.5)},
        {"a zero column", {1, 0, 2, 3, 7, 6, -1, 0, -2}},
    };
    for (int bitCount : {8, 24})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << bitCount << " bits");
            auto image = bitCount == 8
                             ? make_grey(203, 77, [&](int, int) { return int(random() % 256); })
                             : make_noise_rgb(187, 61, false);
            const std::vector<BYTE> expected = convolved_by_formula(*image, 3, c.kernel.data());
            ASSERT_TRUE(image->Convolve(3, c.kernel.data()));
            EXPECT_TRUE(bytes_of(*image) == expected);
        }
}

// The exact bytes of the relief, pinned from the per-pixel code: colour and grey, a light
// from each quarter, one below the horizon, shallow and deep, with an alpha plane.
TEST(Convolution, EmbossKeepsItsBytes)
{
    struct Case {
        BOOL colour;
        double azimuth, elevation, depth;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {TRUE, 30, 45, 20, 10493708510088809506ull},  {FALSE, 30, 45, 20, 18272035406493351767ull},
        {TRUE, 135, 60, 2, 9240016396240552220ull},   {FALSE, 250, 10, 50, 5337066359252727329ull},
        {TRUE, 315, -20, 5, 10395227233113836466ull}, {FALSE, 0, 90, 0, 9580574919405753439ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.azimuth << ", " << c.elevation << ", " << c.depth);
        auto image = make_noise_rgb(83, 41, true);
        ASSERT_TRUE(image->Emboss(c.colour, c.azimuth, c.elevation, c.depth));
        EXPECT_EQ(digest_of(*image), c.expected);
    }
}
