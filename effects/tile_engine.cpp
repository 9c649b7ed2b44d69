#include "effects/tile_engine.h"

#include <vector>

#include "document/ImageDoc.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "res/effect_strings.h"

namespace {
// The distance of a coordinate from the centre line of a size, 0 next to it; -1 on the
// middle line of an odd size, which keeps its value.
int distance_from_centre(int size, int at)
{
    const int half = size / 2;
    if (at < half)
        return half - at - 1;
    if (at == half && size % 2)
        return -1;
    return at - half - size % 2;
}

// The partner of a coordinate half a size away; -1 on the middle line of an odd size.
int partner(int size, int at)
{
    const int half = size / 2, odd = size % 2;
    if (at >= half + odd)
        return at - half - odd;
    if (at < half)
        return at + half + odd;
    return -1;
}
} // namespace

int tile_seam_weight(int w, int h, int x, int y, int v)
{
    const int l = distance_from_centre(w, x);
    const int o = distance_from_centre(h, y);
    if (l < 0 || o < 0)
        return v;
    const int ex = w / 2 - 1, ey = h / 2 - 1;
    if (ey * l > ex * o || (ey * l == ex * o && l % 2 == 0)) {
        if (l == ex)
            return 0;
        return ey * (ex - l) * v / (ex * o + ex * ey - ey * l);
    }
    if (l == 0)
        return v;
    return v - (ey * l * v) / (ex * ey + ex * (ey - o) - ey * (ex - l));
}

BOOL tile_make_seamless(CDibImage* image, CImageDoc* doc)
{
    if (!image || !doc)
        return FALSE;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    image->GetSelectionBounds(doc, &x0, &y0, &x1, &y1);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0 || w == 2 || w == 3 || h == 2 || h == 3)
        return FALSE;

    PixelRegion region;
    pixel_region_attach_image(&region, image, x0, y0, w, h, true);
    const int bpp = pixel_region_pixel_bytes(&region);
    const std::size_t rowBytes = std::size_t(w) * bpp;
    std::vector<BYTE> source(rowBytes * h), result(rowBytes * h, 0);
    pixel_region_read_rect(&region, x0, y0, w, h, source.data());

    // Each pixel's share stays in place and goes to its partner too, so both end as the
    // same weighted mean.
    for (int j = 0; j < h; ++j) {
        const int pj = partner(h, j);
        const BYTE* src = &source[rowBytes * j];
        BYTE* own = &result[rowBytes * j];
        BYTE* other = pj < 0 ? nullptr : &result[rowBytes * pj];
        for (int i = 0; i < w; ++i) {
            const int pi = partner(w, i);
            for (int k = 0; k < bpp; ++k) {
                const BYTE share = BYTE(tile_seam_weight(w, h, i, j, src[i * bpp + k]));
                own[i * bpp + k] += share;
                if (other && pi >= 0)
                    other[pi * bpp + k] += share;
            }
        }
    }

    if (!image->SaveUndo(IDS_TILE, TRUE, RECT{}))
        return FALSE;
    pixel_region_write_rect(&region, x0, y0, w, h, result.data());
    if (!doc->IsPreviewCopy())
        image->InvalidateRect(x0, y0, w, h);
    return TRUE;
}
