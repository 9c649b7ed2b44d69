/*
 * Fills byte tables from a callback and runs region pixels through them. A table set is built once
 * by lut_build, directly or through the invert helpers, and then only read while applying. Both
 * apply functions clip copies of the regions, open access to the pixels and hand map_row one row
 * at a time; they return without writing when the table count, the clipping or the access fails.
 */
#include "pixel/lut.h"

#include "pixel/pixel_region.h"

namespace {

double invert_value(void*, int count, int index, float value)
{
    // With 4 tables only index 3 is passed through; with 3 tables index 2 is blue and is inverted.
    const bool isAlpha = (count == 2 || count == 4) && index == count - 1;
    return isAlpha ? value : 1.0 - value;
}

// One row through the tables. Colour bytes are mapped as the table count says; alpha only
// when both rows have it and the count has an alpha table.
void map_row(const Lut& lut, const BYTE* src, const BYTE* srcAlpha, int srcBytes, BYTE* dst,
             BYTE* dstAlpha, int dstBytes, int width)
{
    const auto& t = lut.tables;
    // Table pointers are taken once: byte stores could alias the vector's own fields, which
    // would otherwise be read again for every pixel.
    switch (t.size()) {
    // Only the first colour byte of each pixel is read and written; the strides let source and
    // destination pixel sizes differ.
    case 1:
    case 2: {
        const BYTE* grey = t[0].data();
        for (int i = 0; i < width; ++i)
            dst[i * dstBytes] = grey[src[i * srcBytes]];
        break;
    }
    case 3:
    case 4: {
        const BYTE* red = t[0].data();
        const BYTE* green = t[1].data();
        const BYTE* blue = t[2].data();
        // Each output byte depends only on the same byte of the same pixel, so src and dst may be
        // the same row, as in lut_apply_region_in_place.
        for (int i = 0; i < width; ++i, src += srcBytes, dst += dstBytes) {
            dst[2] = red[src[2]];
            dst[1] = green[src[1]];
            dst[0] = blue[src[0]];
        }
        break;
    }
    default:
        return;
    }
    if ((t.size() == 2 || t.size() == 4) && srcAlpha && dstAlpha) {
        const BYTE* alphaTable = t.back().data();
        for (int i = 0; i < width; ++i)
            dstAlpha[i] = alphaTable[srcAlpha[i]];
    }
}

} // namespace

Lut* lut_new()
{
    return new Lut;
}

void lut_free(Lut* lut)
{
    delete lut;
}

Lut* lut_build(Lut* lut, LutCallback callback, void* userData, int count)
{
    // Old tables are dropped here; a negative count leaves an empty set, which the apply functions
    // skip.
    lut->tables.assign(count > 0 ? count : 0, {});
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < 256; ++j) {
            // Adding 0.5 makes the truncation round to nearest: inverting j = 55 gives about
            // 200.5, stored as 200. The range is tested before the cast, since converting an
            // out-of-range double to BYTE is undefined.
            const double v = callback(userData, count, i, j / 255.0f) * 255.0 + 0.5;
            lut->tables[i][j] = v < 0 ? 0 : v >= 255 ? 255 : static_cast<BYTE>(v);
        }
    }
    return lut;
}

Lut* lut_build2(Lut* lut, LutCallback callback, void* userData, int count)
{
    return lut_build(lut, callback, userData, count);
}

Lut* lut_setup_invert(Lut* lut, int count)
{
    return lut_build2(lut, invert_value, nullptr, count);
}

Lut* lut_new_invert(int count)
{
    return lut_setup_invert(lut_new(), count);
}

void lut_apply_region(const Lut* lut, const PixelRegion* src, const PixelRegion* dst)
{
    if (lut->tables.empty() || lut->tables.size() > 4)
        return;
    // Clipping works on copies, so the caller's regions stay as they were.
    PixelRegion s = *src;
    PixelRegion d = *dst;
    PixelRegion* both[] = {&s, &d};
    if (!pixel_regions_clip_together(both, 2))
        return;
    PixelRegionAccess srcAccess(&s);
    PixelRegionAccess dstAccess(&d);
    if (!srcAccess.ok() || !dstAccess.ok())
        return;
    PixelRegionRows srcRows = srcAccess.rows();
    PixelRegionRows dstRows = dstAccess.rows();
    for (int r = 0; r < s.h; ++r, srcRows.next(), dstRows.next())
        map_row(*lut, srcRows.colour, srcRows.alpha, s.bytes, dstRows.colour, dstRows.alpha,
                d.bytes, s.w);
}

void lut_apply_region_in_place(const Lut* lut, const PixelRegion* region)
{
    if (lut->tables.empty() || lut->tables.size() > 4)
        return;
    PixelRegion pr = *region;
    PixelRegion* one[] = {&pr};
    if (!pixel_regions_clip_together(one, 1))
        return;
    // One access serves as both source and destination, so the rows cannot get out of step.
    PixelRegionAccess access(&pr);
    if (!access.ok())
        return;
    PixelRegionRows rows = access.rows();
    for (int r = 0; r < pr.h; ++r, rows.next())
        map_row(*lut, rows.colour, rows.alpha, pr.bytes, rows.colour, rows.alpha, pr.bytes, pr.w);
}

void lut_apply_region_callback(const PixelRegion* src, const PixelRegion* dst, void* lut)
{
    lut_apply_region(static_cast<const Lut*>(lut), src, dst);
}
