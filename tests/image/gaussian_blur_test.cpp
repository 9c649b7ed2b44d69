#include "image/ops/gaussian_blur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "document/ImageDoc.h"
#include "document_ops_fixture.h"
#include "image/DibImage.h"
#include "image/ops/gaussian_blur_rle_wide.h"
#include "image/ops/gaussian_blur_vectors.h"
#include "image/ops/image_lines.h"
#include "image/ops/op_frame.h"
#include "platform/parallel_for.h"
#include "vector_levels.h"

using namespace ops_test;

namespace {

// The recursion as stated, both runs in one loop over the line, channel by channel.
std::vector<BYTE> iir_reference(const IirCoefficients& c, const std::vector<BYTE>& src, int n,
                                int bytes)
{
    std::vector<BYTE> dst(src.size());
    for (int k = 0; k < bytes; ++k) {
        std::vector<double> yp(n, 0.0), ym(n, 0.0);
        auto s = [&](int i) { return double(src[i * bytes + k]); };
        const double ep = s(0), em = s(n - 1);
        for (int i = 0; i < n; ++i) {
            const int m = std::min(i, 4);
            const int ii = n - 1 - i;
            for (int t = 0; t <= m; ++t) {
                yp[i] += c.n_causal[t] * s(i - t) - c.d_causal[t] * yp[i - t];
                ym[ii] += c.n_anticausal[t] * s(ii + t) - c.d_anticausal[t] * ym[ii + t];
            }
            for (int t = m + 1; t <= 4; ++t) {
                yp[i] += (c.n_causal[t] - c.b_causal[t]) * ep;
                ym[ii] += (c.n_anticausal[t] - c.b_anticausal[t]) * em;
            }
        }
        for (int j = 0; j < n; ++j)
            dst[j * bytes + k] = BYTE(std::clamp(yp[j] + ym[j], 0.0, 255.0));
    }
    return dst;
}

std::vector<BYTE> noisy_line(int n, int bytes, int seed)
{
    std::vector<BYTE> line(std::size_t(n) * bytes);
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = BYTE(GetRValue(noisy(int(i), seed)));
    return line;
}

// Blocks of eight pixels of 0 and of 255, whose sums overshoot both ends a little.
std::vector<BYTE> square_line(int n, int bytes, int seed)
{
    std::vector<BYTE> line(std::size_t(n) * bytes);
    for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = (i / bytes + seed) / 8 % 2 ? 255 : 0;
    return line;
}

// The image mirrored along its diagonal, alpha included.
ImagePtr transposed(const CDibImage& image)
{
    auto t = make_rgb(image.GetHeight(), image.GetWidth(),
                      [&](int x, int y) { return pixel(image, y, x); });
    if (image.HasAlpha()) {
        t->CreateAlpha(255);
        for (int y = 0; y < t->GetHeight(); ++y)
            for (int x = 0; x < t->GetWidth(); ++x)
                t->SetAlpha(x, y, image.GetAlpha(y, x));
    }
    return t;
}

ImagePtr noisy_image_with_alpha(int width, int height)
{
    auto image = make_rgb(width, height, noisy);
    image->CreateAlpha(255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetAlpha(x, y, BYTE(GetGValue(noisy(y, x))));
    return image;
}

} // namespace

// Lines laid across one another each come out as the recursion gives them alone, in every
// form: lanes fewer than a vector group, a whole group and more with a ragged last chain. The
// longest lines are clear in their middle, long enough for the sums to decay to the smallest
// doubles there. Noise, and blocks of 0 and 255 whose sums fall a little below 0 and rise a
// little above 255.
class RecursiveLanes : public VectorLevelTest {};

TEST_P(RecursiveLanes, MatchTheRecursionAsStated)
{
    for (double radius : {1.5, 4.0, 30.0})
        for (int n : {1, 2, 3, 5, 9, 61, 3001})
            for (int lineCount : {3, 17})
                for (int bytes : {1, 4})
                    for (bool square : {false, true}) {
                        SCOPED_TRACE(testing::Message() << radius << " " << n << " " << lineCount
                                                        << " " << bytes << " " << square);
                        const IirCoefficients c = iir_coefficients(blur_sigma(radius + 1));
                        const int lanes = lineCount * bytes;
                        std::vector<std::vector<BYTE>> lines;
                        std::vector<BYTE> across(std::size_t(n) * lanes);
                        for (int i = 0; i < lineCount; ++i) {
                            lines.push_back(square ? square_line(n, bytes, i)
                                                   : noisy_line(n, bytes, n + 7 * i));
                            if (n > 1000)
                                std::fill(lines.back().begin() + n / 8 * bytes,
                                          lines.back().end() - n / 8 * bytes, BYTE(0));
                            for (int s = 0; s < n; ++s)
                                std::copy_n(&lines[i][std::size_t(s) * bytes], bytes,
                                            &across[std::size_t(s) * lanes + i * bytes]);
                        }
                        std::vector<BYTE> dst(across.size());
                        std::vector<double> samples(across.size()), causal(across.size()),
                            anticausal(across.size());
                        iir_filter_lanes(c, across.data(), dst.data(), n, lanes, samples.data(),
                                         causal.data(), anticausal.data());
                        for (int i = 0; i < lineCount; ++i) {
                            std::vector<BYTE> line(std::size_t(n) * bytes);
                            for (int s = 0; s < n; ++s)
                                std::copy_n(&dst[std::size_t(s) * lanes + i * bytes], bytes,
                                            &line[std::size_t(s) * bytes]);
                            EXPECT_EQ(line, iir_reference(c, lines[i], n, bytes)) << "line " << i;
                        }
                    }
}

VELMORA_VECTOR_LEVELS(RecursiveLanes);

TEST(GaussianBlur, RunLengthKernelsOfRadiusOneAndTwo)
{
    struct Case {
        double radius;
        std::vector<int> curve;
        int divisor;
    };
    const Case cases[] = {
        {1, {1, 63, 255, 63, 1}, 382},
        {2, {1, 21, 137, 255, 137, 21, 1}, 572},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        RleKernel kernel;
        ASSERT_TRUE(rle_make_kernel(blur_sigma(c.radius + 1), &kernel));
        EXPECT_EQ(kernel.curveStore, c.curve);
        EXPECT_EQ(kernel.divisor, c.divisor);
        EXPECT_EQ(kernel.sums(kernel.half), c.divisor);
    }
}

TEST(GaussianBlur, RunConvolutionIsTheWeightedSumWithoutTheLastTap)
{
    RleKernel kernel;
    ASSERT_TRUE(rle_make_kernel(blur_sigma(4), &kernel));
    const int half = kernel.half;
    // Runs of varying length, and a line shorter than the kernel.
    for (int n : {3, 40}) {
        SCOPED_TRACE(n);
        std::vector<BYTE> src(n);
        for (int i = 0; i < n; ++i)
            src[i] = BYTE(i / 5 * 40 + (i % 11 == 0 ? 7 : 0));
        std::vector<int> values(n + 2 * half), counts(n + 2 * half);
        rle_encode_line(src.data(), n, 1, half, values.data(), counts.data());
        std::vector<BYTE> runs(n);
        rle_convolve_runs(kernel, values.data(), counts.data(), n, runs.data(), 1);
        for (int j = 0; j < n; ++j) {
            int acc = kernel.divisor / 2;
            for (int i = -half; i < half; ++i)
                acc += src[std::clamp(j + i, 0, n - 1)] * kernel.curve(i);
            EXPECT_EQ(runs[j], std::min(acc / kernel.divisor, 255)) << j;
        }
    }
}

TEST(GaussianBlur, FullConvolutionTakesEveryTapIncludingTheLast)
{
    RleKernel kernel;
    ASSERT_TRUE(rle_make_kernel(blur_sigma(3.5), &kernel));
    const int half = kernel.half;
    const int n = 30;
    const auto src = noisy_line(n, 3, 7);
    std::vector<int> values(n + 2 * half), counts(n + 2 * half), sums(n);
    std::vector<BYTE> out(3 * n);
    rle_encode_line(src.data() + 1, n, 3, half, values.data(), counts.data());
    rle_convolve_full(kernel, values.data(), n, out.data() + 1, 3, sums.data());
    for (int j = 0; j < n; ++j) {
        int acc = kernel.divisor / 2;
        for (int i = -half; i <= half; ++i)
            acc += src[3 * std::clamp(j + i, 0, n - 1) + 1] * kernel.curve(i);
        EXPECT_EQ(out[3 * j + 1], std::min(acc / kernel.divisor, 255)) << j;
    }
}

TEST(GaussianBlur, EncoderCountsRepeatsAndBorders)
{
    const BYTE src[] = {5, 5, 7, 7, 7, 9};
    std::vector<int> values(6 + 4), counts(6 + 4);
    // 5=5, 7=7 twice, and the last pixel against its border.
    EXPECT_EQ(rle_encode_line(src, 6, 1, 2, values.data(), counts.data()), 4);
    EXPECT_EQ(values, (std::vector<int>{5, 5, 5, 5, 7, 7, 7, 9, 9, 9}));
    EXPECT_EQ(counts, (std::vector<int>{4, 3, 2, 1, 3, 2, 1, 3, 2, 1}));
}

// Premultiplying gives round(c * (a / 255)) in doubles for every colour byte and alpha, in
// pixels of two, four and five bytes; the way back leaves alpha 0 and 255 as they are and
// rounds c * (255 / a) held to 255, whether a soft alpha stands alone among hard ones, in a
// stretch of its own or in a line's last pixels.
TEST(GaussianBlur, PremultiplicationRoundsEveryPairAsInDoubles)
{
    for (const bool vectors : {false, true})
        for (int bytes : {2, 4, 5}) {
            SCOPED_TRACE(testing::Message() << bytes << " bytes, vectors " << vectors);
            // Every pair, then a few more pixels for a short last vector.
            std::vector<BYTE> line;
            for (int a = 0; a < 256; ++a)
                for (int c = 0; c < 256 + (a == 255 ? 5 : 0); ++c)
                    for (int k = 0; k < bytes; ++k)
                        line.push_back(BYTE(k == bytes - 1 ? a : (c + 17 * k) % 256));
            const std::vector<BYTE> before = line;
            set_blur_vectors_enabled(vectors);
            blur_premultiply_alpha(line.data(), int(line.size() / bytes), bytes);
            set_blur_vectors_enabled(true);
            for (std::size_t p = 0; p < line.size(); p += bytes) {
                const int a = before[p + bytes - 1];
                ASSERT_EQ(line[p + bytes - 1], a);
                for (int k = 0; k < bytes - 1; ++k)
                    ASSERT_EQ(line[p + k], BYTE(before[p + k] * (a * (1.0 / 255)) + 0.5))
                        << "alpha " << a << " colour " << int(before[p + k]);
            }
        }
}

TEST(GaussianBlur, UnpremultiplicationLeavesHardAlphaAndRoundsTheRest)
{
    std::mt19937 random(5);
    for (int bytes : {2, 4, 5})
        for (int n : {1, 15, 16, 17, 40, 100}) {
            for (int layout = 0; layout < 4; ++layout) {
                SCOPED_TRACE(testing::Message()
                             << bytes << " bytes, " << n << " pixels, layout " << layout);
                std::vector<BYTE> line(std::size_t(n) * bytes);
                for (int i = 0; i < n; ++i) {
                    BYTE* p = &line[std::size_t(i) * bytes];
                    for (int k = 0; k < bytes - 1; ++k)
                        p[k] = BYTE(random());
                    const bool soft = layout == 1   ? i == n / 2
                                      : layout == 2 ? i >= 16 && i < 32
                                      : layout == 3 ? i >= n - 3
                                                    : false;
                    p[bytes - 1] = soft ? BYTE(1 + random() % 254) : (random() & 1 ? 255 : 0);
                }
                const std::vector<BYTE> before = line;
                blur_unpremultiply_alpha(line.data(), n, bytes);
                for (std::size_t p = 0; p < line.size(); p += bytes) {
                    const int a = before[p + bytes - 1];
                    for (int k = 0; k < bytes - 1; ++k) {
                        const int c = before[p + k];
                        const int expected =
                            a == 0 || a == 255 ? c : std::min(int(c * (255.0 / a) + 0.5), 255);
                        ASSERT_EQ(line[p + k], expected) << "alpha " << a << " colour " << c;
                    }
                }
            }
        }
}

TEST(GaussianBlur, EdgeCases)
{
    // A row of noise with a plateau of 200 in the middle: few repeats, so the full
    // convolution runs, whose taps include curve[L] = 1 while the divisor does not.
    auto plateau = [](int x, int) {
        return x >= 8 && x <= 12 ? grey(200) : (x % 2 ? grey(30) : grey(90));
    };
    struct Case {
        const char* name;
        double horizontal, vertical;
        int method;
        std::function<void(const CDibImage& before, const CDibImage& after)> check;
        std::function<ImagePtr()> image = [] { return make_rgb(12, 9, noisy); };
    };
    const Case cases[] = {
        {"both radii 0", 0, 0, 0,
         [](const CDibImage& b, const CDibImage& a) { EXPECT_EQ(bytes_of(a), bytes_of(b)); }},
        {"both radii negative", -3, -2, 1,
         [](const CDibImage& b, const CDibImage& a) { EXPECT_EQ(bytes_of(a), bytes_of(b)); }},
        {"vertical radius 0: rows of one colour stay, the rows differing", 3, 0, 0,
         [](const CDibImage& b, const CDibImage& a) { EXPECT_EQ(bytes_of(a), bytes_of(b)); },
         [] { return make_rgb(12, 9, [](int, int y) { return noisy(0, y); }); }},
        {"a flat image stays exact", 6, 6, 0,
         [](const CDibImage& b, const CDibImage& a) { EXPECT_EQ(bytes_of(a), bytes_of(b)); },
         [] { return make_flat_rgb(20, 20, RGB(200, 17, 90)); }},
        {"radius 1: a plateau of 200 comes out 201", 1, 0, 0,
         [](const CDibImage&, const CDibImage& a) { EXPECT_EQ(pixel(a, 10, 0), grey(201)); },
         [&] { return make_rgb(21, 1, plateau); }},
        {"alpha 0 everywhere: premultiplied colour 0, alpha 0", 2, 2, 1,
         [](const CDibImage&, const CDibImage& a) {
             EXPECT_EQ(pixel(a, 5, 5), RGB(0, 0, 0));
             EXPECT_EQ(a.GetAlpha(5, 5), 0);
         },
         [] {
             auto i = make_flat_rgb(12, 12, RGB(100, 150, 200));
             i->CreateAlpha(0);
             return i;
         }},
        {"alpha 255 everywhere: colours not rescaled", 3, 3, 0,
         [](const CDibImage& b, const CDibImage& a) { EXPECT_EQ(bytes_of(a), bytes_of(b)); },
         [] {
             auto i = make_flat_rgb(12, 12, RGB(100, 150, 201));
             i->CreateAlpha(255);
             return i;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto image = c.image();
        const CDibImage before(*image, TRUE);
        RecordingProgress progress;
        ASSERT_TRUE(image->GaussianBlur(nullptr, &progress, c.horizontal, c.vertical, c.method));
        c.check(before, *image);
        if (c.horizontal <= 0 && c.vertical <= 0)
            EXPECT_TRUE(progress.ranges.empty() && progress.positions.empty());
        else
            EXPECT_EQ(progress.positions.back(), 0);
    }
}

TEST(GaussianBlur, SmallRadiiTakeTheRunLengthPathWithFourPixelMargins)
{
    struct Case {
        const char* name;
        double horizontal, vertical;
        int method;
    };
    const Case cases[] = {
        {"radius 1 with method 0", 1, 1, 0},
        {"one radius 0, the other 3", 0, 3, 0},
        {"method 1", 5, 2.5, 1},
    };
    const RECT selected{10, 8, 14, 12};
    const RECT work{6, 4, 18, 16};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CImageDoc doc;
        select_rect(doc, 30, 24, selected);
        auto image = make_rgb(30, 24, noisy);
        auto expected = std::make_unique<CDibImage>(*image, TRUE);
        ASSERT_TRUE(gaussian_blur_rle(expected.get(), nullptr, c.horizontal, c.vertical, work.left,
                                      work.top, 12, 12));
        ASSERT_TRUE(image->GaussianBlur(&doc, nullptr, c.horizontal, c.vertical, c.method));
        EXPECT_EQ(bytes_of(*image), bytes_of(*expected));
    }
}

TEST(GaussianBlur, TheSelectionBoundsGrowByTheMarginsAndClipToTheImage)
{
    // Method 0 with radius 2.5: margins ceil(2.5) + 1 = 4 across, ceil(1.5) + 1 = 3 down,
    // clipped at the top edge.
    CImageDoc doc;
    select_rect(doc, 30, 24, RECT{10, 1, 14, 6});
    auto image = make_rgb(30, 24, noisy);
    const CDibImage before(*image, TRUE);
    auto expected = std::make_unique<CDibImage>(*image, TRUE);
    ASSERT_TRUE(gaussian_blur_iir(expected.get(), nullptr, 2.5, 1.5, 6, 0, 12, 9));
    ASSERT_TRUE(image->GaussianBlur(&doc, nullptr, 2.5, 1.5, 0));
    EXPECT_EQ(bytes_of(*image), bytes_of(*expected));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 30; ++x)
            if (!inside(RECT{6, 0, 18, 9}, x, y)) {
                ASSERT_EQ(pixel(*image, x, y), pixel(before, x, y)) << x << "," << y;
            }
}

TEST(GaussianBlur, ColumnsBlurAsRowsDo)
{
    // A vertical pass over the image equals the horizontal pass over its mirror image, for
    // both implementations and with alpha premultiplied around each line.
    for (int method : {0, 1}) {
        SCOPED_TRACE(method);
        auto image = noisy_image_with_alpha(45, 37);
        auto mirror = transposed(*image);
        ASSERT_TRUE(image->GaussianBlur(nullptr, nullptr, 0, 3.5, method));
        ASSERT_TRUE(mirror->GaussianBlur(nullptr, nullptr, 3.5, 0, method));
        EXPECT_EQ(bytes_of(*transposed(*image)), bytes_of(*mirror));
    }
}

TEST(GaussianBlur, WithADocumentTheChangeIsAnnouncedUnlessItIsAPreviewCopy)
{
    for (BOOL preview : {FALSE, TRUE}) {
        SCOPED_TRACE(preview);
        CImageDoc doc;
        doc.SetPreviewCopy(preview);
        auto image = make_rgb(16, 16, noisy);
        image->SetDocument(&doc);
        image->m_bPreviewCacheValid = TRUE;
        ASSERT_TRUE(image->GaussianBlur(&doc, nullptr, 3, 3, 0));
        EXPECT_EQ(image->m_bPreviewCacheValid, preview);
        image->SetDocument(nullptr);
    }
}

TEST(GaussianBlur, UndoRestoresTheExactBytes)
{
    CImageDoc doc;
    auto image = noisy_image_with_alpha(20, 14);
    image->SetDocument(&doc);
    const auto before = bytes_of(*image);
    ASSERT_TRUE(image->SaveUndo(1010, TRUE, RECT{}));
    ASSERT_TRUE(image->GaussianBlur(&doc, nullptr, 4, 4, 0));
    EXPECT_NE(bytes_of(*image), before);
    doc.UndoLast(TRUE, TRUE, nullptr);
    EXPECT_EQ(bytes_of(*image), before);
    image->SetDocument(nullptr);
}

namespace {

// The image's pixels as packed lines (colour bytes, then alpha), top row first.
struct Plane {
    int width = 0, height = 0, bytes = 0;
    std::vector<BYTE> data;

    BYTE* Row(int y) { return data.data() + std::size_t(y) * width * bytes; }
};

Plane plane_of(CDibImage& image)
{
    Plane p{image.GetWidth(), image.GetHeight(), line_pixel_bytes(image), {}};
    p.data.resize(std::size_t(p.width) * p.height * p.bytes);
    LockedBits bits(image);
    const ImageLineAccess access(image, bits, image, bits);
    for (int y = 0; y < p.height; ++y)
        access.ReadRow(0, y, p.width, p.Row(y));
    return p;
}

// The separable blur as the line filters always ran it: every column, then every row, each
// line premultiplied by alpha around the filter.
void blur_plane(
    Plane& p, bool alpha, double horizontal, double vertical,
    const std::function<std::vector<BYTE>(const std::vector<BYTE>&, int n, double length)>& line)
{
    const int bytes = p.bytes;
    auto run = [&](std::vector<BYTE>& pixels, int n, double length) {
        if (alpha)
            blur_premultiply_alpha(pixels.data(), n, bytes);
        pixels = line(pixels, n, length);
        if (alpha)
            blur_unpremultiply_alpha(pixels.data(), n, bytes);
    };
    if (vertical > 0)
        for (int x = 0; x < p.width; ++x) {
            std::vector<BYTE> column(std::size_t(p.height) * bytes);
            for (int y = 0; y < p.height; ++y)
                std::copy_n(p.Row(y) + x * bytes, bytes, &column[std::size_t(y) * bytes]);
            run(column, p.height, vertical + 1);
            for (int y = 0; y < p.height; ++y)
                std::copy_n(&column[std::size_t(y) * bytes], bytes, p.Row(y) + x * bytes);
        }
    if (horizontal > 0)
        for (int y = 0; y < p.height; ++y) {
            std::vector<BYTE> row(p.Row(y), p.Row(y) + std::size_t(p.width) * bytes);
            run(row, p.width, horizontal + 1);
            std::copy(row.begin(), row.end(), p.Row(y));
        }
}

// The run-length line filter: per channel, the runs formula where more than three quarters
// of the line repeats, else every tap.
std::vector<BYTE> rle_line_reference(const std::vector<BYTE>& src, int n, int bytes, double length)
{
    RleKernel kernel;
    EXPECT_TRUE(rle_make_kernel(blur_sigma(length), &kernel));
    const int half = kernel.half;
    std::vector<int> values(n + 2 * half), counts(n + 2 * half), sums(n);
    std::vector<BYTE> dst(src.size());
    for (int k = 0; k < bytes; ++k) {
        const int same =
            rle_encode_line(src.data() + k, n, bytes, half, values.data(), counts.data());
        if (same > 3 * n / 4)
            rle_convolve_runs(kernel, values.data(), counts.data(), n, dst.data() + k, bytes);
        else
            rle_convolve_full(kernel, values.data(), n, dst.data() + k, bytes, sums.data());
    }
    return dst;
}

// Blurs the image on the given number of threads and checks it against the line filter run
// over each plane.
void expect_line_filter_bytes(CDibImage& image, bool alpha, double horizontal, double vertical,
                              int workers)
{
    Plane expected = plane_of(image);
    blur_plane(expected, alpha, horizontal, vertical,
               [&](const std::vector<BYTE>& line, int n, double length) {
                   return rle_line_reference(line, n, expected.bytes, length);
               });
    SetParallelWorkerCount(workers);
    ASSERT_TRUE(image.GaussianBlur(nullptr, nullptr, horizontal, vertical, 1));
    SetParallelWorkerCount(0);
    ASSERT_EQ(plane_of(image).data, expected.data);
}

// Noise in scattered columns and rows over flat ground, so that lines of both forms occur.
ImagePtr sparse_image(int width, int height, bool alpha)
{
    auto image = make_rgb(width, height, [](int x, int y) {
        return x % 5 == 0 && y % 3 == 0 ? noisy(x, y) : RGB(90, 140, 200);
    });
    if (alpha) {
        image->CreateAlpha(255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetAlpha(x, y, x % 4 == 0 ? BYTE(40 + y) : 255);
    }
    return image;
}

ImagePtr random_image(int width, int height, bool alpha, unsigned seed)
{
    std::mt19937 random(seed);
    auto image = make_rgb(width, height, [&](int, int) { return COLORREF(random() & 0xFFFFFF); });
    if (alpha) {
        image->CreateAlpha(255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetAlpha(x, y, BYTE(random()));
    }
    return image;
}

} // namespace

// The run-length blur goes down bands of rows in one sweep; it gives the bytes of the line
// filter it replaced, on any number of threads.
TEST(GaussianBlur, RunLengthBandsGiveTheLineFilterBytes)
{
    struct Size {
        int width, height;
    };
    // 5 x 600: columns with more repeats than a byte counts.
    const Size sizes[] = {{37, 29}, {4, 3}, {70, 52}, {1, 9}, {5, 600}};
    const std::pair<double, double> radii[] = {{1, 1},   {1.5, 1.5}, {2, 3},   {5.66, 5.66},
                                               {10, 10}, {3.5, 0},   {0, 2.5}, {20, 6}};
    for (const Size size : sizes)
        for (bool alpha : {false, true})
            for (int kind = 0; kind < 2; ++kind)
                for (const auto& [horizontal, vertical] : radii)
                    for (int workers : {1, 3}) {
                        SCOPED_TRACE(testing::Message()
                                     << size.width << "x" << size.height << " alpha " << alpha
                                     << " kind " << kind << " radii " << horizontal << ","
                                     << vertical << " workers " << workers);
                        auto image = kind == 0 ? make_noise_rgb(size.width, size.height, alpha)
                                               : sparse_image(size.width, size.height, alpha);
                        expect_line_filter_bytes(*image, alpha, horizontal, vertical, workers);
                    }
}

// A shadow's ground: a flat rectangle on a flat (or, with alpha, transparent) field with a few
// specks, so that long stretches of rows and of pixels repeat and are broken again; below it
// a slope whose edge moves a pixel a row, meeting the ends of the stretches at every offset.
ImagePtr flat_shapes_image(int width, int height, bool alpha)
{
    const auto inRectangle = [](int x, int y) {
        return (x >= 30 && x < 190 && y >= 25 && y < 100) || (y >= 110 && x >= y - 50);
    };
    const auto speck = [](int x, int y) {
        return (x == 100 && y == 60) || (x == 37 && y == 40) || (x == 5 && y == 110);
    };
    auto image = make_rgb(width, height, [&](int x, int y) {
        return speck(x, y)         ? noisy(x, y)
               : inRectangle(x, y) ? RGB(20, 30, 40)
                                   : RGB(250, 240, 230);
    });
    if (alpha) {
        image->CreateAlpha(0);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image->SetAlpha(x, y, speck(x, y) ? 90 : inRectangle(x, y) ? 255 : 0);
    }
    return image;
}

class RunLengthFlatStretches : public VectorLevelTest {};

// Where every row or pixel a stretch of the output reads is the same, the bands repeat the
// output beside it instead of convolving: the bytes stay those of the line filter.
TEST_P(RunLengthFlatStretches, GiveTheLineFilterBytes)
{
    const std::pair<double, double> radii[] = {{3, 3}, {16, 16}, {20, 6}, {0, 12}, {12, 0}};
    for (bool alpha : {false, true})
        for (const auto& [horizontal, vertical] : radii)
            for (int workers : {1, 3}) {
                SCOPED_TRACE(testing::Message() << "alpha " << alpha << " radii " << horizontal
                                                << "," << vertical << " workers " << workers);
                auto image = flat_shapes_image(230, 160, alpha);
                expect_line_filter_bytes(*image, alpha, horizontal, vertical, workers);
            }
}
VELMORA_VECTOR_LEVELS(RunLengthFlatStretches);

// The recursive blur runs in single precision for small deviations on images without alpha
// (unpremultiplying would magnify a rounding step): on random images no sample is more than
// 1 from the double recursion as stated, and fewer than 1 in 1000 differ.
TEST(GaussianBlur, SinglePrecisionRecursionStaysWithinOneOfTheDoubleRecursion)
{
    const std::pair<double, double> radii[] = {{1.5, 1.5}, {2.5, 2.5}, {4, 3}, {5.66, 5.66},
                                               {7, 1.2},   {1.1, 7.5}, {8, 8}};
    const bool alpha = false;
    for (unsigned seed : {1u, 2u})
        for (const auto& [horizontal, vertical] : radii) {
            SCOPED_TRACE(testing::Message() << "radii " << horizontal << "," << vertical);
            ASSERT_TRUE(iir_single_suits(blur_sigma(horizontal + 1)));
            ASSERT_TRUE(iir_single_suits(blur_sigma(vertical + 1)));
            auto image = random_image(301, 203, alpha, seed * 100 + unsigned(horizontal * 10));
            Plane expected = plane_of(*image);
            blur_plane(expected, alpha, horizontal, vertical,
                       [&](const std::vector<BYTE>& line, int n, double length) {
                           return iir_reference(iir_coefficients(blur_sigma(length)), line, n,
                                                expected.bytes);
                       });
            ASSERT_TRUE(image->GaussianBlur(nullptr, nullptr, horizontal, vertical, 0));
            const Plane got = plane_of(*image);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < got.data.size(); ++i) {
                const int difference = std::abs(int(got.data[i]) - int(expected.data[i]));
                ASSERT_LE(difference, 1) << "sample " << i;
                differing += difference != 0;
            }
            EXPECT_LT(differing * 1000, got.data.size()) << differing << " differ";
        }
}

// Flat images of every level come out as the double recursion gives them (their own level
// for a gain just above 1, one less where it falls short of 1).
TEST(GaussianBlur, SinglePrecisionRecursionOfFlatImages)
{
    for (double radius : {1.5, 3.0, 5.66, 8.0})
        for (int v = 0; v < 256; ++v) {
            SCOPED_TRACE(testing::Message() << radius << " " << v);
            auto image = make_flat_rgb(11, 7, RGB(v, 255 - v, v / 2));
            Plane expected = plane_of(*image);
            blur_plane(expected, false, radius, radius,
                       [&](const std::vector<BYTE>& line, int n, double length) {
                           return iir_reference(iir_coefficients(blur_sigma(length)), line, n,
                                                expected.bytes);
                       });
            ASSERT_TRUE(image->GaussianBlur(nullptr, nullptr, radius, radius, 0));
            ASSERT_EQ(plane_of(*image).data, expected.data);
        }
}

// The single-precision recursion gives each lane the same bytes down columns as along rows,
// whichever way the lanes lie: one byte a pixel or three; in every form.
TEST(GaussianBlur, SinglePrecisionColumnsBlurAsRowsDo)
{
    const IirSingle c = iir_single_coefficients(iir_coefficients(blur_sigma(4.5)));
    struct Form {
        bool vectors, wide;
    };
    for (const Form form : {Form{true, true}, Form{true, false}, Form{false, false}})
        for (int steps : {1, 3, 9, 40})
            for (int lanes : {3, 24, 51}) {
                SCOPED_TRACE(testing::Message() << "vectors " << form.vectors << " wide "
                                                << form.wide << " " << steps << " " << lanes);
                set_blur_vectors_enabled(form.vectors);
                set_iir_wide_vectors_enabled(form.wide);
                std::mt19937 random(steps * 100 + lanes);
                std::vector<BYTE> down(std::size_t(steps) * lanes);
                for (BYTE& b : down)
                    b = BYTE(random());
                // Lane l along its own row, and lanes 3i .. 3i + 2 as the channels of row i.
                std::vector<BYTE> along(down.size()), channels(down.size());
                for (int s = 0; s < steps; ++s)
                    for (int l = 0; l < lanes; ++l) {
                        along[std::size_t(l) * steps + s] = down[std::size_t(s) * lanes + l];
                        channels[std::size_t(l / 3) * steps * 3 + s * 3 + l % 3] =
                            down[std::size_t(s) * lanes + l];
                    }
                std::vector<BYTE*> rows(steps), alongRows(lanes), channelRows(lanes / 3);
                for (int s = 0; s < steps; ++s)
                    rows[s] = down.data() + std::size_t(s) * lanes;
                for (int l = 0; l < lanes; ++l)
                    alongRows[l] = along.data() + std::size_t(l) * steps;
                for (int i = 0; i < lanes / 3; ++i)
                    channelRows[i] = channels.data() + std::size_t(i) * steps * 3;
                std::vector<float> scratch(std::max(
                    iir_single_columns_scratch(steps), iir_single_rows_scratch(steps, 3)));
                iir_single_columns(c, rows.data(), steps, 0, lanes, scratch.data());
                iir_single_rows(c, alongRows.data(), lanes, steps, 1, scratch.data());
                iir_single_rows(c, channelRows.data(), lanes / 3, steps, 3, scratch.data());
                set_blur_vectors_enabled(true);
                set_iir_wide_vectors_enabled(true);
                for (int s = 0; s < steps; ++s)
                    for (int l = 0; l < lanes; ++l) {
                        const BYTE expected = down[std::size_t(s) * lanes + l];
                        ASSERT_EQ(along[std::size_t(l) * steps + s], expected) << s << " " << l;
                        ASSERT_EQ(channels[std::size_t(l / 3) * steps * 3 + s * 3 + l % 3],
                                  expected)
                            << s << " " << l;
                    }
            }
}

namespace {

// The vector forms this processor has: AVX2, and the 512-bit forms of the run-length method
// and of the recursion where the processor has them. The plain forms run with vectors off.
struct VectorForm {
    const char* name;
    bool wide;
};

std::vector<VectorForm> vector_forms()
{
    std::vector<VectorForm> forms;
    if (blur_vectors_available())
        forms.push_back({"AVX2", false});
    if (blur_vectors_available() && (rle_wide_available() || iir_wide_vectors_available()))
        forms.push_back({"AVX-512", true});
    return forms;
}

// Runs `work` in one form (null: the plain one), then restores the default.
template <typename Work> auto in_form(const VectorForm* form, Work work)
{
    set_blur_vectors_enabled(form != nullptr);
    set_rle_wide_enabled(form && form->wide);
    set_iir_wide_vectors_enabled(form && form->wide);
    auto result = work();
    set_blur_vectors_enabled(true);
    set_rle_wide_enabled(true);
    set_iir_wide_vectors_enabled(true);
    return result;
}

} // namespace

// Every vector form the processor has gives the plain forms' bytes.
TEST(GaussianBlur, VectorAndPlainFormsGiveTheSameBytes)
{
    const std::vector<VectorForm> forms = vector_forms();
    if (forms.empty())
        GTEST_SKIP() << "no AVX2";
    struct Case {
        int width, height;
        int depth;
        bool alpha;
    };
    const Case cases[] = {{67, 45, 24, false},
                          {67, 45, 24, true},
                          {40, 17, 8, false},
                          {33, 21, 8, true},
                          {3, 70, 24, false},
                          {130, 9, 24, false},
                          {50, 33, 8, false},
                          // Enough samples that a sum rounded otherwise shows in a byte.
                          {401, 301, 24, false},
                          // Rows too long for the row form to keep every sample.
                          {5600, 19, 24, false},
                          {16500, 17, 8, false}};
    for (const Case& c : cases)
        for (int method : {0, 1})
            for (double radius : {2.0, 5.66, 10.0}) {
                SCOPED_TRACE(testing::Message()
                             << c.width << "x" << c.height << " depth " << c.depth << " alpha "
                             << c.alpha << " method " << method << " radius " << radius);
                auto make = [&] {
                    auto image = std::make_unique<CDibImage>();
                    EXPECT_TRUE(image->CreateDIB(c.width, c.height, WORD(c.depth)));
                    {
                        LockedBits bits(*image);
                        std::mt19937 random(c.width * 31 + c.depth);
                        for (int y = 0; y < c.height; ++y) {
                            BYTE* row = image->GetPixelPtr(0, y, bits.get());
                            for (int i = 0; i < c.width * c.depth / 8; ++i)
                                row[i] = BYTE(random());
                        }
                    }
                    if (c.alpha) {
                        image->CreateAlpha(255);
                        for (int y = 0; y < c.height; ++y)
                            for (int x = 0; x < c.width; ++x)
                                image->SetAlpha(x, y, BYTE(x * 37 + y * 11));
                    }
                    return image;
                };
                const auto blurred = [&](const VectorForm* form) {
                    return in_form(form, [&] {
                        auto image = make();
                        EXPECT_TRUE(image->GaussianBlur(nullptr, nullptr, radius, radius, method));
                        return bytes_of(*image);
                    });
                };
                const auto plain = blurred(nullptr);
                for (const VectorForm& form : forms)
                    EXPECT_EQ(blurred(&form), plain) << form.name;
            }
}

// The run-length convolution over the curves of lengths 1 to 50 in quarter steps (a whole
// length has a last tap of about 1): each vector form gives the plain form's bytes, with and
// without the last tap, on random lines, on lines of 255 (where a last tap can lift a
// quotient above 255) and on counts around the vector widths.
TEST(GaussianBlur, RunLengthConvolutionFormsAgreeOnEveryCurve)
{
    const std::vector<VectorForm> forms = vector_forms();
    if (forms.empty())
        GTEST_SKIP() << "no AVX2";
    std::mt19937 random(7);
    for (int quarters = 4; quarters <= 200; ++quarters) {
        RleKernel kernel;
        RleTaps taps;
        ASSERT_TRUE(rle_make_kernel(blur_sigma(quarters / 4.0), &kernel));
        ASSERT_TRUE(rle_prepare_taps(kernel, &taps));
        for (int count : {1, 31, 64, 97, 200})
            for (bool bright : {false, true}) {
                SCOPED_TRACE(testing::Message() << "length " << quarters / 4.0 << " count " << count
                                                << " bright " << bright);
                std::vector<std::vector<BYTE>> store(2 * std::size_t(taps.half) + 1);
                std::vector<const BYTE*> lines;
                for (std::vector<BYTE>& line : store) {
                    line.resize(count);
                    for (BYTE& b : line)
                        b = bright ? 255 : BYTE(random());
                    lines.push_back(line.data());
                }
                std::vector<BYTE> full(count);
                for (BYTE& b : full)
                    b = random() & 1 ? 0xFF : 0;
                const BYTE* const masks[] = {nullptr, full.data()};
                for (const BYTE* mask : masks) {
                    const auto convolved = [&](const VectorForm* form) {
                        return in_form(form, [&] {
                            std::vector<BYTE> out(count);
                            rle_convolve_taps(taps, lines.data(), mask, out.data(), count);
                            return out;
                        });
                    };
                    const std::vector<BYTE> plain = convolved(nullptr);
                    for (const VectorForm& form : forms)
                        ASSERT_EQ(convolved(&form), plain) << form.name << " mask " << !!mask;
                }
            }
    }
}

namespace {

void tall_columns_give_the_bytes_of_turned_rows(int width, int height)
{
    std::mt19937 random(11);
    std::vector<BYTE> levels(std::size_t(width) * height);
    for (BYTE& b : levels)
        b = BYTE(random() % 7 == 0 ? random() : 120 + random() % 9);
    const auto tall = make_grey(width, height, [&](int x, int y) { return levels[y * width + x]; });
    const auto turned = make_grey(height, width, [&](int x, int y) { return levels[x * width + y]; });
    ASSERT_TRUE(gaussian_blur_iir(turned.get(), nullptr, 4.5, 0, 0, 0, height, width));
    std::vector<VectorForm> forms = vector_forms();
    forms.insert(forms.begin(), VectorForm{"plain", false});
    for (const VectorForm& form : forms)
        for (int workers : {1, 0}) {
            SCOPED_TRACE(testing::Message() << form.name << " workers " << workers);
            auto image = std::make_unique<CDibImage>(*tall, TRUE);
            SetParallelWorkerCount(workers);
            const BOOL done = in_form(form.name == std::string("plain") ? nullptr : &form, [&] {
                return gaussian_blur_iir(image.get(), nullptr, 0, 4.5, 0, 0, width, height);
            });
            SetParallelWorkerCount(0);
            ASSERT_TRUE(done);
            int differing = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    differing += level(*image, x, y) != level(*turned, y, x);
            EXPECT_EQ(differing, 0);
        }
}

} // namespace

// Tall columns are filtered in blocks they are copied into; the recursion down a column is
// the one along a row, so a tall image blurred down gives the bytes of its turned image
// blurred across, in every vector form and on any number of threads.
TEST(GaussianBlur, TallColumnsGiveTheBytesOfTurnedRows)
{
    // Columns longer than are filtered in place; so long that a block takes fewer lanes
    // than a strip, and the turned rows too long for the row form to keep every sample.
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{70, 1500}, Size{130, 40000}}) {
        SCOPED_TRACE(testing::Message() << size.width << " x " << size.height);
        tall_columns_give_the_bytes_of_turned_rows(size.width, size.height);
    }
}

// The recursive blur's exact bytes on an image taller and wider than the strips and blocks it
// is worked in, pinned by digests: single precision (deviation 2) on colour and grey, double
// precision (radius 10) on colour; every vector form, one thread or all.
TEST(GaussianBlur, RecursiveBlurOfALargeImageKeepsItsBytes)
{
    const double radiusOfSigma2 = 2 * std::sqrt(2 * std::log(255.0)) - 1;
    struct Case {
        int depth;
        double radius;
        std::uint64_t digest;
    };
    const Case cases[] = {{24, radiusOfSigma2, 5072703979540942745ull},
                          {8, radiusOfSigma2, 3951794495702318222ull},
                          {24, 10.0, 12072302271796280131ull}};
    const int width = 1337, height = 1111;
    // Noise on the left, smooth ramps on the right, a sharp edge between.
    const auto sample = [](int x, int y, int channel) {
        if (x < 500)
            return int((unsigned(x * 7919 + y * 104729 + channel * 31337) * 2654435761u) >> 24);
        return (x * (channel + 1) + y * 3) / 7 % 256;
    };
    std::vector<VectorForm> forms = vector_forms();
    forms.insert(forms.begin(), VectorForm{"plain", false});
    for (const Case& c : cases)
        for (const VectorForm& form : forms)
            for (int workers : {1, 3, 0}) {
                SCOPED_TRACE(testing::Message() << "depth " << c.depth << " radius " << c.radius
                                                << " " << form.name << " workers " << workers);
                auto image = c.depth == 8 ? make_grey(width, height,
                                                      [&](int x, int y) { return sample(x, y, 0); })
                                          : make_rgb(width, height, [&](int x, int y) {
                                                return RGB(sample(x, y, 0), sample(x, y, 1),
                                                           sample(x, y, 2));
                                            });
                SetParallelWorkerCount(workers);
                const BOOL done =
                    in_form(form.name == std::string("plain") ? nullptr : &form, [&] {
                        return image->GaussianBlur(nullptr, nullptr, c.radius, c.radius, 0);
                    });
                SetParallelWorkerCount(0);
                ASSERT_TRUE(done);
                EXPECT_EQ(digest_of(*image), c.digest);
            }
}

namespace {

// Colour noise under an alpha plane: `hard` gives an opaque ellipse a quarter of the image
// across in its middle, with clear stretches on all four sides longer than the recursion takes to
// decay below the smallest normal double; otherwise alpha is noise of every level.
ImagePtr blur_with_alpha_input(int width, int height, int depth, bool hard)
{
    auto image = std::make_unique<CDibImage>();
    EXPECT_TRUE(image->CreateDIB(width, height, WORD(depth)));
    {
        LockedBits bits(*image);
        for (int y = 0; y < height; ++y) {
            BYTE* row = image->GetPixelPtr(0, y, bits.get());
            for (int i = 0; i < width * depth / 8; ++i)
                row[i] = BYTE((unsigned(i * 7919 + y * 104729) * 2654435761u) >> 24);
        }
    }
    image->CreateAlpha(255);
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double dx = (x + 0.5 - cx) / (width / 8.0), dy = (y + 0.5 - cy) / (height / 8.0);
            const BYTE noise = BYTE((unsigned(x * 31337 + y * 7727) * 2654435761u) >> 24);
            image->SetAlpha(x, y, hard ? (dx * dx + dy * dy <= 1 ? 255 : 0) : noise);
        }
    return image;
}

// Blurs `image` (made afresh by `make` for each run) by `radius` over `rect` (empty: the whole
// image) in the plain form and every vector form, on one worker and on all, and expects
// `digest` from each run.
template <typename Make>
void expect_iir_digest_in_every_form(Make make, int width, int height, double radius, RECT rect,
                                     std::uint64_t digest)
{
    std::vector<VectorForm> forms = vector_forms();
    forms.insert(forms.begin(), VectorForm{"plain", false});
    if (rect.right == 0)
        rect = RECT{0, 0, width, height};
    for (const VectorForm& form : forms)
        for (int workers : {1, 0}) {
            SCOPED_TRACE(testing::Message() << form.name << " workers " << workers);
            auto image = make();
            SetParallelWorkerCount(workers);
            const BOOL done = in_form(form.name == std::string("plain") ? nullptr : &form, [&] {
                return gaussian_blur_iir(image.get(), nullptr, radius, radius, rect.left,
                                         rect.top, rect.right - rect.left,
                                         rect.bottom - rect.top);
            });
            SetParallelWorkerCount(0);
            ASSERT_TRUE(done);
            EXPECT_EQ(digest_of(*image), digest);
        }
}

} // namespace

// The recursion in double precision that images with alpha take, pinned by digests of its
// exact bytes: hard alpha with clear stretches long enough that the recursion decays to the
// smallest doubles there (across and down), soft alpha, grey and colour, small radii and
// radius 100, whole images and a rectangle within one; every vector form, one thread or all.
TEST(GaussianBlur, RecursiveBlurWithAlphaKeepsItsBytes)
{
    struct Case {
        int width, height, depth;
        bool hard;
        double radius;
        RECT rect; // empty: the whole image
        std::uint64_t digest;
    };
    const Case cases[] = {
        {2601, 23, 24, true, 5, {}, 16305559401875076157ull},
        {19, 2603, 24, true, 5, {}, 18021342475046918220ull},
        {2417, 2311, 24, true, 5, {21, 13, 2390, 2290}, 7701279772972790548ull},
        {1999, 17, 8, true, 2, {}, 2430327900682585070ull},
        {67, 45, 24, false, 1.5, {}, 4051846805944857907ull},
        {301, 211, 8, false, 2, {}, 16862626974860166455ull},
        {523, 389, 24, false, 5, {}, 7420349083980591973ull},
        {523, 389, 24, false, 100, {}, 13584919089720994885ull},
        {2601, 29, 24, true, 100, {}, 11596874915621126095ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth
                                        << " hard " << c.hard << " radius " << c.radius);
        expect_iir_digest_in_every_form(
            [&] { return blur_with_alpha_input(c.width, c.height, c.depth, c.hard); }, c.width,
            c.height, c.radius, c.rect, c.digest);
    }
}

// Opaque blocks of an image with alpha take a shorter way through the recursion in double
// precision; these digests were taken before it existed. Alpha opaque everywhere, or but for
// one clear pixel (blocks of lines through it take the full way), colour and grey, odd sizes
// whose last block is short, radius 100 and small, a rectangle within the image.
TEST(GaussianBlur, OpaqueAlphaBlursToTheSameBytes)
{
    struct Case {
        int width, height, depth;
        bool hole;
        double radius;
        RECT rect; // empty: the whole image
        std::uint64_t digest;
    };
    const Case cases[] = {
        {523, 389, 24, false, 100, {}, 6395934291394961613ull},
        {523, 389, 24, true, 100, {}, 18129200348576710321ull},
        {61, 2003, 24, true, 5, {}, 5293617965833634590ull},
        {301, 211, 8, false, 2, {}, 917178970373290441ull},
        {301, 211, 8, true, 100, {}, 14984620258599581773ull},
        {417, 311, 24, true, 10, {21, 13, 390, 290}, 2720689730123301245ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " depth " << c.depth
                                        << " hole " << c.hole << " radius " << c.radius);
        expect_iir_digest_in_every_form(
            [&] {
                auto image = blur_with_alpha_input(c.width, c.height, c.depth, false);
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        image->SetAlpha(x, y, 255);
                if (c.hole)
                    image->SetAlpha(c.width / 3, c.height / 2, 0);
                return image;
            },
            c.width, c.height, c.radius, c.rect, c.digest);
    }
}

// A grey plane blurred in the double recursion comes out as the same bytes do as the alpha
// of an image with alpha, and an opaque grey as the colour of an opaque image where lines of
// 255s stay 255: the premises of the 3D border's grey bump map. Every vector form.
TEST(GaussianBlur, DoubleRecursionOfAGreyPlaneGivesTheBytesOfALaneWithAlpha)
{
    struct Case {
        int width, height;
        double radius;
    };
    const Case cases[] = {{37, 29, 2}, {300, 17, 5}, {9, 260, 8}, {64, 64, 30}, {5, 3, 2.5}};
    std::vector<const VectorForm*> forms = {nullptr};
    const std::vector<VectorForm> vectorForms = vector_forms();
    for (const VectorForm& form : vectorForms)
        forms.push_back(&form);
    auto grey_of = [](int width, int height, const std::function<BYTE(int, int)>& value) {
        auto grey = std::make_unique<CDibImage>();
        grey->CreateGrayDIB(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                grey->SetPixel(x, y, value(x, y));
        return grey;
    };
    for (const Case& c : cases) {
        for (const VectorForm* form : forms) {
            SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << ", radius "
                                            << c.radius << ", " << (form ? form->name : "plain"));
            const RECT whole{0, 0, c.width, c.height};
            for (const bool sparse : {false, true}) {
                ImagePtr colour = sparse ? sparse_image(c.width, c.height, true)
                                         : random_image(c.width, c.height, true, 7);
                auto alpha = grey_of(c.width, c.height,
                                     [&](int x, int y) { return colour->GetAlpha(x, y); });
                in_form(form, [&] {
                    return colour->GaussianBlur(nullptr, nullptr, c.radius, c.radius, 0) &&
                           gaussian_blur_iir_double(alpha.get(), nullptr, c.radius, c.radius,
                                                    whole);
                });
                for (int y = 0; y < c.height; ++y)
                    for (int x = 0; x < c.width; ++x)
                        ASSERT_EQ(alpha->GetPixelValue(x, y), colour->GetAlpha(x, y))
                            << x << ", " << y;
            }

            const auto value = [](int x, int y) { return BYTE(GetRValue(noisy(x, y))); };
            ImagePtr opaque = make_rgb(c.width, c.height, [&](int x, int y) {
                const BYTE v = value(x, y);
                return RGB(v, v, v);
            });
            opaque->CreateAlpha(255);
            auto plane = grey_of(c.width, c.height, value);
            auto planeWithAlpha = grey_of(c.width, c.height, value);
            planeWithAlpha->CreateAlpha(255);
            const bool keeps = gaussian_blur_iir_keeps_opaque(c.radius, c.height) &&
                               gaussian_blur_iir_keeps_opaque(c.radius, c.width);
            in_form(form, [&] {
                return opaque->GaussianBlur(nullptr, nullptr, c.radius, c.radius, 0) &&
                       planeWithAlpha->GaussianBlur(nullptr, nullptr, c.radius, c.radius, 0) &&
                       gaussian_blur_iir_double(plane.get(), nullptr, c.radius, c.radius, whole);
            });
            for (int y = 0; y < c.height; ++y)
                for (int x = 0; x < c.width; ++x) {
                    const BYTE expected = GetRValue(pixel(*opaque, x, y));
                    ASSERT_EQ(planeWithAlpha->GetPixelValue(x, y), expected) << x << ", " << y;
                    if (keeps)
                        ASSERT_EQ(plane->GetPixelValue(x, y), expected) << x << ", " << y;
                }
        }
    }
}
