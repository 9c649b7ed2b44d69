#pragma once
// The walk the colour adjustments share: every pixel of a source window mapped into the same
// window of the destination, three colour bytes at a time (blue, green, red), alpha copied
// unchanged. Windows of fewer than three colour bytes are left alone.

#include "pixel/pixel_region.h"

// Calls map(src pixel, dst pixel) for every pixel; `map` writes the three colour bytes.
template <class Map>
void walk_colour_pixels(const PixelRegion* src, const PixelRegion* dst, Map&& map)
{
    PixelRegion s = *src;
    PixelRegion d = *dst;
    if (s.bytes < 3 || d.bytes < 3)
        return;
    PixelRegion* both[] = {&s, &d};
    if (!pixel_regions_clip_together(both, 2))
        return;
    PixelRegionAccess srcAccess(&s);
    PixelRegionAccess dstAccess(&d);
    if (!srcAccess.ok() || !dstAccess.ok())
        return;
    PixelRegionRows srcRows = srcAccess.rows();
    PixelRegionRows dstRows = dstAccess.rows();
    const bool alpha = srcRows.alpha && dstRows.alpha;
    for (int r = 0; r < s.h; ++r, srcRows.next(), dstRows.next()) {
        const BYTE* sp = srcRows.colour;
        BYTE* dp = dstRows.colour;
        for (int x = 0; x < s.w; ++x, sp += s.bytes, dp += d.bytes)
            map(sp, dp);
        if (alpha)
            for (int x = 0; x < s.w; ++x)
                dstRows.alpha[x] = srcRows.alpha[x];
    }
}
