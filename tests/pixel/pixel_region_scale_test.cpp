#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region_scale.h"
#include "resample_fixtures.h"

namespace {

using Values = std::vector<int>;

// Scales a w x h source of the given layout to dw x dh and returns the result's values.
Values scaled(int w, int h, int bytes, bool alpha, const Values& source, int dw, int dh,
              int interpolation)
{
    TempBufferPtr src = buffer_of(w, h, bytes, alpha, source);
    TempBufferPtr dst = blank_buffer(dw, dh, bytes, alpha, 7);
    PixelRegion s = whole_region(src.get()), d = whole_region(dst.get());
    EXPECT_TRUE(pixel_region_scale(&s, &d, interpolation));
    return packed_values(dst.get());
}

// The taps of one destination index along a shrinking axis: the source indices from `first`
// on and their weights.
struct ExactTaps {
    int first = 0;
    std::vector<double> weights;
};

// The taps of one shrinking axis by the filter's definition, in double precision: the kernel
// read at (source index - centre) times the reduction, indices past the edges folded onto the
// edge pixel, the weights normalised to 1.
std::vector<ExactTaps> reference_taps(int size, int destSize, bool lanczos)
{
    const std::unique_ptr<float[]> table = lanczos_lookup_table();
    const double scale = static_cast<double>(destSize) / size;
    const double squeeze = std::min(scale, 1.0);
    const double reach = (lanczos ? 3 : 2) / squeeze;
    std::vector<ExactTaps> taps(destSize);
    for (int d = 0; d < destSize; ++d) {
        const double centre = (d + 0.5) / scale - 0.5;
        const int lo = static_cast<int>(std::ceil(centre - reach));
        const int hi = static_cast<int>(std::floor(centre + reach));
        ExactTaps& out = taps[d];
        out.first = std::clamp(lo, 0, size - 1);
        out.weights.assign(std::clamp(hi, 0, size - 1) - out.first + 1, 0.0);
        double sum = 0;
        for (int j = lo; j <= hi; ++j) {
            const double x = std::fabs((j - centre) * squeeze);
            double k;
            if (lanczos) {
                const int entry = static_cast<int>(x * kLanczosStepsPerUnit + 0.5);
                k = entry < kLanczosTableSize ? table[entry] : 0;
            } else {
                k = x < 1 ? (1.5 * x - 2.5) * x * x + 1
                  : x < 2 ? ((-0.5 * x + 2.5) * x - 4) * x + 2
                          : 0;
            }
            out.weights[std::clamp(j, 0, size - 1) - out.first] += k;
            sum += k;
        }
        for (double& w : out.weights)
            w /= sum;
    }
    return taps;
}

// A shrink of packed 3-colour values (with alpha when `alpha`) worked out in double precision
// from the reference taps: colour premultiplied by alpha, summed down and across, divided by
// the alpha sum and rounded to the nearest byte.
Values reference_shrink(int w, int h, bool alpha, const Values& source, int dw, int dh,
                        bool lanczos)
{
    const auto columns = reference_taps(w, dw, lanczos);
    const auto rows = reference_taps(h, dh, lanczos);
    const int packed = alpha ? 4 : 3;
    auto value = [&](int x, int y, int c) {
        const int* p = &source[(static_cast<std::size_t>(y) * w + x) * packed];
        if (!alpha)
            return static_cast<double>(p[c]);
        return c < 3 ? p[c] * (p[3] / 255.0) : p[3];
    };
    auto nearest = [](double v) {
        return static_cast<int>(std::clamp(std::floor(v + 0.5), 0.0, 255.0));
    };
    Values out;
    std::vector<double> down(static_cast<std::size_t>(w) * packed);
    for (int y = 0; y < dh; ++y) {
        std::fill(down.begin(), down.end(), 0.0);
        for (std::size_t t = 0; t < rows[y].weights.size(); ++t) {
            for (int x = 0; x < w; ++x) {
                for (int c = 0; c < packed; ++c)
                    down[x * packed + c] += rows[y].weights[t] * value(x, rows[y].first + t, c);
            }
        }
        for (int x = 0; x < dw; ++x) {
            double sums[4] = {};
            for (std::size_t t = 0; t < columns[x].weights.size(); ++t) {
                for (int c = 0; c < packed; ++c)
                    sums[c] += columns[x].weights[t] * down[(columns[x].first + t) * packed + c];
            }
            if (!alpha) {
                for (int c = 0; c < 3; ++c)
                    out.push_back(nearest(sums[c]));
            } else if (sums[3] <= 0.001) {
                out.insert(out.end(), 4, 0);
            } else {
                for (int c = 0; c < 3; ++c)
                    out.push_back(nearest(255 * sums[c] / sums[3]));
                out.push_back(nearest(sums[3]));
            }
        }
    }
    return out;
}

struct ScaleCase {
    const char* name;
    int interpolation;
    int w, h;
    Values source;
    int dw, dh;
    Values expected;
};

} // namespace

// Worked values of each interpolation on grey rows and columns.
TEST(PixelRegionScale, WorkedValues)
{
    const ScaleCase cases[] = {
        // (4 x + 2) / 2: source pixels 1 and 3.
        {"nearest halves a row", INTERPOLATION_NEAREST, 4, 1, {10, 20, 30, 40}, 2, 1, {20, 40}},
        {"nearest enlarges",
         INTERPOLATION_NEAREST,
         2,
         2,
         {1, 2, 3, 4},
         3,
         3,
         {1, 2, 2, 3, 4, 4, 3, 4, 4}},
        {"box shrink averages pairs", INTERPOLATION_LINEAR, 4, 1, {10, 20, 31, 50}, 2, 1, {15, 41}},
        {"box shrink by 1.5 weighs the shared pixel half",
         INTERPOLATION_LINEAR,
         3,
         1,
         {30, 60, 90},
         2,
         1,
         {40, 80}},
        {"rows shrink by 2", INTERPOLATION_LINEAR, 1, 4, {10, 20, 31, 50}, 1, 2, {15, 41}},
        {"2 x 2 blocks",
         INTERPOLATION_LINEAR,
         4,
         2,
         {0, 10, 100, 100, 20, 30, 100, 101},
         2,
         1,
         {15, 100}},
        // The first pixel extrapolates: p0 - 0.5 (p1 - p0).
        {"linear enlarge by 2", INTERPOLATION_LINEAR, 2, 1, {100, 200}, 4, 1, {50, 100, 150, 200}},
        {"linear enlarge overshoot is clamped",
         INTERPOLATION_LINEAR,
         2,
         1,
         {10, 250},
         4,
         1,
         {0, 10, 130, 250}},
        {"linear enlarge downwards",
         INTERPOLATION_LINEAR,
         2,
         1,
         {200, 100},
         4,
         1,
         {250, 200, 150, 100}},
        {"cubic enlarge by 2", INTERPOLATION_CUBIC, 2, 1, {100, 200}, 4, 1, {94, 100, 150, 200}},
        // Vertically the first rows read row 0 twice over, so nothing is extrapolated.
        {"linear enlarge of rows",
         INTERPOLATION_LINEAR,
         1,
         2,
         {100, 200},
         1,
         4,
         {100, 100, 150, 200}},
    };
    for (const ScaleCase& c : cases)
        EXPECT_EQ(scaled(c.w, c.h, 1, false, c.source, c.dw, c.dh, c.interpolation), c.expected)
            << c.name;
}

TEST(PixelRegionScale, TransparentPixelsGiveNoColour)
{
    // Grey with alpha: a transparent pixel's colour must not bleed into its neighbour.
    EXPECT_EQ(scaled(2, 1, 1, true, {200, 255, 100, 0}, 1, 1, INTERPOLATION_LINEAR),
              (Values{200, 128}));
    EXPECT_EQ(scaled(2, 1, 1, true, {200, 255, 100, 0}, 4, 1, INTERPOLATION_LINEAR),
              (Values{200, 255, 200, 255, 200, 128, 0, 0}));
    EXPECT_EQ(scaled(2, 2, 3, true, {9, 9, 9, 0, 50, 60, 70, 0, 1, 2, 3, 0, 4, 5, 6, 0}, 1, 1,
                     INTERPOLATION_CUBIC),
              (Values{0, 0, 0, 0}))
        << "a pixel that gathers no alpha is all zeros";
}

TEST(PixelRegionScale, SameSizeReproducesTheSourceButClearsTransparentPixels)
{
    const Values source = {10, 20, 30, 255, 40,  50,  60, 128, 70,  80,  90,  1,
                           1,  2,  3,  0,   200, 100, 0,  77,  255, 255, 255, 255};
    Values expected = source;
    for (int i = 0; i < 3; ++i)
        expected[12 + i] = 0;
    for (int interpolation : {INTERPOLATION_LINEAR, INTERPOLATION_CUBIC})
        EXPECT_EQ(scaled(3, 2, 3, true, source, 3, 2, interpolation), expected) << interpolation;
    EXPECT_EQ(scaled(3, 2, 3, true, source, 3, 2, INTERPOLATION_LANCZOS), source)
        << "Lanczos copies rows of equal size";
    EXPECT_EQ(scaled(3, 2, 3, true, source, 3, 2, INTERPOLATION_NEAREST), source);
}

TEST(PixelRegionScale, LanczosKeepsFlatAreasAndIgnoresTransparentColour)
{
    Values flat(9, 100);
    for (int v : scaled(3, 3, 1, false, flat, 7, 5, INTERPOLATION_LANCZOS))
        EXPECT_TRUE(v == 100 || v == 99) << v << " (sums are truncated)";

    Values out = scaled(2, 1, 1, true, {200, 255, 0, 0}, 4, 1, INTERPOLATION_LANCZOS);
    for (int x = 0; x < 4; ++x)
        if (out[2 * x + 1] > 0)
            EXPECT_GE(out[2 * x], 199) << "pixel " << x;
    EXPECT_GT(out[1], out[7]) << "alpha falls off towards the transparent pixel";
}

// Two taps inside the source at each point, read from the table at 4000 steps a unit:
// x = 1 weighs the pixels by L(0.125) and L(0.625), x = 0 overshoots below 0 and is clamped.
TEST(PixelRegionScale, LanczosWorkedValues)
{
    EXPECT_EQ(scaled(2, 1, 1, false, {0, 255}, 3, 1, INTERPOLATION_LANCZOS), (Values{0, 79, 175}));
}

TEST(PixelRegionScale, LanczosBelowTheSmallestScaleWritesNothing)
{
    TempBufferPtr src = blank_buffer(200, 200, 1, false, 50);
    TempBufferPtr dst = blank_buffer(1, 1, 1, false, 7);
    PixelRegion s = whole_region(src.get()), d = whole_region(dst.get());
    EXPECT_FALSE(pixel_region_scale(&s, &d, INTERPOLATION_LANCZOS));
    EXPECT_EQ(packed_values(dst.get()), (Values{7}));
}

TEST(PixelRegionScale, LanczosWeightTable)
{
    std::unique_ptr<float[]> table = lanczos_lookup_table();
    ASSERT_TRUE(table);
    EXPECT_EQ(table[0], 1.0f);
    // Entry i is x = 3 i / 15999: entry 5333 is x = 1, a zero of the kernel.
    EXPECT_NEAR(table[5333], 0.0f, 1e-6);
    const double x = 2666 * 3.0 / 15999, pi = 3.141592653589793;
    const double expected = std::sin(pi * x) / (pi * x) * std::sin(pi * x / 3) / (pi * x / 3);
    EXPECT_NEAR(table[2666], expected, 1e-6);
    EXPECT_NEAR(table[kLanczosTableSize - 1], 0.0f, 1e-6);
}

TEST(PixelRegionScale, MismatchedLayoutsAndEmptyWindowsWriteNothing)
{
    TempBufferPtr grey = blank_buffer(4, 4, 1, false, 50);
    TempBufferPtr greyAlpha = blank_buffer(2, 2, 1, true, 7);
    TempBufferPtr colour = blank_buffer(2, 2, 3, false, 7);
    PixelRegion s = whole_region(grey.get());
    for (TempBuffer* target : {greyAlpha.get(), colour.get()}) {
        PixelRegion d = whole_region(target);
        for (int interpolation = 0; interpolation < 4; ++interpolation)
            EXPECT_FALSE(pixel_region_scale(&s, &d, interpolation));
        EXPECT_FALSE(pixel_region_subsample_area(&s, &d, 1));
        for (int v : packed_values(target))
            EXPECT_EQ(v, 7);
    }
    PixelRegion d = whole_region(colour.get());
    pixel_region_set_rect(&s, 0, 0, 0, 4);
    EXPECT_FALSE(pixel_region_scale(&s, &d, INTERPOLATION_LINEAR));
}

// Image rows are stored bottom-up; the scalers must still see row 0 at the top.
TEST(PixelRegionScale, ImageSourcesScaleTopDown)
{
    CDibImage source, target;
    ASSERT_TRUE(source.CreateDIB(2, 2, 24));
    ASSERT_TRUE(target.CreateDIB(4, 4, 24));
    source.SetPixel(0, 0, RGB(255, 0, 0));
    source.SetPixel(1, 0, RGB(0, 255, 0));
    source.SetPixel(0, 1, RGB(0, 0, 255));
    source.SetPixel(1, 1, RGB(255, 255, 255));
    PixelRegion s, d;
    pixel_region_attach_image(&s, &source, 0, 0, 2, 2, false);
    pixel_region_attach_image(&d, &target, 0, 0, 4, 4, true);
    ASSERT_TRUE(pixel_region_scale(&s, &d, INTERPOLATION_NEAREST));
    EXPECT_EQ(target.GetPixelValue(0, 0), LONG(RGB(255, 0, 0)));
    EXPECT_EQ(target.GetPixelValue(3, 0), LONG(RGB(0, 255, 0)));
    EXPECT_EQ(target.GetPixelValue(0, 3), LONG(RGB(0, 0, 255)));
    EXPECT_EQ(target.GetPixelValue(3, 3), LONG(RGB(255, 255, 255)));
}

// The cubic and Lanczos loops were rewritten for speed; these digests of their results, taken
// from the straightforward per-pixel loops, pin that every byte stays the same. The sizes
// that shrink an axis (18 x 11, 50 x 13) pin the widened kernels' results.
TEST(PixelRegionScale, FilteredScalingKeepsItsExactResults)
{
    const struct {
        int bytes;
        bool alpha;
    } layouts[] = {{1, false}, {3, false}, {3, true}};
    const struct {
        int dw, dh;
    } sizes[] = {{74, 46}, {18, 11}, {50, 13}, {37, 60}};
    std::vector<unsigned long long> digests;
    for (int interpolation : {INTERPOLATION_CUBIC, INTERPOLATION_LANCZOS})
        for (const auto& layout : layouts) {
            Values source;
            unsigned state = 12345;
            for (int i = 0; i < 37 * 23 * (layout.bytes + (layout.alpha ? 1 : 0)); ++i) {
                state = state * 1103515245u + 12345u;
                source.push_back(static_cast<int>((state >> 16) & 255));
            }
            for (const auto& size : sizes) {
                unsigned long long digest = 1469598103934665603ull;
                for (int v : scaled(37, 23, layout.bytes, layout.alpha, source, size.dw, size.dh,
                                    interpolation))
                    digest = (digest ^ static_cast<unsigned>(v)) * 1099511628211ull;
                digests.push_back(digest);
            }
        }
    const std::vector<unsigned long long> expected = {
        9352610988141209719ull, 15541882340699077050ull, 11202837684193832967ull,
        4020214808877261112ull, 12665989508911328711ull, 15064656497693605722ull,
        17355263418784841704ull, 7576556813041358142ull, 7987488628847919789ull,
        2279894326943905644ull, 16917112942205093648ull, 5254333814199888023ull,
        13937231536876201928ull, 14149261029033988166ull, 9464691693081832194ull,
        18177316914826963254ull, 9019459106865046604ull, 18244303281280384498ull,
        8876140274008473708ull, 11846408328075879233ull, 16418347578788373884ull,
        13332844755845665503ull, 18321880557618206006ull, 7932957444508286215ull,
    };
    EXPECT_EQ(digests, expected);
}

// Enlargements wider than the pieces the rows are summed in, with and without alpha, one
// colour byte and three: digests of the results of the loops that summed one pixel at a time.
TEST(PixelRegionScale, WideEnlargementsKeepTheirExactResults)
{
    const struct {
        int bytes;
        bool alpha;
    } layouts[] = {{1, false}, {1, true}, {3, false}, {3, true}};
    std::vector<unsigned long long> digests;
    for (int interpolation : {INTERPOLATION_LINEAR, INTERPOLATION_CUBIC, INTERPOLATION_LANCZOS})
        for (const auto& layout : layouts) {
            Values source;
            unsigned state = 777;
            for (int i = 0; i < 131 * 9 * (layout.bytes + (layout.alpha ? 1 : 0)); ++i) {
                state = state * 1103515245u + 12345u;
                // Alpha runs from none to full, with a few pixels of none.
                source.push_back(static_cast<int>((state >> 16) & 255) < 20
                                     ? 0
                                     : static_cast<int>((state >> 8) & 255));
            }
            unsigned long long digest = 1469598103934665603ull;
            for (int v : scaled(131, 9, layout.bytes, layout.alpha, source, 601, 20, interpolation))
                digest = (digest ^ static_cast<unsigned>(v)) * 1099511628211ull;
            digests.push_back(digest);
        }
    const std::vector<unsigned long long> expected = {
        2278163133122017408ull,  15365929298644115913ull, 13908699340346546479ull,
        4056271484061420429ull,  13209965530930831307ull, 2811566137739319953ull,
        1573869805919937332ull,  6372829482174136856ull,  5478244455183314570ull,
        10770179124441924543ull, 8111145621098437856ull,  17060861917350398844ull,
    };
    EXPECT_EQ(digests, expected);
}

// A pattern finer than the reduced image can hold must come out as its mean, not as moire:
// stripes of a period of 5 source pixels reduced to a quarter fold back, with a kernel that
// keeps its width, into bands 5 destination pixels apart, and two-pixel stripes into a flat
// value away from the mean.
TEST(PixelRegionScale, ShrinkingFiltersFinePatternsAway)
{
    const double pi = 3.141592653589793;
    const struct {
        const char* name;
        std::function<int(int)> column;
        double mean;
    } patterns[] = {
        {"period 5", [pi](int x) { return static_cast<int>(std::lround(127.5 + 100 * std::sin(2 * pi * x / 5))); }, 127.5},
        {"period 2", [](int x) { return x % 2 ? 255 : 0; }, 127.5},
    };
    for (const auto& pattern : patterns)
        for (int interpolation : {INTERPOLATION_CUBIC, INTERPOLATION_LANCZOS})
            for (bool alpha : {false, true}) {
                SCOPED_TRACE(std::string(pattern.name) + (alpha ? ", alpha " : ", ") +
                             std::to_string(interpolation));
                const int w = 400, h = 40, packed = alpha ? 4 : 3;
                Values source;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        for (int c = 0; c < 3; ++c)
                            source.push_back(pattern.column(x));
                        if (alpha)
                            source.push_back(255);
                    }
                const Values out = scaled(w, h, 3, alpha, source, w / 4, h / 4, interpolation);
                // The ideal reduction is flat at the pattern's mean; the columns whose kernel
                // reaches past the image's edge (which repeats one stripe) are left out.
                double sum = 0, squares = 0;
                int count = 0;
                for (std::size_t i = 0; i < out.size(); i += packed) {
                    const int x = static_cast<int>(i / packed) % (w / 4);
                    if (x < 3 || x >= w / 4 - 3)
                        continue;
                    sum += out[i];
                    squares += static_cast<double>(out[i]) * out[i];
                    ++count;
                }
                const double mean = sum / count;
                const double spread = std::sqrt(std::max(0.0, squares / count - mean * mean));
                EXPECT_NEAR(mean, pattern.mean, 1.5);
                EXPECT_LT(spread, 3.0);
            }
}

// The shrinking passes sum in single precision, down then across or across then down as
// suits the sizes; every byte stays within 1 of the same filter worked out in double
// precision, and only bytes whose exact value lies next to a rounding step differ (0 to 2 in
// each of these images, up to 80000 bytes; here at most one in a thousand). The sizes
// cover both orders, several bands of rows and rows wider than the strips summed down.
TEST(PixelRegionScale, ShrinkingStaysWithinOneOfTheExactFilter)
{
    const struct {
        int w, h, dw, dh;
    } sizes[] = {{1600, 200, 400, 50}, {150, 90, 100, 60}, {120, 40, 30, 40}, {37, 23, 50, 13}};
    for (bool lanczos : {false, true})
        for (bool alpha : {false, true})
            for (const auto& size : sizes) {
                SCOPED_TRACE(std::to_string(size.w) + " x " + std::to_string(size.h) + " to " +
                             std::to_string(size.dw) + " x " + std::to_string(size.dh) +
                             (lanczos ? ", Lanczos" : ", cubic") + (alpha ? ", alpha" : ""));
                // A smooth picture with noise and hard edges, alpha from none to full.
                Values source;
                unsigned state = 99;
                for (int y = 0; y < size.h; ++y)
                    for (int x = 0; x < size.w; ++x) {
                        state = state * 1103515245u + 12345u;
                        const int noise = static_cast<int>((state >> 16) & 31);
                        source.push_back((x * 255 / size.w + noise) & 255);
                        source.push_back((y * 7 + noise) % 256);
                        source.push_back((x / 9 + y / 5) % 2 ? 230 : 20);
                        if (alpha)
                            source.push_back(static_cast<int>((state >> 8) & 255) < 16 ? 0 : (x + y) % 256);
                    }
                const Values out =
                    scaled(size.w, size.h, 3, alpha, source, size.dw, size.dh,
                           lanczos ? INTERPOLATION_LANCZOS : INTERPOLATION_CUBIC);
                const Values exact =
                    reference_shrink(size.w, size.h, alpha, source, size.dw, size.dh, lanczos);
                ASSERT_EQ(out.size(), exact.size());
                int most = 0;
                std::size_t differing = 0;
                for (std::size_t i = 0; i < out.size(); ++i) {
                    most = std::max(most, std::abs(out[i] - exact[i]));
                    differing += out[i] != exact[i];
                }
                EXPECT_LE(most, 1);
                EXPECT_LE(differing * 1000, out.size());
            }
}

// Shrinks of windows inside larger buffers, over rows long enough for the vector loops and
// their leftover pixels, every layout, alpha from none to full: digests of the results of the
// loops that converted and summed one pixel at a time. The sizes shrink both axes (summed
// down first), the width alone (across first) and the height alone.
TEST(PixelRegionScale, ShrinkingWindowsKeepTheirExactResults)
{
    const struct {
        int bytes;
        bool alpha;
    } layouts[] = {{1, false}, {1, true}, {3, false}, {3, true}};
    const struct {
        int dw, dh;
    } sizes[] = {{255, 17}, {700, 71}, {1021, 35}};
    const int width = 1035, height = 83, x = 3, y = 5, w = 1021, h = 71;
    std::vector<unsigned long long> digests;
    for (int interpolation : {INTERPOLATION_CUBIC, INTERPOLATION_LANCZOS})
        for (const auto& layout : layouts) {
            const int packed = layout.bytes + (layout.alpha ? 1 : 0);
            Values source;
            unsigned state = 4242;
            for (int i = 0; i < width * height * packed; ++i) {
                state = state * 1103515245u + 12345u;
                const int value = static_cast<int>((state >> 16) & 255);
                // A few alpha bytes of none and of full.
                const bool alphaByte = layout.alpha && i % packed == packed - 1;
                source.push_back(alphaByte && value < 24 ? 0 : alphaByte && value > 230 ? 255 : value);
            }
            TempBufferPtr src = buffer_of(width, height, layout.bytes, layout.alpha, source);
            for (const auto& size : sizes) {
                TempBufferPtr dst = blank_buffer(size.dw, size.dh, layout.bytes, layout.alpha, 7);
                PixelRegion s, d = whole_region(dst.get());
                pixel_region_attach_temp_buffer(&s, src.get(), x, y, w, h);
                EXPECT_TRUE(pixel_region_scale(&s, &d, interpolation));
                unsigned long long digest = 1469598103934665603ull;
                for (int v : packed_values(dst.get()))
                    digest = (digest ^ static_cast<unsigned>(v)) * 1099511628211ull;
                digests.push_back(digest);
            }
        }
    const std::vector<unsigned long long> expected = {
        2132977405019345700ull, 16029801467688300199ull, 8044364457953270893ull,
        786514251276314388ull, 8831545270786274520ull, 12728693816857127968ull,
        16736508135936085703ull, 8880842875778177262ull, 4700401821539479610ull,
        9245524979994232396ull, 10935365684118387512ull, 7484658681228657859ull,
        10538674470790909302ull, 1848088923338881953ull, 14804278299939670694ull,
        2226708083273138699ull, 15200973432877444559ull, 12396640703479803358ull,
        8974578332411739403ull, 14453382416467267007ull, 3655353968665244777ull,
        14330709968440819167ull, 4568041244757572770ull, 12069576649175348568ull,
    };
    EXPECT_EQ(digests, expected);
}
