// Edge-preserving noise reduction: each pixel becomes the weighted mean of those pixels of its
// 5 x 5 window whose colour lies close to the window's centre.

#include <algorithm>
#include <vector>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/reduce_noise_vectors.h"

namespace {

constexpr int kWindow = 5;

constexpr int kWeights[kWindow][kWindow] = {
    {5, 8, 10, 8, 5},   {8, 20, 40, 20, 8}, {10, 40, 80, 40, 10},
    {8, 20, 40, 20, 8}, {5, 8, 10, 8, 5},
};

// The perceptual distance (512 + m) dR^2 / 256 + 4 dG^2 + (767 - m) dB^2 / 256, with m the
// truncated mean red, is below 50 (its square below 2500). Scaled by 256 the test is exact
// in integers: every term of the scaled sum is a whole number.
inline bool colour_close(const BYTE* p, int r0, int g0, int b0)
{
    const int m = (p[2] + r0) / 2;
    const int dr = p[2] - r0, dg = p[1] - g0, db = p[0] - b0;
    return (512 + m) * dr * dr + 1024 * dg * dg + (767 - m) * db * db < 2500 * 256;
}

// Output pixels 2 .. width - 3 of one row from the five window rows of the copy.
void reduce_row(const BYTE* const window[kWindow], int width, BYTE* out)
{
    for (int x = 2; x < width - 2; ++x) {
        const BYTE* centre = window[2] + 3 * x;
        const int r0 = centre[2], g0 = centre[1], b0 = centre[0];
        int sumR = 0, sumG = 0, sumB = 0, sumW = 0;
        for (int i = 0; i < kWindow; ++i) {
            const BYTE* p = window[i] + 3 * (x - 2);
            for (int j = 0; j < kWindow; ++j, p += 3) {
                if (!colour_close(p, r0, g0, b0))
                    continue;
                const int w = kWeights[i][j];
                sumB += w * p[0];
                sumG += w * p[1];
                sumR += w * p[2];
                sumW += w;
            }
        }
        // The mean rounded to nearest, exact halves down.
        BYTE* o = out + 3 * x;
        o[0] = static_cast<BYTE>((sumW / 2 + sumB - 1) / sumW);
        o[1] = static_cast<BYTE>((sumW / 2 + sumG - 1) / sumW);
        o[2] = static_cast<BYTE>((sumW / 2 + sumR - 1) / sumW);
    }
}

} // namespace

BOOL CDibImage::ReduceNoise(CProgressCtrl* progress)
{
    if (m_nWidth <= 0 || m_nHeight <= 0 || !m_hDIB || m_nBitCount != 24)
        return FALSE;
    if (m_nWidth < kWindow || m_nHeight < kWindow)
        return TRUE;
    RowProgress rows(progress, m_nHeight);
    // The vector forms work in place; the plain loop reads a copy.
    {
        LockedBits bits(*this);
        if (!bits)
            return FALSE;
        std::vector<BYTE*> imageRows;
        if (try_resize(imageRows, std::size_t(m_nHeight))) {
            for (int y = 0; y < m_nHeight; ++y)
                imageRows[y] = bits.Row(y);
            if (ReduceNoiseVectors(imageRows.data(), imageRows.data(), m_nWidth, m_nHeight,
                                   [&](int done) { rows.RowsDone(done); }))
                return TRUE;
        }
    }
    auto copy = make_work_copy(*this);
    if (!copy)
        return FALSE;
    LockedBits source(*copy);
    LockedBits target(*this);
    if (!source || !target)
        return FALSE;
    for (int y = 0; y < m_nHeight; ++y) {
        // The two rows at each edge share the window of the row next to the edge.
        const int top = std::min(std::max(y - 2, 0), m_nHeight - kWindow);
        const BYTE* window[kWindow];
        for (int i = 0; i < kWindow; ++i)
            window[i] = source.Row(top + i);
        reduce_row(window, m_nWidth, target.Row(y));
        rows.RowsDone(y + 1);
    }
    return TRUE;
}
