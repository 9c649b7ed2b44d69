// The distance map against its definition walked pixel by pixel: for every inside pixel, the
// two anti-diagonal runs below and right of it read one value at a time.

#include "pixel/mask_morphology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel_fixtures.h"
#include "platform/crt_random.h"

namespace {

using Mask = std::vector<BYTE>;

struct Map {
    std::vector<float> values;
    float maximum = 0;
};

// Goes row by row, since each pixel starts from the smaller value of its left and upper
// neighbours. The whole part of a value counts the diagonals before the first zero, and the
// fraction carries a mask value in 256ths. In a full 3 x 3 mask the centre has neighbours of 1, so
// k = 1, both runs read 255, and the result is 2 + 255/256.
Map reference_distance_map(const Mask& mask, int w, int h)
{
    auto at = [&](int x, int y) { return mask[std::size_t(y) * w + x]; };
    Map out;
    out.values.resize(mask.size());
    // Slot 0 stands for the column left of the mask and stays 0, as does the row above the first,
    // so pixels on those edges start from 0.
    std::vector<float> previous(w + 1, 0.0f), current(w + 1, 0.0f);
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const float b = std::min(current[j], previous[j + 1]);
            // Steps left to the right and bottom edges; capping k at d keeps each read of the runs
            // inside the mask.
            const int d = std::min(w - j - 1, h - i - 1);
            int k = static_cast<int>(std::min(b, float(d)));
            int f = 255;
            int last = 255;
            bool stopped = false;
            for (int l = k > 0 ? k - 1 : 0; l <= k && !stopped; ++l) {
                for (int m = 0; m <= l; ++m) {
                    last = at(j + m, i + l - m);
                    if (last == 0) {
                        k = l;
                        stopped = true;
                        break;
                    }
                    f = std::min(f, last);
                }
            }
            int g = f;
            if (last != 0) {
                // Where the edges do not limit k, the neighbours' fraction also caps g: with b = 1
                // and d = 2, extra is 0 and the pixel gets exactly 2.
                if (d != k) {
                    int extra = static_cast<int>((b - k) * 255);
                    if (extra == 255)
                        extra = 0;
                    g = std::min(g, extra);
                }
                ++k;
            }
            current[j + 1] = k + g / 256.0f;
            out.maximum = std::max(out.maximum, current[j + 1]);
            out.values[std::size_t(i) * w + j] = current[j + 1];
        }
        std::swap(previous, current);
    }
    return out;
}

// The map of `mask` placed at (left, top) of a larger buffer of `bytes` per pixel whose first
// byte is the mask and whose other bytes and margins are noise.
Map distance_map(const Mask& mask, int w, int h, int left, int top, int bytes)
{
    // Leaves three columns and two rows of noise past the mask, so a read beyond its right or
    // bottom edge would likely change the result.
    const int bw = w + left + 3, bh = h + top + 2;
    auto buffer = make_filled_buffer(bw, bh, bytes, false, {0, 0, 0});
    crt_srand(7);
    for (int i = 0; i < bw * bh * bytes; ++i)
        buffer->data[i] = static_cast<BYTE>(crt_rand());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            buffer->data[(std::size_t(y + top) * bw + x + left) * bytes] =
                mask[std::size_t(y) * w + x];
    PixelRegion src;
    pixel_region_attach_temp_buffer(&src, buffer.get(), left, top, w, h);
    Map out;
    // No map value is negative, so a pixel left unwritten shows up as -1.
    out.values.assign(mask.size(), -1.0f);
    PixelRegion dst;
    pixel_region_attach_data(&dst, reinterpret_cast<BYTE*>(out.values.data()), 0, 0, w, h, 4,
                             true, w, h);
    out.maximum = pixel_region_distance_map(&src, &dst);
    return out;
}

enum class Kind { Full, Random, Speckled, Disc, Ramp, Stripes };

Mask make_mask(Kind kind, int w, int h, unsigned seed)
{
    crt_srand(seed);
    Mask mask(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            BYTE& v = mask[std::size_t(y) * w + x];
            const int r = crt_rand();
            switch (kind) {
            case Kind::Full:
                v = 255;
                break;
            case Kind::Random:
                // About a quarter 0 and a quarter 255; the rest take higher bits than the two that
                // chose the case.
                v = r % 4 == 0 ? 0 : r % 4 == 1 ? 255 : BYTE(r >> 3);
                break;
            case Kind::Speckled:
                v = r % 61 == 0 ? 0 : r % 13 == 0 ? BYTE(r >> 4) : 255;
                break;
            case Kind::Disc: {
                const double dx = x - w * 0.45, dy = y - h * 0.55;
                // Distance inside the rim, negative outside; at 40 per pixel the soft edge reaches
                // 255 about 6.4 pixels in.
                const double edge = std::min(w, h) * 0.4 - std::sqrt(dx * dx + dy * dy);
                v = BYTE(std::clamp(edge * 40, 0.0, 255.0));
                break;
            }
            case Kind::Ramp: // falls along every anti-diagonal, the longest chains of smaller values
                // The lowest value is 129, so no zero ever stops a run; the max avoids dividing by
                // 0 at width 1.
                v = BYTE(255 - (x * 251 / std::max(w - 1, 1)) / 2 - (r & 1));
                break;
            case Kind::Stripes:
                v = (x + 2 * y) % 17 < 2 ? 0 : BYTE(200 + y % 56);
                break;
            }
        }
    return mask;
}

TEST(MaskDistanceMap, MatchesThePixelByPixelWalk)
{
    const struct {
        int w, h;
    } sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 3}, {17, 5}, {5, 17}, {40, 31}, {73, 64}};
    const Kind kinds[] = {Kind::Full, Kind::Random,  Kind::Speckled,
                          Kind::Disc, Kind::Ramp,    Kind::Stripes};
    unsigned seed = 1;
    for (const auto& size : sizes)
        for (Kind kind : kinds) {
            const Mask mask = make_mask(kind, size.w, size.h, seed++);
            const Map expected = reference_distance_map(mask, size.w, size.h);
            for (int bytes : {1, 3}) {
                // One byte per pixel sits at the origin, three at (2, 1), so offset and pixel
                // stride are tested together.
                const Map got = distance_map(mask, size.w, size.h, bytes == 1 ? 0 : 2,
                                             bytes == 1 ? 0 : 1, bytes);
                SCOPED_TRACE(testing::Message() << size.w << " x " << size.h << " kind "
                                                << int(kind) << " bytes " << bytes);
                // Exact comparison works because the values are whole multiples of 1/256, which a
                // float holds without rounding at these sizes.
                EXPECT_EQ(got.maximum, expected.maximum);
                EXPECT_EQ(got.values, expected.values);
            }
        }
}

} // namespace
