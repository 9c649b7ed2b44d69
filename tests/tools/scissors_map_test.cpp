// The edge map against its definition built from whole-region convolutions: the image blurred
// by the 3 x 3 kernel, then the two Sobel derivatives offset by 128, the strongest byte of each
// pixel, and the magnitude and direction worked out per pixel.

#include "tools/scissors/scissors_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/region_ops.h"
#include "pixel/temp_buffer.h"
#include "platform/crt_random.h"
#include "platform/parallel_for.h"

namespace {

// Picks the byte furthest from 128, the zero point of the derivatives, and returns the signed
// distance. Bytes 100, 200, 128 give -28, 72 and 0, so the result is 72. On a tie the earlier
// channel wins, with alpha compared last; the order matters because the sign goes on into the
// direction.
int strongest(const BYTE* values, int count, const BYTE* alpha)
{
    int best = values[0] - 128;
    for (int i = 1; i < count; ++i)
        if (std::abs(values[i] - 128) > std::abs(best))
            best = values[i] - 128;
    if (alpha && std::abs(*alpha - 128) > std::abs(best))
        best = *alpha - 128;
    return best;
}

// Packs one pixel into two bytes, magnitude then direction. For h = 30 and v = 40 the length is
// 50, stored as 50 * 255 / 179.606 = 70 after truncation. A length up to 63 is too weak for a
// direction, so this pixel gets kNoDirection.
void map_cell(int h, int v, BYTE* cell)
{
    const float g = std::sqrt(static_cast<float>(h * h + v * v));
    cell[0] = static_cast<BYTE>(static_cast<int>(g * 255 / 179.606));
    if (g <= 63) {
        cell[1] = kNoDirection;
        return;
    }
    float angle;
    // Avoids dividing by zero. Here v cannot be zero as well, because the length is above 63, so
    // its sign alone picks straight up or down.
    if (h != 0)
        angle = std::atan(static_cast<float>(v) / static_cast<float>(h));
    else
        angle = static_cast<float>(v > 0 ? M_PI / 2 : -M_PI / 2);
    // Spreads -90 to 90 degrees over 0 to 254, so a zero angle lands near the middle. The quotient
    // v / h is the same for opposite gradients, so they share one value.
    cell[1] = static_cast<BYTE>(static_cast<int>((angle + M_PI / 2) * 254 / M_PI));
}

// Builds the expected cells the slow way: blur the whole image into a buffer, then run both
// derivatives over three rows at a time. The layout is two bytes per pixel, row by row, as in the
// map under test.
std::vector<BYTE> reference_map(CDibImage* image)
{
    // The blur weights add up to 32, the divisor passed with them, so flat areas keep their value.
    // The derivative weights add up to 0, so a flat area gives exactly the offset of 128.
    static constexpr int kBlur[9] = {1, 1, 1, 1, 24, 1, 1, 1, 1};
    static constexpr int kHorizontal[9] = {1, 0, -1, 2, 0, -2, 1, 0, -1};
    static constexpr int kVertical[9] = {1, 2, 1, 0, 0, 0, -1, -2, -1};
    const int w = image->GetWidth(), h = image->GetHeight();
    const int bytes = image->GetBytesPerPixel();
    // Alpha counts as one more channel in the buffers, though its bytes are read through a
    // separate pointer below.
    const int regionBytes = image->HasAlpha() ? bytes + 1 : bytes;
    TempBufferPtr blurred =
        make_temp_buffer_ptr(temp_buffer_new(w, h, regionBytes, 0, 0, nullptr, false));
    TempBufferPtr across =
        make_temp_buffer_ptr(temp_buffer_new(w, 3, regionBytes, 0, 0, nullptr, false));
    TempBufferPtr down =
        make_temp_buffer_ptr(temp_buffer_new(w, 3, regionBytes, 0, 0, nullptr, false));
    std::vector<BYTE> cells(std::size_t(w) * h * 2, 0);
    PixelRegion source, blur, horizontal, vertical;
    pixel_region_attach_image(&source, image, 0, 0, w, h, false);
    pixel_region_attach_temp_buffer(&blur, blurred.get(), 0, 0, w, h);
    pixel_region_convolve(&source, &blur, kBlur, 3, 32, kConvolveNormal);
    pixel_region_attach_temp_buffer(&horizontal, across.get(), 0, 0, w, 3);
    pixel_region_attach_temp_buffer(&vertical, down.get(), 0, 0, w, 3);
    for (int y = 0; y < h; ++y) {
        BYTE* cell = &cells[std::size_t(y) * w * 2];
        // Pixels on the rim lack a neighbour on some side, so they get magnitude 0 and no
        // direction.
        const bool borderRow = y == 0 || y == h - 1;
        if (!borderRow) {
            // Takes rows y - 1 to y + 1. Only the middle row of the result has true neighbours
            // above and below, hence the offset of one row, w + x, when reading it.
            pixel_region_set_rect(&blur, 0, y - 1, w, 3);
            pixel_region_convolve(&blur, &horizontal, kHorizontal, 3, 1, kConvolveOffset128);
            pixel_region_convolve(&blur, &vertical, kVertical, 3, 1, kConvolveOffset128);
        }
        for (int x = 0; x < w; ++x, cell += 2) {
            if (borderRow || x == 0 || x == w - 1) {
                cell[0] = 0;
                cell[1] = kNoDirection;
                continue;
            }
            const std::size_t at = std::size_t(w) + x;
            const int hv = strongest(across->data + at * bytes, bytes,
                                     across->alpha ? across->alpha + at : nullptr);
            const int vv = strongest(down->data + at * bytes, bytes,
                                     down->alpha ? down->alpha + at : nullptr);
            map_cell(hv, vv, cell);
        }
    }
    return cells;
}

// Noise with smooth patches and hard steps, so every derivative from -128 to 127 turns up.
void paint(CDibImage* image, unsigned seed)
{
    // A fixed seed makes the picture repeatable, so a mismatch can be reproduced.
    crt_srand(seed);
    const int w = image->GetWidth(), h = image->GetHeight();
    const int bytes = image->GetBytesPerPixel();
    for (int y = 0; y < h; ++y) {
        BYTE* row = image->GetPixelPtr(0, y);
        for (int i = 0; i < w * bytes; ++i) {
            const int x = i / bytes;
            const int r = crt_rand();
            // Blocks of 7 x 5 pixels alternate: one in three is noise, the rest a ramp with a
            // little jitter. Pixel (7, 0) starts a ramp block at 63, plus 80 for each further
            // channel. The cast wraps at 256, which adds hard steps.
            row[i] = (x / 7 + y / 5) % 3 == 0 ? BYTE(r) : BYTE((x * 9 + y * 4 + i % bytes * 80) + r % 8);
        }
        // Leaves the top left corner fully transparent, in row 0 up to x = 16, and fills the rest
        // with random values, so alpha has an edge of its own.
        if (image->HasAlpha())
            for (int x = 0; x < w; ++x)
                *image->GetAlphaPtr(x, y) = BYTE(x * 37 + y * 11 < 600 ? 0 : crt_rand());
    }
}

TEST(ScissorsMapRows, MatchTheWholeRegionConvolutions)
{
    // The first three sizes have no inner pixel, and 3 x 3 has exactly one. The larger sizes cover
    // one-channel and colour images with and without alpha.
    const struct {
        int w, h, bits;
        bool alpha;
    } cases[] = {{1, 1, 24, false}, {2, 5, 24, false}, {5, 2, 8, false}, {3, 3, 24, false},
                 {41, 37, 24, false}, {41, 37, 24, true}, {29, 70, 8, false}, {29, 70, 8, true},
                 {130, 150, 24, false}};
    unsigned seed = 3;
    for (const auto& c : cases)
        for (int threads : {1, 3}) {
            // One and three workers have to give the same cells as the reference, so splitting the
            // rows must not show at the joins.
            SetParallelWorkerCount(threads);
            CDibImage image;
            ASSERT_TRUE(image.CreateDIB(c.w, c.h, c.bits));
            if (c.alpha)
                ASSERT_TRUE(image.CreateAlpha(0));
            paint(&image, seed++);
            ScissorsMap map;
            ASSERT_TRUE(scissors_gradient_map_new(&image, &map));
            EXPECT_EQ(map.width, c.w);
            EXPECT_EQ(map.height, c.h);
            EXPECT_EQ(map.cells, reference_map(&image))
                << c.w << " x " << c.h << " at " << c.bits << " bits, alpha " << c.alpha;
        }
    // The setting outlasts the loop, so the count of 3 is not left behind for later tests.
    SetParallelWorkerCount(0);
}

} // namespace
