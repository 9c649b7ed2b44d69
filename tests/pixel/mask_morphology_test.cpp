#include "pixel/mask_morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>
#include <vector>

#include "pixel_fixtures.h"
#include "platform/crt_random.h"

namespace {

using Mask = std::vector<BYTE>;

Mask random_mask(int w, int h, unsigned seed)
{
    crt_srand(seed);
    Mask mask(std::size_t(w) * h);
    for (BYTE& v : mask) {
        const int r = crt_rand() % 4;
        v = r == 0 ? 0 : r == 1 ? 255 : static_cast<BYTE>(crt_rand() % 256);
    }
    return mask;
}

// Runs `op` on a buffer holding `mask` and returns the result.
template <class Op> Mask run(const Mask& mask, int w, int h, Op op)
{
    auto buffer = make_filled_buffer(w, h, 1, false, {0});
    std::copy(mask.begin(), mask.end(), buffer->data);
    PixelRegion pr = whole_region(buffer.get());
    op(&pr);
    return Mask(buffer->data, buffer->data + mask.size());
}

// The grow and shrink of the definition, pixel by pixel over the ellipse.
Mask reference_morph(const Mask& mask, int w, int h, int xr, int yr, bool grow, bool lock)
{
    std::vector<int> heights(2 * xr + 1);
    ellipse_half_heights(xr, yr, heights.data());
    auto sample = [&](int c, int r) -> int {
        if (r < 0 || r >= h) {
            if (!lock)
                return 0;
            r = std::clamp(r, 0, h - 1);
        }
        if (c < 0) {
            if (!grow && !lock)
                return 0;
            c = 0;
        }
        if (c >= w)
            return !grow && lock ? 255 : 0;
        return mask[std::size_t(r) * w + c];
    };
    Mask out(mask.size());
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int value = grow ? 0 : 255;
            for (int i = -xr; i <= xr; ++i)
                for (int j = -heights[i + xr]; j <= heights[i + xr]; ++j)
                    value = grow ? std::max(value, sample(x + i, y + j))
                                 : std::min(value, sample(x + i, y + j));
            out[std::size_t(y) * w + x] = static_cast<BYTE>(value);
        }
    }
    return out;
}

} // namespace

TEST(MaskMorphology, EllipseHalfHeights)
{
    int heights[5];
    ellipse_half_heights(2, 2, heights);
    EXPECT_EQ(std::vector<int>(heights, heights + 5), (std::vector<int>{1, 2, 2, 2, 1}));
}

TEST(MaskMorphology, GrowAndShrinkMatchTheDefinition)
{
    struct Case {
        int xr, yr;
    };
    const Case radii[] = {{1, 1}, {2, 2}, {3, 1}, {1, 4}, {5, 3}};
    const int w = 13, h = 9;
    for (const Case& c : radii) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << c.xr << "x" << c.yr << " kind " << kind);
            const Mask mask = random_mask(w, h, 17 + c.xr * 7 + c.yr + kind);
            const bool grow = kind == 0, lock = kind == 2;
            const Mask got = run(mask, w, h, [&](PixelRegion* pr) {
                if (grow)
                    pixel_region_grow(pr, c.xr, c.yr);
                else
                    pixel_region_shrink(pr, c.xr, c.yr, lock);
            });
            EXPECT_EQ(got, reference_morph(mask, w, h, c.xr, c.yr, grow, lock));
        }
    }
}

// Mostly flat masks, where most pixels settle from their surroundings' extremes alone: a
// soft-edged disc and a bar, with radii up to beyond the region's size.
namespace {

// Grows, shrinks and shrinks with the border locked at each pair of radii, against the
// definition.
void expect_morphs_match_definition(const Mask& shape, int w, int h,
                                    std::initializer_list<std::pair<int, int>> radii)
{
    for (const auto& [rx, ry] : radii) {
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(testing::Message() << rx << "x" << ry << " kind " << kind);
            const bool grow = kind == 0, lock = kind == 2;
            const Mask got = run(shape, w, h, [&](PixelRegion* pr) {
                if (grow)
                    pixel_region_grow(pr, rx, ry);
                else
                    pixel_region_shrink(pr, rx, ry, lock);
            });
            EXPECT_EQ(got, reference_morph(shape, w, h, rx, ry, grow, lock));
        }
    }
}

} // namespace

TEST(MaskMorphology, FlatShapesWithLargeRadiiMatchTheDefinition)
{
    const int w = 70, h = 37;
    Mask shape(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double d = std::hypot(x - 25.0, y - 18.0);
            const int disc = d < 12 ? 255 : d < 14 ? static_cast<int>((14 - d) * 127) : 0;
            const int bar = x >= 50 && x < 60 && y >= 3 ? 200 : 0;
            shape[std::size_t(y) * w + x] = static_cast<BYTE>(std::max(disc, bar));
        }
    }
    expect_morphs_match_definition(shape, w, h, {{1, 1}, {4, 4}, {9, 5}, {20, 20}, {45, 40}});
}

// A mask wider than the strips of columns the rows' extremes go in and taller than several
// blocks of rows: a hard-edged disc crossing the strips' border, a band of soft values and
// specks, at radii whose windows are and are not powers of two plus one.
TEST(MaskMorphology, WideMasksAcrossStripsAndBlocksMatchTheDefinition)
{
    const int w = 4133, h = 23;
    crt_srand(3);
    Mask shape(std::size_t(w) * h, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            BYTE& v = shape[std::size_t(y) * w + x];
            if (std::hypot(x - 4090.0, y - 11.0) < 9.5 || (x >= 20 && x < 300 && y > 4))
                v = 255;
            else if (x >= 1000 && x < 1040)
                v = static_cast<BYTE>(crt_rand() % 256);
            else if (crt_rand() % 997 == 0)
                v = 255;
        }
    }
    expect_morphs_match_definition(shape, w, h, {{1, 1}, {5, 5}, {2, 9}, {12, 3}});
}

TEST(MaskMorphology, GrowAndShrinkAtTheEdges)
{
    // A single pixel grows into the ellipse.
    Mask dot(9 * 9, 0);
    dot[4 * 9 + 4] = 255;
    const Mask grown = run(dot, 9, 9, [](PixelRegion* pr) { pixel_region_grow(pr, 2, 2); });
    int count = 0;
    for (BYTE v : grown)
        count += v == 255;
    EXPECT_EQ(count, 3 + 5 + 5 + 5 + 3);

    // Shrinking a full region clears its outer ring, unless the edges are locked.
    const Mask full(5 * 4, 255);
    const Mask shrunk =
        run(full, 5, 4, [](PixelRegion* pr) { pixel_region_shrink(pr, 1, 1, false); });
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(shrunk[y * 5 + x], x > 0 && x < 4 && y > 0 && y < 3 ? 255 : 0);
    EXPECT_EQ(run(full, 5, 4, [](PixelRegion* pr) { pixel_region_shrink(pr, 1, 1, true); }), full);

    // Radii of 0 do nothing.
    const Mask mask = random_mask(6, 5, 3);
    EXPECT_EQ(run(mask, 6, 5, [](PixelRegion* pr) { pixel_region_grow(pr, 0, 3); }), mask);
    EXPECT_EQ(run(mask, 6, 5, [](PixelRegion* pr) { pixel_region_shrink(pr, 2, -1, false); }),
              mask);
}

TEST(MaskMorphology, BorderOfARectangle)
{
    // A filled rectangle inside the region gets a one-pixel ring on its inner edge; one that
    // touches the region's edges gets none along them.
    const int w = 7, h = 6;
    Mask inner(w * h, 0), touching(w * h, 0);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x)
            inner[y * w + x] = 255;
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 3; ++x)
            touching[y * w + x] = 255;
    auto border1 = [](PixelRegion* pr) { pixel_region_border(pr, 1, 1); };
    const Mask ring = run(inner, w, h, border1);
    const Mask edge = run(touching, w, h, border1);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool onRing =
                x >= 1 && x <= 4 && y >= 1 && y <= 4 && (x == 1 || x == 4 || y == 1 || y == 4);
            EXPECT_EQ(ring[y * w + x], onRing ? 255 : 0);
            const bool onEdge = x <= 3 && y <= 3 && (x == 3 || y == 3);
            EXPECT_EQ(edge[y * w + x], onEdge ? 255 : 0);
        }
    }

    // A zero radius clears; a negative one leaves the mask alone.
    EXPECT_EQ(run(inner, w, h, [](PixelRegion* pr) { pixel_region_border(pr, 0, 2); }),
              Mask(w * h, 0));
    EXPECT_EQ(run(inner, w, h, [](PixelRegion* pr) { pixel_region_border(pr, -1, 2); }), inner);
}

TEST(MaskMorphology, WideBorderFallsOffFromTheEdge)
{
    // A band of radius 3 around the edge of a filled square: 255 on the edge pixels'
    // own columns falling with the distance, 0 far inside and far outside.
    const int w = 15, h = 15;
    Mask square(w * h, 0);
    for (int y = 3; y <= 11; ++y)
        for (int x = 3; x <= 11; ++x)
            square[y * w + x] = 255;
    const Mask band = run(square, w, h, [](PixelRegion* pr) { pixel_region_border(pr, 3, 3); });
    EXPECT_EQ(band[7 * w + 3], 255); // on the left edge
    EXPECT_EQ(band[7 * w + 7], 0);   // the centre is 4 away from every edge
    EXPECT_EQ(band[7 * w + 0], static_cast<BYTE>((1 - 2.5 / 3) * 255));
    EXPECT_GT(band[7 * w + 4], band[7 * w + 5]);
    EXPECT_GT(band[7 * w + 5], band[7 * w + 6]);
    EXPECT_EQ(band[7 * w + 2], band[7 * w + 4]);
}

TEST(MaskMorphology, BlurKeepsConstantsAndSpreadsEdges)
{
    const Mask flat(8 * 5, 77);
    EXPECT_EQ(run(flat, 8, 5, [](PixelRegion* pr) { pixel_region_gaussian_blur(pr, 3, 2); }), flat);
    const Mask mask = random_mask(8, 5, 9);
    EXPECT_EQ(run(mask, 8, 5, [](PixelRegion* pr) { pixel_region_gaussian_blur(pr, 0, 0); }), mask);
    // A curve narrower than one pixel leaves the values, down to radii whose square is 0.
    for (const double radius : {0.999, 0.5, 5e-162, std::numeric_limits<double>::denorm_min()}) {
        SCOPED_TRACE(radius);
        EXPECT_EQ(
            run(mask, 8, 5,
                [radius](PixelRegion* pr) { pixel_region_gaussian_blur(pr, radius, radius); }),
            mask);
    }

    // A vertical step edge blurred horizontally: rows stay alike, values rise across the edge
    // and stay within the two sides.
    Mask step(12 * 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 6; x < 12; ++x)
            step[y * 12 + x] = 255;
    const Mask soft =
        run(step, 12, 3, [](PixelRegion* pr) { pixel_region_gaussian_blur(pr, 3, 0); });
    for (int x = 0; x < 12; ++x) {
        EXPECT_EQ(soft[x], soft[2 * 12 + x]);
        if (x > 0)
            EXPECT_GE(soft[x], soft[x - 1]);
    }
    EXPECT_EQ(soft[0], 0);
    EXPECT_EQ(soft[11], 255);
    EXPECT_GT(soft[6], 0);
    EXPECT_LT(soft[5], 255);
    EXPECT_GT(soft[5], 0);
}

TEST(MaskMorphology, DistanceMapOfAFullMask)
{
    auto mask = make_filled_buffer(3, 3, 1, false, {255});
    std::vector<float> map(9, -1.0f);
    PixelRegion src = whole_region(mask.get());
    PixelRegion dst;
    pixel_region_attach_data(&dst, reinterpret_cast<BYTE*>(map.data()), 0, 0, 3, 3, 4, true, 3, 3);
    const float maximum = pixel_region_distance_map(&src, &dst);
    const float edge = 1 + 255 / 256.0f;
    const std::vector<float> expected = {1, 1, edge, 1, 2 + 255 / 256.0f, edge, edge, edge, edge};
    EXPECT_EQ(map, expected);
    EXPECT_EQ(maximum, 2 + 255 / 256.0f);

    // Each value stays within one step of the distance to the right and bottom edges.
    auto big = make_filled_buffer(9, 7, 1, false, {255});
    std::vector<float> bigMap(63);
    src = whole_region(big.get());
    pixel_region_attach_data(&dst, reinterpret_cast<BYTE*>(bigMap.data()), 0, 0, 9, 7, 4, true, 9,
                             7);
    pixel_region_distance_map(&src, &dst);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            EXPECT_LT(bigMap[y * 9 + x], std::min(9 - x - 1, 7 - y - 1) + 2);
}
