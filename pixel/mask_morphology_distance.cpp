// The distance map of a mask: for each inside pixel, how far the outside is towards the right
// and bottom, as a whole number of steps plus a fraction from the mask values met.

#include <algorithm>
#include <vector>

#include "pixel/mask_morphology.h"
#include "pixel/pixel_region.h"

float pixel_region_distance_map(const PixelRegion* src, const PixelRegion* dst)
{
    PixelRegion pr = *src;
    PixelRegion* one[] = {&pr};
    if (!pixel_regions_clip_together(one, 1) || dst->bytes != 4)
        return 0;
    const int w = pr.w, h = pr.h;
    const int pixelBytes = pr.bytes + (pixel_region_has_alpha(&pr) ? 1 : 0);
    // The first byte of each source pixel, for the diagonal walks below the current row.
    std::vector<BYTE> mask(std::size_t(w) * h);
    std::vector<BYTE> packed(std::size_t(w) * pixelBytes);
    for (int r = 0; r < h; ++r) {
        pixel_region_read_row(&pr, pr.x, pr.y + r, w, packed.data(), 1);
        for (int c = 0; c < w; ++c)
            mask[std::size_t(r) * w + c] = packed[std::size_t(c) * pixelBytes];
    }
    auto at = [&](int x, int y) { return mask[std::size_t(y) * w + x]; };

    // Two rows with one extra 0 entry on the left: index j + 1 holds column j.
    std::vector<float> previous(w + 1, 0.0f), current(w + 1, 0.0f);
    float maximum = 0;
    for (int i = 0; i < h; ++i) {
        for (int j = 0; j < w; ++j) {
            const float b = std::min(current[j], previous[j + 1]);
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
                if (d != k) {
                    int extra = static_cast<int>((b - k) * 255);
                    if (extra == 255)
                        extra = 0;
                    g = std::min(g, extra);
                }
                ++k;
            }
            current[j + 1] = k + g / 256.0f;
            maximum = std::max(maximum, current[j + 1]);
        }
        pixel_region_write_row(dst, dst->x, dst->y + i, w,
                               reinterpret_cast<const BYTE*>(current.data() + 1));
        std::swap(previous, current);
    }
    return maximum;
}
