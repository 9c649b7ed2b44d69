/*
 * Moves each pixel from src1 towards src2 by a weight k made of mask and opacity. Alpha is
 * interpolated directly; colour is interpolated as colour times alpha and then divided by the new
 * alpha. The entry function checks the regions and supplies default write flags, and the row
 * function does the arithmetic in doubles.
 */
#include "pixel/pixel_region_combine.h"

#include <algorithm>

#include "pixel/region_ops_walk.h"

namespace {

struct ReplaceRow {
    const BYTE* src1;
    const BYTE* src1_alpha;
    const BYTE* src2;
    const BYTE* src2_alpha;
    BYTE* dst;
    BYTE* dst_alpha;
    const BYTE* mask;
    int w;
};

// Truncates, so callers add 0.5 to round. Only the upper end is limited; the value must not be
// negative.
inline BYTE limit_byte(double value)
{
    return static_cast<BYTE>(std::min(static_cast<int>(value), 255));
}

// Colour weighted by alpha, so that a transparent source lends no colour.
void pixel_row_replace(const ReplaceRow& row, int bytes, int opacity, const int* affect)
{
    // Dividing by 65536 keeps k below 1: mask 255 and opacity 255 give 65025 / 65536, about 0.992.
    const double opacityScale = opacity / 65536.0;
    for (int x = 0; x < row.w; ++x) {
        std::ptrdiff_t at = static_cast<std::ptrdiff_t>(x) * bytes;
        const BYTE* c1 = row.src1 + at;
        const BYTE* c2 = row.src2 + at;
        BYTE* d = row.dst + at;
        double k = row.mask[x] * opacityScale;
        double s1 = row.src1_alpha[x], s2 = row.src2_alpha[x];
        double a = s1 + k * (s2 - s1);
        double inverse = a != 0 ? 1 / a : 0;
        for (int i = 0; i < bytes; ++i) {
            if (!affect[i]) {
                d[i] = c1[i];
            } else if (a != 0) {
                // With k = 0.5, colour 100 at alpha 255 and colour 200 at alpha 85 give a = 170
                // and 21250 / 170 = 125, nearer the more opaque source.
                d[i] = limit_byte((c1[i] * s1 + k * (c2[i] * s2 - c1[i] * s1)) * inverse + 0.5);
            } else if (s1 + s2 == 0) {
                // Both alphas are 0, so there is no alpha to weight by and the colours are mixed
                // by k alone.
                d[i] = limit_byte(c1[i] + 0.5 + k * (c2[i] - c1[i]));
            } else if (s1 + k == 0) {
                d[i] = c1[i];
            } else if (1 - k + s2 == 0) {
                d[i] = c2[i];
            }
        }
        if (row.dst_alpha)
            row.dst_alpha[x] =
                static_cast<BYTE>(affect[bytes] ? static_cast<int>(a + 0.5) : static_cast<int>(s1));
    }
}

} // namespace

void pixel_region_replace(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                          const PixelRegion* mask, int opacity, const int* affect)
{
    if (!mask)
        return;
    const int bytes = src1->bytes;
    if (bytes < 1 || bytes > 4 || src2->bytes != bytes || dst->bytes != bytes || mask->bytes != 1 ||
        !pixel_region_has_alpha(src1) || !pixel_region_has_alpha(src2))
        return;
    const int* flags = affect ? affect : kAffectAll;
    walk_regions<4>({src1, src2, dst, mask}, [&](const auto& rows, WalkRow where) {
        pixel_row_replace({rows[0].colour, rows[0].alpha, rows[1].colour, rows[1].alpha,
                           rows[2].colour, rows[2].alpha, rows[3].colour, where.width},
                          bytes, opacity, flags);
    });
}
