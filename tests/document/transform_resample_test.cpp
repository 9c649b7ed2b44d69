/*
 * Checks how images are resampled under a matrix: where the result lands, which source pixels it
 * is made from and what stands outside the source. Many tests go through Transform, which calls
 * transform_image, and read the result back with PixelAt or AllPixels; others call the region
 * walk, the samplers or the background writer directly. Expected values come from a slow reference
 * sampler, index arithmetic, the one-point samplers or stored digests. Colours are compared in the
 * order blue, green, red, alpha. The background colour and the worker count are process-wide, so
 * the tests that change them also reset them.
 */
#include "document/transform/transform_resample.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/state/frame_globals.h"
#include "document/transform/transform_geometry.h"
#include "document/transform/transform_sampling.h"
#include "image/DibImage.h"
#include "pixel/matrix3.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "platform/parallel_for.h"
#include "test_support_transform.h"
#include "vector_levels.h"

namespace {

using ImagePtr = std::unique_ptr<CDibImage>;

// Uniform scaling and rotation about the origin commute, so their order here does not matter. With
// dx and dy 0 the origin stays fixed, which lets an unrotated test state its source position
// simply as u = x / scale.
Matrix3 Affine(double angle, double scale, double dx, double dy)
{
    Matrix3 m = kMatrix3Identity;
    matrix3_scale(&m, scale, scale);
    matrix3_rotate(&m, angle);
    matrix3_translate(&m, dx, dy);
    return m;
}

// Runs transform_image and checks its placement against the enclosing bounds.
ImagePtr Transform(CDibImage* source, int sx, int sy, const Matrix3& m, int interpolation,
                   int* x = nullptr, int* y = nullptr)
{
    int rx, ry;
    ImagePtr result(transform_image(nullptr, source, sx, sy, &m, TRANSFORM_FORWARD, interpolation,
                                    3, BOUNDS_ENCLOSE, 0, &rx, &ry, FALSE));
    if (x)
        *x = rx;
    if (y)
        *y = ry;
    return result;
}

// Keeps the background colour of one test.
class BackgroundColour {
public:
    // Saves the global before overwriting it; the destructor puts it back even when a failed
    // ASSERT leaves the test early.
    explicit BackgroundColour(COLORREF colour) : m_saved(g_backgroundColor)
    {
        g_backgroundColor = colour;
    }
    ~BackgroundColour() { g_backgroundColor = m_saved; }

private:
    COLORREF m_saved;
};

// The components change at different rates along x and y, so a sample taken one pixel off or mixed
// from the wrong neighbours shows up. The remainders keep the values in 0 to 255 for the
// non-negative coordinates used here; pixel (1, 2) is {59, 147, 26, 115}.
Rgba Varied(int x, int y) { return {(x * 37 + y * 11) % 256, (x * 5 + y * 71) % 256, (x * y * 13) % 256, (x * 29 + y * 43) % 256}; }

// The bilinear sampler written out for one source position: a slow, obvious reference.
Rgba ReferenceBilinear(const CDibImage& src, double u, double v)
{
    // Rounding down rather than toward zero keeps the weights within 0 to 1 left of the image: u =
    // -0.25 gives iu = -1 and du = 0.75, so column 0 counts for three quarters and the missing
    // column -1 for the rest.
    const int iu = static_cast<int>(std::floor(u)), iv = static_cast<int>(std::floor(v));
    const double du = u - iu, dv = v - iv;
    const bool channel = src.GetBytesPerPixel() == 1;
    double coverage = 0, colour[3] = {};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double w = (i ? du : 1 - du) * (j ? dv : 1 - dv);
            const int x = iu + i, y = iv + j;
            if (x < 0 || y < 0 || x >= src.GetWidth() || y >= src.GetHeight())
                continue; // outside: coverage 0
            const Rgba p = PixelAt(src, x, y);
            // Colour is summed times weight and alpha, and later divided by the summed coverage,
            // so a transparent neighbour lowers the alpha without tinting the colour. With an
            // opaque pixel at weight 0.75 and a transparent one at 0.25, coverage is 191.25, the
            // alpha 191 and the colour that of the opaque pixel.
            coverage += w * p[3];
            for (int k = 0; k < 3; ++k)
                colour[k] += w * p[3] * p[k];
        }
    // Only transparent or outside pixels were met. Returning here also keeps the division below
    // away from zero.
    if (coverage <= 0)
        return {0, 0, 0, 0};
    const int a = coverage >= 255 ? 255 : static_cast<int>(std::floor(coverage + 0.5));
    // A one-byte image has its value read through p[3], so the interpolated coverage is itself the
    // sample and is repeated in all four places.
    if (channel)
        return {a, a, a, a};
    Rgba out{0, 0, 0, a};
    for (int k = 0; k < 3; ++k)
        out[k] = std::clamp(static_cast<int>(std::lround(colour[k] / coverage)), 0, 255);
    return out;
}

TEST(TransformResample, BilinearMatchesTheReferenceOnColourAlphaAndChannels)
{
    const ImagePtr colour = MakeColourImage(9, 7, true, Varied);
    const ImagePtr opaque = MakeColourImage(9, 7, false, Varied);
    const ImagePtr channel = MakeChannelImage(9, 7, [](int x, int y) { return Varied(x, y)[3]; });
    // Turned and enlarged, so that no pixel's footprint passes √2 source pixels.
    const Matrix3 m = Affine(0.3, 1.25, 2.5, -1.75);
    Matrix3 inv;
    ASSERT_TRUE(matrix3_invert(&m, &inv));
    for (const CDibImage* source : {colour.get(), opaque.get(), channel.get()}) {
        SCOPED_TRACE(source == colour.get() ? "alpha" : source == opaque.get() ? "opaque" : "channel");
        int x1, y1;
        const ImagePtr result = Transform(const_cast<CDibImage*>(source), 0, 0, m, INTERP_BILINEAR, &x1, &y1);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->HasAlpha(), source->HasAlpha());
        int worst = 0;
        for (int y = 0; y < result->GetHeight(); ++y)
            for (int x = 0; x < result->GetWidth(); ++x) {
                double u, v;
                // Result pixel (x, y) stands at (x1 + x, y1 + y) in the plane, because the
                // enclosing bounds need not start at the origin. The inverse takes that point back
                // to the source, which was placed at (0, 0).
                matrix3_transform_point(&inv, x1 + x, y1 + y, &u, &v);
                const Rgba expected = ReferenceBilinear(*source, u, v);
                const Rgba got = PixelAt(*result, x, y);
                // Without alpha the reference still returns the edge coverage as its fourth value,
                // which such a result cannot hold, so only three values are compared.
                const int channels = source->HasAlpha() ? 4 : 3;
                for (int k = 0; k < channels; ++k)
                    worst = std::max(worst, std::abs(expected[k] - got[k]));
            }
        // The walk adds the matrix step by step; the reference maps each pixel anew.
        EXPECT_LE(worst, 1);
    }
}

// The source sits at (5, 7), and the turns go about its centre, (3 + 5, 2 + 7) = (8, 9). A half
// turn therefore leaves the bounds in place, a quarter turn makes them 4 by 6 from (6, 6), and the
// flip about x = 5 takes the span 5 to 11 to the span -1 to 5. M_PI is a rounded value, yet the
// pixels must come back byte for byte.
TEST(TransformResample, PixelExactMatricesCopyPixelsUnderBicubic)
{
    const ImagePtr source = MakeColourImage(6, 4, true, Varied);
    Matrix3 halfTurn = kMatrix3Identity;
    matrix3_build_rotate_about(&halfTurn, 3 + 5, 2 + 7, M_PI);
    Matrix3 quarterTurn = kMatrix3Identity;
    matrix3_build_rotate_about(&quarterTurn, 3 + 5, 2 + 7, M_PI / 2);
    Matrix3 flip = kMatrix3Identity;
    matrix3_build_flip(&flip, 0, 5);
    const struct {
        const char* name;
        Matrix3 m;
        int x, y, w, h;
        // Where the result's pixel (x, y) comes from.
        std::function<std::pair<int, int>(int, int)> from;
    } rows[] = {
        {"identity", kMatrix3Identity, 5, 7, 6, 4, [](int x, int y) { return std::pair{x, y}; }},
        {"whole-pixel shift", Affine(0, 1, -3, 2), 2, 9, 6, 4, [](int x, int y) { return std::pair{x, y}; }},
        {"half turn", halfTurn, 5, 7, 6, 4, [](int x, int y) { return std::pair{5 - x, 3 - y}; }},
        {"quarter turn", quarterTurn, 6, 6, 4, 6, [](int x, int y) { return std::pair{y, 3 - x}; }},
        {"flip", flip, -1, 7, 6, 4, [](int x, int y) { return std::pair{5 - x, y}; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int x, y;
        const ImagePtr result = Transform(source.get(), 5, 7, row.m, INTERP_BICUBIC, &x, &y);
        ASSERT_TRUE(result);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        ASSERT_EQ(result->GetWidth(), row.w);
        ASSERT_EQ(result->GetHeight(), row.h);
        for (int j = 0; j < row.h; ++j)
            for (int i = 0; i < row.w; ++i) {
                // Both index pairs count from their own image's corner. In the quarter turn,
                // result pixel (0, 0) comes from source (0, 3), the lower left, and (3, 5) comes
                // from (5, 0), the upper right.
                const auto [fx, fy] = row.from(i, j);
                EXPECT_EQ(PixelAt(*result, i, j), PixelAt(*source, fx, fy)) << i << ", " << j;
            }
    }
}

TEST(TransformResample, TransparentNeighboursLendNoColour)
{
    // Opaque red beside transparent blue.
    const ImagePtr source = MakeColourImage(2, 1, true, [](int x, int) {
        return x == 0 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 0, 0};
    });
    for (int kind : {INTERP_BILINEAR, INTERP_BICUBIC, INTERP_LANCZOS3}) {
        SCOPED_TRACE(kind);
        const ImagePtr result = Transform(source.get(), 0, 0, Affine(0, 4, 0, 0), kind);
        ASSERT_TRUE(result);
        // A kernel that mixed colours without weighting them by alpha would let blue in wherever
        // both pixels are in reach. Red must stay exactly 255 at partial coverage, and a pixel
        // with no coverage must have its colour cleared as well.
        for (const Rgba& p : AllPixels(*result)) {
            if (p[3] == 0)
                EXPECT_EQ(p, (Rgba{0, 0, 0, 0}));
            else
                EXPECT_EQ(p, (Rgba{0, 0, 255, p[3]}));
        }
    }
}

// Interpolation counts outside pixels as coverage 0 and so yields zeros, while nearest writes the
// background colour and, where there is alpha, gives it alpha 0. RGB(200, 100, 50) reads back as
// {50, 100, 200} because blue comes first.
TEST(TransformResample, OutsideTheSourceIsBackground)
{
    const BackgroundColour background(RGB(200, 100, 50));
    const ImagePtr withAlpha = MakeColourImage(4, 4, true, [](int, int) { return Rgba{9, 9, 9, 255}; });
    const ImagePtr opaque = MakeColourImage(4, 4, false, [](int, int) { return Rgba{9, 9, 9, 255}; });
    const ImagePtr channel = MakeChannelImage(4, 4, [](int, int) { return 255; });
    // A quarter of a turn about a point off the image, so the result's corners are outside.
    const Matrix3 turned = Affine(M_PI / 4, 1, 0, 0);
    const struct {
        const char* name;
        CDibImage* source;
        int kind;
        Rgba corner;
    } rows[] = {
        {"interpolated colour is transparent", withAlpha.get(), INTERP_BILINEAR, {0, 0, 0, 0}},
        {"nearest keeps the background colour", withAlpha.get(), INTERP_NEAREST, {50, 100, 200, 0}},
        {"nearest without alpha shows the background", opaque.get(), INTERP_NEAREST, {50, 100, 200, 255}},
        {"a channel is 0 outside", channel.get(), INTERP_BILINEAR, {0, 0, 0, 0}},
        {"a channel is 0 outside, nearest", channel.get(), INTERP_NEAREST, {0, 0, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePtr result = Transform(row.source, 0, 0, turned, row.kind);
        ASSERT_TRUE(result);
        // The turned square spans about -2.83 to 2.83 across and 0 to 5.66 down, touching the top
        // only near the middle, so the result's first pixel maps to a point outside the source.
        EXPECT_EQ(PixelAt(*result, 0, 0), row.corner);
    }
}

// Conversion toward zero makes column 0 answer for u anywhere between -1 and 1, where rounding
// down would send -0.5 to column -1 and outside. At 1.6 it picks column 1, where rounding to the
// nearest would pick 2. The columns hold 0, 100 and 200 in blue, so the chosen one can be read off
// the result.
TEST(TransformResample, NearestTruncatesTowardZero)
{
    const BackgroundColour background(RGB(1, 2, 3));
    const ImagePtr source = MakeColourImage(3, 1, true, [](int x, int) { return Rgba{x * 100, 0, 0, 255}; });
    const struct {
        const char* name;
        double scale;
        int x; // maps to u = x / scale
        Rgba expected;
    } rows[] = {
        {"u = -0.5 takes column 0", 2, -1, {0, 0, 0, 255}},
        {"u = -1.2 is outside", 2.5, -3, {3, 2, 1, 0}},
        {"u = 1.6 takes column 1", 2.5, 4, {100, 0, 0, 255}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePtr result(transform_new_image(source.get(), 1, 1));
        PixelRegion dest;
        pixel_region_attach_image(&dest, result.get(), 0, 0, 1, 1, true);
        const Matrix3 m = Affine(0, row.scale, 0, 0);
        // The target rectangle is a single pixel, row.x to row.x + 1 with the end excluded.
        // Calling the region walk directly lets the row choose its u, with no result bounds
        // involved.
        ASSERT_TRUE(transform_region(nullptr, source.get(), 0, 0, &dest, row.x, 0, row.x + 1, 1, &m,
                                     INTERP_NEAREST, 3));
        EXPECT_EQ(PixelAt(*result, 0, 0), row.expected);
    }
}

TEST(TransformResample, OnlyStrongShrinkingSupersamples)
{
    // Columns alternate black and white: a kernel sample lands on one of them, an average
    // of many samples between.
    const ImagePtr stripes = MakeChannelImage(64, 8, [](int x, int) { return x % 2 ? 255 : 0; });
    const struct {
        const char* name;
        double scale;
        bool averaged;
    } rows[] = {
        {"to a half averages", 0.5, true},
        {"to a third averages", 1 / 3.0, true},
        {"to three quarters samples", 0.75, false},
        {"enlarging samples", 2, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ImagePtr result = Transform(stripes.get(), 0, 0, Affine(0, row.scale, 0, 0), INTERP_BILINEAR);
        ASSERT_TRUE(result);
        bool allGrey = true, allReference = true;
        // The end columns are left out because their samples may reach past the source, where
        // coverage is 0 and would change the value for another reason.
        for (int x = 1; x + 1 < result->GetWidth(); ++x) {
            // An even mix of the stripes is near 127, hence the band of 91 to 164. Plain sampling
            // cannot stay inside it: at scale 0.5 the reference reads column 2x, which is always
            // black, and at 0.75 result column 3 falls right on source column 4 and gives 0.
            const int value = PixelAt(*result, x, 1)[0];
            allGrey = allGrey && value > 90 && value < 165;
            allReference = allReference && value == ReferenceBilinear(*stripes, x / row.scale, 1 / row.scale)[0];
        }
        // Checking both flags means that a scale must follow one way of sampling in all the tested
        // columns and differ from the other in at least one.
        EXPECT_EQ(allGrey, row.averaged);
        EXPECT_EQ(allReference, !row.averaged);
    }
}

TEST(TransformResample, OvershootAtHardEdgesIsClamped)
{
    const ImagePtr edge = MakeColourImage(8, 12, true, [](int x, int) {
        return x < 4 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255};
    });
    for (int kind : {INTERP_BICUBIC, INTERP_LANCZOS3}) {
        SCOPED_TRACE(kind);
        const ImagePtr result = Transform(edge.get(), 0, 0, Affine(0, 3.3, 0, 0), kind);
        ASSERT_TRUE(result);
        // Rings stay within the range instead of wrapping round it; coverage tops at 255.
        for (int x = 0; x < result->GetWidth(); ++x) {
            // Dividing x by 3.3 gives the source column, so the step from 0 to 255, between
            // columns 3 and 4, lies between about x = 9.9 and 13.2. A ring below 0 stored in a
            // byte without clamping would read near 255 on the dark side, and one above 255 would
            // read near 0 on the bright side.
            const Rgba p = PixelAt(*result, x, 20);
            if (x < 9) {
                EXPECT_LT(p[0], 40) << x;
            }
            if (x > 14 && x < 22) {
                EXPECT_GT(p[0], 215) << x;
            }
            // Coverage is tested only where the seven Lanczos columns all exist: x = 10 falls in
            // column 3 and needs 0 to 6, x = 15 falls in column 4 and needs 1 to 7, the last of
            // the image. Row 20 is about source row 6 of 12, with room above and below.
            if (x >= 10 && x <= 15) {
                EXPECT_EQ(p[3], 255) << x;
            }
        }
    }
}

TEST(TransformResample, LanczosSpreadsAPixelSampledOnItself)
{
    // The table is read at 4000 entries a pixel, so the window is stretched by about 4/3 and
    // a sample right on a pixel still takes from its neighbours.
    const ImagePtr dot = MakeChannelImage(9, 9, [](int x, int y) { return x == 4 && y == 4 ? 255 : 0; });
    PixelRegion whole;
    pixel_region_attach_image(&whole, dot.get(), 0, 0, 9, 9, false);
    PixelRegionAccess access(&whole);
    const PixelRegionRows rows = access.rows();
    // The fields point into the rows held by access, so access has to outlive the neighbourhood
    // buffer. Being declared later, nb is freed first.
    SourcePixels src;
    src.top = rows.colour;
    src.step = rows.colour_step;
    src.width = src.height = 9;
    src.colourBytes = src.sampleBytes = 1;
    std::unique_ptr<NeighbourhoodBuffer, decltype(&neighbourhood_free)> nb(
        neighbourhood_new(&src, 7, 7, TRUE), &neighbourhood_free);
    const auto table = lanczos_lookup_table();
    // The seven weights are normalised to a sum of 1; the table is indexed by distance, hence the
    // abs. The weights of x and y multiply: the dot is at distance 0 both ways from the first
    // sample, giving centre times centre, and at distance 1 across from the second, giving centre
    // times next.
    double sum = 0;
    for (int k = -3; k <= 3; ++k)
        sum += table[std::abs(kLanczosStepsPerUnit * k)];
    const double centre = table[0] / sum, next = table[kLanczosStepsPerUnit] / sum;
    BYTE on = 0, beside = 0;
    sample_lanczos(nb.get(), table.get(), 4, 4, &on);
    sample_lanczos(nb.get(), table.get(), 5, 4, &beside);
    EXPECT_EQ(on, static_cast<BYTE>(std::floor(255 * centre * centre + 0.5)));
    EXPECT_LT(on, 255);
    EXPECT_EQ(beside, static_cast<BYTE>(std::floor(255 * centre * next + 0.5)));
    EXPECT_GT(beside, 0);
}

// The source of one of the sampler tests, locked as the resampler sees it.
struct LockedSource {
    PixelRegion whole;
    // Held by pointer because it can be built only once whole is attached. As the later member it
    // is also destroyed before that region. The row pointers in src are usable only while it
    // lives.
    std::unique_ptr<PixelRegionAccess> access;
    SourcePixels src;

    explicit LockedSource(CDibImage* image)
    {
        pixel_region_attach_image(&whole, image, 0, 0, image->GetWidth(), image->GetHeight(), false);
        access = std::make_unique<PixelRegionAccess>(&whole);
        const PixelRegionRows rows = access->rows();
        src.top = rows.colour;
        src.step = rows.colour_step;
        src.alpha = rows.alpha;
        src.width = image->GetWidth();
        src.height = image->GetHeight();
        // These sizes fit three-byte colour images only; the one-byte dot image above sets both to
        // 1. Samples have four bytes even when the image has no alpha, so the comparison below can
        // treat both images alike.
        src.colourBytes = 3;
        src.sampleBytes = 4;
        src.coverage = 3;
    }
};

// At each vector level: the 512-bit and the 256-bit forms where the level has them.
class BicubicForms : public VectorLevelTest {};

TEST_P(BicubicForms, VectorBicubicGivesTheBlockSamplersBytes)
{
    // A missing vector form is accepted only below Avx2. If it goes missing at a higher level, the
    // test fails instead of passing with nothing compared.
    if (!bicubic_vectors_available()) {
        // Below 256-bit vectors the block samplers themselves take every point.
        EXPECT_LT(VectorLevelInUse(), VectorLevel::Avx2);
        return;
    }
    // Alpha with runs of full transparency, so that coverage reaches 0 and colour divides by
    // little coverage; hard edges make the cubic overshoot on both sides.
    const ImagePtr withAlpha = MakeColourImage(23, 17, true, [](int x, int y) {
        const Rgba v = Varied(x, y);
        return Rgba{x % 5 == 0 ? 255 : v[0], v[1], y % 4 == 0 ? 0 : v[2], (x + y) % 6 < 2 ? 0 : v[3]};
    });
    const ImagePtr opaque = MakeColourImage(23, 17, false, Varied);
    std::mt19937 random(79);
    // A bicubic block reaches from one pixel before the point's own to two after. With u in [1,
    // 20) it stays within columns 0 to 21 of 23, and with v in [1, 14) within rows 0 to 15 of 17,
    // so no point needs pixels outside the source. The fixed seed repeats the same points on each
    // run.
    std::uniform_real_distribution<double> across(1, 23 - 3), down(1, 17 - 3);
    for (CDibImage* image : {withAlpha.get(), opaque.get()}) {
        SCOPED_TRACE(image->HasAlpha() ? "alpha" : "opaque");
        LockedSource locked(image);
        std::unique_ptr<NeighbourhoodBuffer, decltype(&neighbourhood_free)> nb(
            neighbourhood_new(&locked.src, 4, 4, TRUE), &neighbourhood_free);
        // The vector form takes points in groups; the runs below end with each number of
        // points left over.
        constexpr int kPoints = 2003;
        std::vector<double> u(kPoints), v(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            u[i] = across(random);
            v[i] = down(random);
        }
        // Whole and half pixels too, where the cubic's weights are simplest.
        u[0] = 5;
        v[0] = 7;
        u[1] = 5.5;
        v[1] = 7.5;
        std::vector<BYTE> expected(4 * kPoints);
        // The one-point sampler sets the standard, and the bytes must match exactly: the vector
        // form may not differ even by a rounding step.
        for (int i = 0; i < kPoints; ++i)
            sample_bicubic(nb.get(), u[i], v[i], &expected[4 * i]);
        // Divided by four, the counts 2003, 2002, 2001 and 2000 leave 3, 2, 1 and 0 points.
        for (int count : {kPoints, kPoints - 1, kPoints - 2, kPoints - 3}) {
            // Bytes past the run stay as they were.
            std::vector<BYTE> vectors(4 * kPoints + 4, 77);
            sample_bicubic_inside(locked.src, u.data(), v.data(), count, vectors.data());
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(0, std::memcmp(&expected[4 * i], &vectors[4 * i], 4))
                    << "at " << u[i] << ", " << v[i] << " of " << count;
            // The buffer has room for one point beyond the longest run, so even 2003 points leave
            // four bytes to watch. A run of 2000 leaves bytes 8000 to 8015.
            for (std::size_t k = 4 * static_cast<std::size_t>(count); k < vectors.size(); ++k)
                ASSERT_EQ(77, vectors[k]) << count;
        }
    }
}

// The vector test of where a run of points inside the source ends agrees with the test of one
// block: at the edges (a block reaches one pixel before its point and two after), wherever the
// first point outside falls among the points tested together, and for points no block reaches.
TEST_P(BicubicForms, VectorInsideRunsEndWhereTheBlockTestDoes)
{
    if (!bicubic_vectors_available()) {
        // Below 256-bit vectors the block samplers themselves take every point.
        EXPECT_LT(VectorLevelInUse(), VectorLevel::Avx2);
        return;
    }
    const ImagePtr image = MakeColourImage(23, 17, true, Varied);
    LockedSource locked(image.get());
    const double nan = std::nan("");
    // In a 23 by 17 image a block fits for u from 1 up to but not including 21, and v from 1 up to
    // but not including 15. At u = 0.999 it would start in column -1, at u = 21 end in column 23,
    // and at v = 15 end in row 17. The value 1e300 fits no int and NaN fails ordinary comparisons,
    // so they probe the conversion and the direction of the tests.
    const struct {
        double u, v;
    } outside[] = {{0.999, 5}, {21.0, 5}, {5, 0.5}, {5, 15.0}, {-3, -3}, {1e300, 5}, {nan, 5}};
    const struct {
        double u, v;
    } inside[] = {{1.0, 1.0}, {20.999, 14.999}, {5.5, 7.25}};
    for (const auto& bad : outside)
        for (int at = 0; at <= 19; ++at) {
            std::vector<double> u, v;
            for (int i = 0; i < 20; ++i) {
                const auto& p = inside[i % 3];
                ASSERT_TRUE(bicubic_block_inside(locked.src, p.u, p.v));
                u.push_back(i == at ? bad.u : p.u);
                v.push_back(i == at ? bad.v : p.v);
            }
            ASSERT_FALSE(bicubic_block_inside(locked.src, bad.u, bad.v));
            // The bad point lies within the run, at its very end or just past it. In the last case
            // the whole run is inside and the answer is count itself; with at = 0 that is an empty
            // run and the answer 0.
            for (int count : {20, at + 1, at}) {
                int expected = 0;
                while (expected < count &&
                       bicubic_block_inside(locked.src, u[expected], v[expected]))
                    ++expected;
                EXPECT_EQ(bicubic_blocks_inside(locked.src, u.data(), v.data(), count), expected)
                    << bad.u << ", " << bad.v << " at " << at << " of " << count;
            }
        }
}

// The TEST_P bodies above run only for a suite that has been instantiated, so the two tests depend
// on this line.
VELMORA_VECTOR_LEVELS(BicubicForms);

// Whole transforms whose rows run partly outside the source, with alpha, without and of a
// channel, wide enough for the vector loops: digests of the results of the walk that queued
// every pixel's sample and stored the samples one pixel at a time.
TEST(TransformResample, WalksKeepTheirExactResults)
{
    const ImagePtr withAlpha = MakeColourImage(211, 67, true, [](int x, int y) {
        const Rgba v = Varied(x, y);
        return Rgba{v[0], v[1], v[2], (x + y) % 7 < 2 ? 0 : v[3]};
    });
    const ImagePtr opaque = MakeColourImage(211, 67, false, Varied);
    const ImagePtr channel = MakeChannelImage(211, 67, [](int x, int y) { return (x * 7 + y * 3) % 256; });
    std::vector<unsigned long long> digests;
    for (CDibImage* image : {withAlpha.get(), opaque.get(), channel.get()})
        for (int kind : {INTERP_BILINEAR, INTERP_BICUBIC, INTERP_LANCZOS3})
            for (const Matrix3& m : {Affine(0.17, 1, 0, 0), Affine(-0.05, 0.97, 2, 1)}) {
                const ImagePtr result = Transform(image, 3, 4, m, kind);
                ASSERT_TRUE(result);
                // Each value is xored in and the digest then multiplied, wrapping at 64 bits, so
                // the order of the pixels counts as well as their values. Only pixel values go in:
                // a changed offset of the result would not show here.
                unsigned long long digest = 1469598103934665603ull;
                for (const Rgba& p : AllPixels(*result))
                    for (int v : p)
                        digest = (digest ^ static_cast<unsigned>(v)) * 1099511628211ull;
                digests.push_back(digest);
            }
    // The order is that of the loops: image, then kind, then matrix, 3 * 3 * 2 = 18 digests. Index
    // 6 * image + 2 * kind + matrix finds a mismatch: index 8 is the opaque image, bicubic, first
    // matrix. Reordering a loop means reordering this list.
    const std::vector<unsigned long long> expected = {
        82950560067567710ull, 6844373596477185110ull, 7714637070876552647ull,
        8473557418320168905ull, 1518712338143196780ull, 12010015978402166531ull,
        4337606528845676024ull, 5978819264961569934ull, 10172968116639728476ull,
        15806282108609366689ull, 13077648914183756209ull, 16876408909809278112ull,
        7640315079916048915ull, 7612863444126671587ull, 12760142798467227223ull,
        16292165781045071135ull, 7017242658443634359ull, 657193346275267931ull,
    };
    EXPECT_EQ(digests, expected);
}

TEST(TransformResample, ResultsDoNotDependOnTheNumberOfThreads)
{
    const ImagePtr source = MakeColourImage(97, 61, true, Varied);
    Matrix3 perspective = Affine(0.4, 1.3, 5, -3);
    // A nonzero entry here makes the perspective divisor change with x, so the step through the
    // source is no longer constant along a row.
    perspective.m[2][0] = 0.001;
    // The scale of 0.3 is a stronger shrink than the third that averages in the stripes test, so
    // supersampling is compared across thread counts as well.
    for (const Matrix3& m : {Affine(0.17, 1, 0, 0), Affine(-0.5, 0.3, 2, 1), perspective}) {
        for (int kind : {INTERP_BILINEAR, INTERP_BICUBIC, INTERP_LANCZOS3}) {
            SetParallelWorkerCount(1);
            const ImagePtr alone = Transform(source.get(), 3, 4, m, kind);
            SetParallelWorkerCount(4);
            const ImagePtr shared = Transform(source.get(), 3, 4, m, kind);
            // Reset before the assertion, which can leave the test early, so that the count of 4
            // does not carry over into later tests.
            SetParallelWorkerCount(0);
            ASSERT_TRUE(alone && shared);
            EXPECT_EQ(AllPixels(*alone), AllPixels(*shared)) << kind;
        }
    }
}

TEST(TransformResample, RefusedTransformationsMakeNothing)
{
    const ImagePtr source = MakeColourImage(4, 4, true, Varied);
    Matrix3 singular = kMatrix3Identity;
    // With both entries 0, every point is sent to the same x and the matrix has no inverse.
    // Forward is refused too, because filling the result means mapping its pixels back to the
    // source.
    singular.m[0][0] = 0;
    singular.m[0][1] = 0;
    const struct {
        const char* name;
        Matrix3 m;
        int direction;
    } rows[] = {
        {"singular forward", singular, TRANSFORM_FORWARD},
        {"singular inverse", singular, TRANSFORM_INVERSE},
        {"past the int range", Affine(0, 1, 3e9, 0), TRANSFORM_FORWARD},
        {"past the image limit", Affine(0, 10000, 0, 0), TRANSFORM_FORWARD},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The start value shows whether a refused call has written to the caller's x. The shift of
        // 3e9 is beyond the int maximum of 2147483647, and a scale of 10000 would make the four
        // source pixels 40000 wide.
        int x = -7, y = -7;
        EXPECT_EQ(transform_image(nullptr, source.get(), 0, 0, &row.m, row.direction,
                                  INTERP_BICUBIC, 3, BOUNDS_ENCLOSE, 0, &x, &y, FALSE),
                  nullptr);
        EXPECT_EQ(x, -7);
    }
}

// Matrix and direction are both reversed, so the two calls describe one mapping. Placement and
// pixels must agree exactly, although the inverse has been rounded to doubles on the way.
TEST(TransformResample, AnInverseMatrixIsTakenBackwards)
{
    const ImagePtr source = MakeColourImage(5, 5, true, Varied);
    const Matrix3 forward = Affine(0.2, 1.5, 1, 2);
    Matrix3 inverse;
    ASSERT_TRUE(matrix3_invert(&forward, &inverse));
    int fx, fy, ix, iy;
    const ImagePtr a(transform_image(nullptr, source.get(), 0, 0, &forward, TRANSFORM_FORWARD,
                                     INTERP_BILINEAR, 3, BOUNDS_ENCLOSE, 0, &fx, &fy, FALSE));
    const ImagePtr b(transform_image(nullptr, source.get(), 0, 0, &inverse, TRANSFORM_INVERSE,
                                     INTERP_BILINEAR, 3, BOUNDS_ENCLOSE, 0, &ix, &iy, FALSE));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(fx, ix);
    EXPECT_EQ(fy, iy);
    EXPECT_EQ(AllPixels(*a), AllPixels(*b));
}

TEST(TransformResample, BackgroundPixelsByKindAndFormat)
{
    const BYTE bgr[3] = {10, 20, 200};
    const BYTE grey[1] = {77};
    // A -1 stands for a byte that must keep its 0xEE filling: grey kinds write one byte, and an
    // unknown kind or format writes none. The luma of 58 fits 0.2126 * 200 + 0.7152 * 20 + 0.0722
    // * 10 = 57.5; weights of 0.299, 0.587 and 0.114 would give 73.
    const struct {
        const char* name;
        int kind, format;
        const BYTE* colour;
        std::array<int, 3> expected;
    } rows[] = {
        {"colour from colour", 0, 0, bgr, {10, 20, 200}},
        {"colour with alpha from grey", 1, 1, grey, {77, 77, 77}},
        {"grey from colour by luma", 2, 0, bgr, {58, -1, -1}},
        {"grey from grey", 3, 1, grey, {77, -1, -1}},
        {"unknown kind", 4, 0, bgr, {-1, -1, -1}},
        {"unknown format", 0, 2, bgr, {-1, -1, -1}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // There is room for three bytes only, so the kind with alpha may write its colour but no
        // fourth byte.
        BYTE out[3] = {0xEE, 0xEE, 0xEE};
        transform_background_pixel(row.kind, out, row.format, row.colour);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(out[k], row.expected[k] < 0 ? 0xEE : row.expected[k]) << k;
    }
}

} // namespace
