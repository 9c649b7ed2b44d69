#include "pixel/mask_ring_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pixel/mask_morphology.h"
#include "pixel_fixtures.h"
#include "platform/crt_random.h"

namespace {

using Mask = std::vector<BYTE>;

// Hard masks: scattered pixels and blobs, all of it, none of it.
Mask hard_mask(int w, int h, unsigned seed)
{
    crt_srand(seed);
    Mask mask(std::size_t(w) * h);
    for (BYTE& v : mask)
        v = crt_rand() % 7 == 0 ? 255 : 0;
    // A blob touching the left and top sides.
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 3; ++x)
            mask[std::size_t(y) * w + x] = 255;
    return mask;
}

Mask morph(const Mask& mask, int w, int h, int radius, bool grow)
{
    auto buffer = make_filled_buffer(w, h, 1, false, {0});
    std::copy(mask.begin(), mask.end(), buffer->data);
    PixelRegion pr = whole_region(buffer.get());
    if (grow)
        pixel_region_grow(&pr, static_cast<short>(radius), static_cast<short>(radius));
    else
        pixel_region_shrink(&pr, static_cast<short>(radius), static_cast<short>(radius), false);
    return Mask(buffer->data, buffer->data + mask.size());
}

// Every row's rings, one after another; false when the mask is refused.
bool all_rings(const Mask& mask, int w, int h, int maxOut, int maxIn, std::vector<short>& rings)
{
    rings.assign(mask.size(), 0);
    int expectedRow = 0;
    const bool given =
        mask_ring_distances(mask.data(), w, h, maxOut, maxIn, [&](int y, const short* row) {
            EXPECT_EQ(y, expectedRow++);
            std::copy_n(row, w, rings.begin() + std::size_t(y) * w);
        });
    EXPECT_EQ(expectedRow, given ? h : 0);
    return given;
}

} // namespace

// A pixel is selected by the grow of radius n exactly when its ring is -n or nearer, and kept
// by the shrink of radius n exactly when its ring is beyond n. The tall masks are measured a
// band of rows at a time, with shapes across the bands' borders.
TEST(MaskRingDistance, RingsAgreeWithEveryGrowAndShrink)
{
    constexpr int kLimit = 6;
    struct Case {
        int w, h;
        Mask mask;
    };
    std::vector<Case> masks{{23, 17, Mask(23 * 17, 0)}, {23, 17, Mask(23 * 17, 255)}};
    for (unsigned seed : {1u, 2u, 3u})
        masks.push_back({23, 17, hard_mask(23, 17, seed)});
    masks.push_back({19, 211, hard_mask(19, 211, 4)});
    // Rows whose nearest pixel of the other kind lies the whole limit above a band's first
    // row (row 64) or below a band's last (row 127).
    Mask stripes(9 * 150, 0);
    for (int y : {58, 133})
        std::fill_n(stripes.begin() + y * 9, 9, BYTE{255});
    masks.push_back({9, 150, stripes});
    // A wide mask, where rows pass over long stretches of columns out of reach: an ellipse,
    // and specks either side of the 32-column steps and at the right side.
    Mask wide(200 * 40, 0);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x) {
            const double dx = (x - 120) / 50.0, dy = (y - 20) / 15.0;
            wide[std::size_t(y) * 200 + x] = dx * dx + dy * dy <= 1 ? 255 : 0;
        }
    for (int x : {31, 32, 63, 64, 199})
        wide[std::size_t(x % 40) * 200 + x] = 255;
    masks.push_back({200, 40, wide});
    for (std::size_t m = 0; m < masks.size(); ++m) {
        SCOPED_TRACE(m);
        const int kW = masks[m].w, kH = masks[m].h;
        std::vector<short> rings;
        ASSERT_TRUE(all_rings(masks[m].mask, kW, kH, kLimit, kLimit, rings));
        for (int n = 1; n <= kLimit; ++n) {
            SCOPED_TRACE(n);
            const Mask grown = morph(masks[m].mask, kW, kH, n, true);
            const Mask shrunk = morph(masks[m].mask, kW, kH, n, false);
            for (std::size_t i = 0; i < rings.size(); ++i) {
                const bool selected = masks[m].mask[i] == 255;
                ASSERT_EQ(grown[i] == 255, selected || -rings[i] <= n) << i;
                ASSERT_EQ(shrunk[i] == 255, selected && rings[i] > n) << i;
            }
        }
    }
}

TEST(MaskRingDistance, RingsOfOnePixelAndTheRefusals)
{
    // One selected pixel in the middle of 7 x 7: its eight neighbours at 1 (the circle of
    // radius 1 is the 3 x 3 square), two pixels off on both axes at 3, the corner beyond the
    // limit 3 at -4.
    Mask dot(49, 0);
    dot[24] = 255;
    std::vector<short> rings;
    ASSERT_TRUE(all_rings(dot, 7, 7, 3, 3, rings));
    EXPECT_EQ(rings[24], 1);
    EXPECT_EQ(rings[23], -1);
    EXPECT_EQ(rings[16], -1);
    EXPECT_EQ(rings[8], -3);
    EXPECT_EQ(rings[0], -4);
    // A soft value, or a limit out of range: no answer.
    dot[3] = 128;
    EXPECT_FALSE(all_rings(dot, 7, 7, 3, 3, rings));
    Mask large(170 * 170, 255);
    for (BYTE soft : {1, 254}) {
        large.back() = soft;
        EXPECT_FALSE(all_rings(large, 170, 170, 3, 3, rings));
    }
    dot[3] = 0;
    EXPECT_FALSE(all_rings(dot, 7, 7, -1, 3, rings));
    EXPECT_FALSE(all_rings(dot, 7, 7, 3, 1001, rings));
}
