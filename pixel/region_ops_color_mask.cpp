/*
 * Rewrites a mask in place according to how each source pixel compares with one given colour. The
 * four public tests differ only in the MaskTest they pass to color_mask, which walks source and
 * mask in step. For each pixel it takes either a graded closeness from fuzzy_select_pixel_value or
 * a plain byte comparison, and turns that and the old mask byte into the new one.
 */
#include "pixel/region_ops_color_mask.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixel/region_ops_walk.h"

namespace {

using Rows2 = std::array<PixelRegionRows, 2>;

enum class MaskTest { Exclude, ExcludeWithin, Include, IncludeWithin };

// The new mask byte for one pixel, from the old one and the pixel's closeness or match.
BYTE tolerant_mask(MaskTest test, BYTE q, int closeness)
{
    switch (test) {
    case MaskTest::Exclude:
        return static_cast<BYTE>(255 - closeness);
    // A zero byte stays zero, but a nonzero one is replaced, not scaled: q = 40 with closeness 55
    // becomes 200.
    case MaskTest::ExcludeWithin:
        return q ? static_cast<BYTE>(255 - closeness) : q;
    case MaskTest::Include:
        return static_cast<BYTE>(closeness);
    case MaskTest::IncludeWithin:
        return q ? static_cast<BYTE>(closeness) : q;
    }
    return q;
}

// Old mask content matters in all four cases: Exclude and Include only raise bytes to 255, the
// within forms only clear them to 0.
BYTE exact_mask(MaskTest test, BYTE q, bool equal)
{
    switch (test) {
    case MaskTest::Exclude:
        return equal ? q : 255;
    case MaskTest::ExcludeWithin:
        return q && equal ? 0 : q;
    case MaskTest::Include:
        return equal ? 255 : q;
    case MaskTest::IncludeWithin:
        return q && !equal ? 0 : q;
    }
    return q;
}

void color_mask(MaskTest test, const PixelRegion* src, const PixelRegion* mask, const BYTE* color,
                int bytes, int tolerance, BOOL antialias)
{
    // The colour is compared byte for byte with each pixel, which must hold that many bytes.
    if (!mask || bytes < 1 || bytes > src->bytes)
        return;
    const int srcBytes = src->bytes;
    // A tolerance without antialias has no effect here: the match must then be exact.
    const bool tolerant = tolerance != 0 && antialias;
    walk_regions<2>({src, mask}, [&](Rows2& rows, WalkRow row) {
        const BYTE* s = rows[0].colour;
        BYTE* q = rows[1].colour;
        for (int i = 0; i < row.width; ++i, s += srcBytes) {
            // The null alpha and FALSE keep source alpha out of the closeness, so `color` needs no
            // alpha byte.
            if (tolerant)
                q[i] = tolerant_mask(test, q[i],
                                     fuzzy_select_pixel_value(color, s, nullptr, antialias,
                                                              tolerance, bytes, FALSE));
            else
                q[i] = exact_mask(test, q[i], std::memcmp(s, color, bytes) == 0);
        }
    });
}

} // namespace

int fuzzy_select_pixel_value(const BYTE* colorA, const BYTE* colorB, const BYTE* alphaB,
                             BOOL antialias, int threshold, int bytes, BOOL hasAlpha)
{
    const bool withAlpha = hasAlpha && alphaB;
    if (withAlpha && *alphaB == 0)
        return 0;
    int d = 0;
    for (int i = 0; i < bytes; ++i)
        d = std::max(d, std::abs(colorA[i] - colorB[i]));
    // colorA[bytes] is read only here, so callers without alpha may pass just the colour bytes.
    if (withAlpha)
        d = std::max(d, std::abs(colorA[bytes] - *alphaB));
    // With threshold 20, d = 20 gives x = 0.5 and 255, d = 25 gives 0.25 and 128, and d = 30 gives
    // 0. A zero threshold must skip this branch, which divides by it.
    if (antialias && threshold) {
        // Worked out in double and kept in single precision, as the stored ramp expects.
        const float x = static_cast<float>(1.5 - static_cast<double>(d) / threshold);
        if (x <= 0)
            return 0;
        if (x < 0.5f)
            return static_cast<int>(x * 512);
        return 255;
    }
    return d <= threshold ? 255 : 0;
}

void pixel_region_color_mask_exclude(const PixelRegion* src, const PixelRegion* mask,
                                     const BYTE* color, int bytes, int tolerance, BOOL antialias)
{
    color_mask(MaskTest::Exclude, src, mask, color, bytes, tolerance, antialias);
}

void pixel_region_color_mask_exclude_within(const PixelRegion* src, const PixelRegion* mask,
                                            const BYTE* color, int bytes, int tolerance,
                                            BOOL antialias)
{
    color_mask(MaskTest::ExcludeWithin, src, mask, color, bytes, tolerance, antialias);
}

// Exact calls with several colours add up in one mask, while a tolerant call overwrites what
// earlier calls left.
void pixel_region_color_mask_include(const PixelRegion* src, const PixelRegion* mask,
                                     const BYTE* color, int bytes, int tolerance, BOOL antialias)
{
    color_mask(MaskTest::Include, src, mask, color, bytes, tolerance, antialias);
}

void pixel_region_color_mask_include_within(const PixelRegion* src, const PixelRegion* mask,
                                            const BYTE* color, int bytes, int tolerance,
                                            BOOL antialias)
{
    color_mask(MaskTest::IncludeWithin, src, mask, color, bytes, tolerance, antialias);
}
