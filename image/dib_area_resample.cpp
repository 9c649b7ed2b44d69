/*
 * Resizes 24-bit pixel rows by area, so each result pixel is the mean of the source area it
 * covers. area_weights walks one axis and tells, for each pixel on the finer side, its share of
 * the current coarse cell and of the next. Shrinking spreads source pixels into running sums;
 * enlarging gathers up to four source pixels for each result. Both use the weights of the two axes
 * multiplied together.
 */
#include "image/dib_area_resample.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "image/dib.h"

namespace {

// A w1 at or below this is no share of the next cell.
constexpr float kNoShare = 0.0001f;

// The absolute value lets the -1 marker count as a move, although it fails the w1 > kNoShare tests
// and so adds no colour.
bool moves_on(const AreaWeight& w) { return std::fabs(w.w1) > kNoShare; }

// Clamping comes first because converting an out-of-range float to a byte is undefined; the
// fraction is dropped, not rounded.
BYTE truncated(float v) { return static_cast<BYTE>(std::clamp(v, 0.0f, 255.0f)); }

std::size_t row_bytes(int width) { return static_cast<std::size_t>(dib_stride(width, 24)); }

} // namespace

// Here n is the finer count and m the coarser, with m no larger than n, so a pixel crosses at most
// one cell border. In units where a pixel is m wide and a cell n wide, t is the position inside
// the cell. Shrinking 5 to 2 gives w0 of 0.4, 0.4, 0.2, 0.4, 0.4, with w1 0.2 at the third pixel,
// so each cell sums to 1.
std::vector<AreaWeight> area_weights(int n, int m, bool shrink)
{
    std::vector<AreaWeight> weights(n > 0 ? n : 0);
    const float d = static_cast<float>(shrink ? n : m);
    int t = 0;
    for (AreaWeight& w : weights) {
        const int next = t + m;
        if (next > n) {
            w = {(n - t) / d, (next - n) / d};
            t = next - n;
        } else {
            w = {shrink ? static_cast<float>(m) / n : 1.0f, 0.0f};
            t = next;
            if (next == n) {
                // The pixel ends exactly on the border: nothing goes to the next cell, but the
                // walk must still advance.
                w.w1 = -1;
                t = 0;
            }
        }
    }
    return weights;
}

BOOL area_shrink_rgb(const BYTE* src, int sw, int sh, BYTE* dst, int dw, int dh)
{
    // Weights need the source to be the finer side on both axes; equal sizes pass and copy the
    // pixels.
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw > sw || dh > sh)
        return FALSE;
    const std::vector<AreaWeight> wx = area_weights(sw, dw, true);
    const std::vector<AreaWeight> wy = area_weights(sh, dh, true);
    // Sums of the destination row being filled and of the next one; one spare pixel takes
    // the share past the last column.
    std::vector<float> current((dw + 1) * 3), next((dw + 1) * 3);
    int dy = 0;
    for (int y = 0; y < sh; ++y) {
        const BYTE* row = src + row_bytes(sw) * y;
        const AreaWeight& ry = wy[y];
        int dx = 0;
        for (int x = 0; x < sw; ++x) {
            const AreaWeight& rx = wx[x];
            for (int k = 0; k < 3; ++k) {
                const float v = row[3 * x + k];
                current[3 * dx + k] += v * rx.w0 * ry.w0;
                if (rx.w1 > kNoShare)
                    current[3 * (dx + 1) + k] += v * rx.w1 * ry.w0;
                if (ry.w1 > kNoShare) {
                    next[3 * dx + k] += v * rx.w0 * ry.w1;
                    if (rx.w1 > kNoShare)
                        next[3 * (dx + 1) + k] += v * rx.w1 * ry.w1;
                }
            }
            if (moves_on(rx))
                ++dx;
        }
        if (moves_on(ry) && dy < dh) {
            BYTE* out = dst + row_bytes(dw) * dy++;
            for (int i = 0; i < dw * 3; ++i)
                out[i] = truncated(current[i]);
            // The shares already gathered for the next row become its starting sums. The clearing
            // must follow the swap, since next then holds the finished row.
            current.swap(next);
            std::fill(next.begin(), next.end(), 0.0f);
        }
    }
    return TRUE;
}

BOOL area_enlarge_rgb(const BYTE* src, int sw, int sh, BYTE* dst, int dw, int dh)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || dw < sw || dh < sh)
        return FALSE;
    const std::vector<AreaWeight> wx = area_weights(dw, sw, false);
    const std::vector<AreaWeight> wy = area_weights(dh, sh, false);
    int sy = 0;
    for (int y = 0; y < dh; ++y) {
        const AreaWeight& ry = wy[y];
        const BYTE* row0 = src + row_bytes(sw) * sy;
        // Held at the last row so that the address stays inside the source.
        const BYTE* row1 = src + row_bytes(sw) * std::min(sy + 1, sh - 1);
        BYTE* out = dst + row_bytes(dw) * y;
        int sx = 0;
        for (int x = 0; x < dw; ++x) {
            const AreaWeight& rx = wx[x];
            const int sx1 = std::min(sx + 1, sw - 1);
            for (int k = 0; k < 3; ++k) {
                // With columns 100 and 200 enlarged to five, the weights give 100, 100, 150, 200,
                // 200.
                float v = row0[3 * sx + k] * rx.w0 * ry.w0;
                if (rx.w1 > kNoShare)
                    v += row0[3 * sx1 + k] * rx.w1 * ry.w0;
                if (ry.w1 > kNoShare) {
                    v += row1[3 * sx + k] * rx.w0 * ry.w1;
                    if (rx.w1 > kNoShare)
                        v += row1[3 * sx1 + k] * rx.w1 * ry.w1;
                }
                out[3 * x + k] = truncated(v);
            }
            if (moves_on(rx))
                sx = std::min(sx + 1, sw - 1);
        }
        if (moves_on(ry))
            sy = std::min(sy + 1, sh - 1);
    }
    return TRUE;
}
