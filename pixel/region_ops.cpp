/*
 * Fills, copies, blends and masks pixel regions row by row. Most functions check that the pixel
 * sizes fit, then give walk_regions a lambda that receives matching rows of all the regions; the
 * order of the regions in that call fixes the indices into rows. Colour and alpha are separate
 * pointers, and a null alpha or mask pointer has to be handled in each lambda, usually by counting
 * as 255. A return inside a lambda ends only the current row.
 */
#include "pixel/region_ops.h"

#include <algorithm>
#include <cstring>

#include "pixel/pixel_image.h"
#include "pixel/pixel_products.h"
#include "pixel/region_ops_walk.h"

namespace {

using Rows1 = std::array<PixelRegionRows, 1>;
using Rows2 = std::array<PixelRegionRows, 2>;
using Rows3 = std::array<PixelRegionRows, 3>;

// Non-negative remainder, so that tiling also holds left of and above the origin.
int wrap(int value, int period)
{
    // The remainder in C++ takes the sign of the value: -1 % 8 is -1, which becomes 7. The period
    // must be positive.
    const int r = value % period;
    return r < 0 ? r + period : r;
}

// The alpha values of a region: its alpha plane, or the bytes of a 1-byte buffer region
// without a plane (a mask buffer); null for other regions.
BYTE* alpha_values(const PixelRegionRows& rows, const PixelRegion& region)
{
    if (rows.alpha)
        return rows.alpha;
    // Callers leave the row unchanged when this gives null, as for a colour region without alpha.
    return !region.image && region.bytes == 1 ? rows.colour : nullptr;
}

} // namespace

void pixel_row_fill_color(BYTE* dst, BYTE* dstAlpha, const BYTE* color, int width, int bytes)
{
    if (bytes == 1) {
        std::memset(dst, color[0], width);
    } else if (width > 0) {
        // One pixel, then the filled part copied after itself: whole blocks instead of a
        // call per pixel.
        const std::size_t total = std::size_t(width) * bytes;
        std::memcpy(dst, color, bytes);
        // The filled part doubles each round and the last copy is cut to what remains. With 5
        // pixels of 3 bytes, the copies after the first pixel are 3, 6 and 3 bytes, 15 in all;
        // source and target never overlap.
        for (std::size_t filled = bytes; filled < total; filled *= 2)
            std::memcpy(dst + filled, dst, std::min(filled, total - filled));
    }
    // The alpha value sits right after the colour bytes, so color needs bytes + 1 elements when
    // there is an alpha plane.
    if (dstAlpha)
        std::memset(dstAlpha, color[bytes], width);
}

void pixel_region_fill_color(const PixelRegion* region, const BYTE* color)
{
    const int bytes = region->bytes;
    walk_regions<1>({region}, [&](Rows1& rows, WalkRow row) {
        pixel_row_fill_color(rows[0].colour, rows[0].alpha, color, row.width, bytes);
    });
}

void pixel_region_fill_pattern(const PixelRegion* region, const PixelRegion* mask,
                               const PixelImage* pattern, int offX, int offY)
{
    const int bytes = region->bytes;
    const int patternWidth = pattern->GetWidth();
    const int patternHeight = pattern->GetHeight();
    // A pattern of fewer bytes per pixel than the region cannot fill it.
    if (patternWidth <= 0 || patternHeight <= 0 || pattern->GetBytesPerPixel() < bytes)
        return;
    // The bits obtained here are given back by the GlobalUnlock at the end, so code added between
    // the two must not leave the function early.
    BYTE* patternBits = pattern->GetBits();
    if (!patternBits)
        return;
    const BYTE* patternAlpha = pattern->GetAlphaPlane();
    const int patternBytes = pattern->GetBytesPerPixel();
    walk_regions<2>({region, mask}, [&](Rows2& rows, WalkRow row) {
        const int py = wrap(offY + row.y, patternHeight);
        const BYTE* patternRow = pattern->GetPixelPtr(0, py, patternBits);
        // The alpha plane is indexed with one byte per pixel and no padding between rows.
        const BYTE* patternAlphaRow = patternAlpha ? patternAlpha + py * patternWidth : nullptr;
        const int firstX = wrap(offX + row.x, patternWidth);
        if (patternBytes == bytes) {
            // The row is the pattern row's pixels from firstX on, wrapping: whole runs.
            BYTE* dst = rows[0].colour;
            // Only the first run may start inside the pattern; later ones start at 0. With a
            // pattern 4 wide, firstX 2 and a row of 9, the runs are 2, 4 and 3 pixels.
            for (int j = 0, px = firstX; j < row.width; px = 0) {
                const int run = std::min(patternWidth - px, row.width - j);
                std::memcpy(dst + std::size_t(j) * bytes, patternRow + std::size_t(px) * bytes,
                            std::size_t(run) * bytes);
                j += run;
            }
            if (!rows[0].alpha)
                return;
            // With neither a mask nor pattern alpha the row is simply opaque. Otherwise the loop
            // below still has to compute alpha, though the colours are already in place.
            if (!rows[1].colour && !patternAlphaRow) {
                std::memset(rows[0].alpha, 255, row.width);
                return;
            }
        }
        // Pixel by pixel: a pattern of more bytes than the region, or alpha from a mask or
        // the pattern's plane.
        BYTE* dst = rows[0].colour;
        for (int j = 0, px = firstX; j < row.width;
             ++j, dst += bytes, px = px + 1 == patternWidth ? 0 : px + 1) {
            // Takes the leading bytes of each wider pattern pixel and drops the rest.
            if (patternBytes != bytes)
                std::memcpy(dst, patternRow + px * patternBytes, bytes);
            if (!rows[0].alpha)
                continue;
            // Mask and pattern alpha multiply, rounding down: 128 and 128 give 64. The mask is
            // read as one byte per pixel.
            int a = rows[1].colour ? rows[1].colour[j] : 255;
            if (patternAlphaRow)
                a = a * patternAlphaRow[px] / 255;
            rows[0].alpha[j] = static_cast<BYTE>(a);
        }
    });
    GlobalUnlock(pattern->GetHandle());
}

void pixel_region_copy(const PixelRegion* src, const PixelRegion* dst)
{
    // Rows are copied as raw bytes, so differing pixel sizes would shift the pixels; such a pair
    // is left alone.
    if (src->bytes != dst->bytes)
        return;
    const int bytes = src->bytes;
    walk_regions<2>({src, dst}, [&](Rows2& rows, WalkRow row) {
        std::memcpy(rows[1].colour, rows[0].colour, std::size_t(row.width) * bytes);
        // If either side lacks alpha, the target's alpha, if any, keeps its old values.
        if (rows[0].alpha && rows[1].alpha)
            std::memcpy(rows[1].alpha, rows[0].alpha, row.width);
    });
}

void pixel_region_copy_opaque(const PixelRegion* src, const PixelRegion* dst)
{
    // A narrower target pixel would be overrun by its neighbour's copy. A wider one is accepted,
    // and its extra bytes stay as they were.
    if (dst->bytes < src->bytes)
        return;
    const int srcBytes = src->bytes;
    const int dstBytes = dst->bytes;
    walk_regions<2>({src, dst}, [&](Rows2& rows, WalkRow row) {
        const BYTE* s = rows[0].colour;
        BYTE* d = rows[1].colour;
        for (int i = 0; i < row.width; ++i, s += srcBytes, d += dstBytes)
            std::memcpy(d, s, srcBytes);
        if (rows[1].alpha)
            std::memset(rows[1].alpha, 255, row.width);
    });
}

void pixel_region_swap(const PixelRegion* a, const PixelRegion* b)
{
    if (a->bytes != b->bytes)
        return;
    const int bytes = a->bytes;
    walk_regions<2>({a, b}, [&](Rows2& rows, WalkRow row) {
        std::swap_ranges(rows[0].colour, rows[0].colour + std::size_t(row.width) * bytes,
                         rows[1].colour);
        // Alpha changes places only when both regions have it; otherwise just the colours are
        // exchanged.
        if (rows[0].alpha && rows[1].alpha)
            std::swap_ranges(rows[0].alpha, rows[0].alpha + row.width, rows[1].alpha);
    });
}

void pixel_region_blend(const PixelRegion* src1, const PixelRegion* src2, const PixelRegion* dst,
                        int opacity)
{
    if (src1->bytes != src2->bytes || src1->bytes != dst->bytes)
        return;
    const int bytes = src1->bytes;
    // The two weights add up to 255, with opacity as the share of src2, so results stay in a byte
    // for opacity 0 to 255. Values 100 and 200 at opacity 128 give 38300 / 255, cut to 150.
    const int keep = 255 - opacity;
    walk_regions<3>({src1, src2, dst}, [&](Rows3& rows, WalkRow row) {
        const int count = row.width * bytes;
        for (int i = 0; i < count; ++i)
            rows[2].colour[i] =
                static_cast<BYTE>((rows[0].colour[i] * keep + rows[1].colour[i] * opacity) / 255);
        if (!rows[2].alpha)
            return;
        // Alpha is mixed with the same weights as colour, and a source without alpha counts as
        // opaque. The colour mix above does not take alpha into account.
        for (int i = 0; i < row.width; ++i) {
            const int a1 = rows[0].alpha ? rows[0].alpha[i] : 255;
            const int a2 = rows[1].alpha ? rows[1].alpha[i] : 255;
            rows[2].alpha[i] = static_cast<BYTE>((a1 * keep + a2 * opacity) / 255);
        }
    });
}

void pixel_region_flatten(const PixelRegion* src, const PixelRegion* dst, const BYTE* background)
{
    // This test is what allows the loop to read the source alpha without a null check.
    if (!pixel_region_has_alpha(src) || src->bytes != dst->bytes)
        return;
    const int bytes = src->bytes;
    walk_regions<2>({src, dst}, [&](Rows2& rows, WalkRow row) {
        const BYTE* s = rows[0].colour;
        BYTE* d = rows[1].colour;
        for (int i = 0; i < row.width; ++i, s += bytes, d += bytes) {
            const int a = rows[0].alpha[i];
            // Source and background are weighted by alpha and its complement. The target's own
            // alpha plane, if it has one, is not written.
            for (int k = 0; k < bytes; ++k)
                d[k] = static_cast<BYTE>(mul255(s[k], a) + mul255(background[k], 255 - a));
        }
    });
}

void pixel_region_extract_alpha(const PixelRegion* src, const PixelRegion* mask,
                                const PixelRegion* dst)
{
    if (!pixel_region_has_alpha(src))
        return;
    // The mask comes last here although it is the second parameter, so rows[1] is the target and
    // rows[2] the mask.
    walk_regions<3>({src, dst, mask}, [&](Rows3& rows, WalkRow row) {
        const BYTE* a = rows[0].alpha;
        BYTE* d = rows[1].colour;
        const BYTE* m = rows[2].colour;
        // Alpha goes into the target's colour bytes, one per pixel, so the target is meant to be a
        // 1-byte region. Without a mask the alpha is copied unchanged.
        for (int i = 0; i < row.width; ++i)
            d[i] = m ? static_cast<BYTE>(mul255(a[i], m[i])) : a[i];
    });
}

void pixel_region_extract(const PixelRegion* src, const PixelRegion* dst, const PixelRegion* mask,
                          const BYTE* colorMap, const BYTE* background, int kind, bool srcHasAlpha,
                          bool cut)
{
    const bool indexed = kind == 2;
    const int srcBytes = src->bytes;
    const int dstBytes = dst->bytes;
    // The colour path copies pixels as they are; the indexed path makes three bytes.
    if (indexed ? (!colorMap || dstBytes < 3) : dstBytes != srcBytes)
        return;
    // The caller's flag alone is not enough: the source must really have alpha, or the mask alone
    // decides the target's alpha.
    const bool useSrcAlpha = srcHasAlpha && pixel_region_has_alpha(src);
    walk_regions<3>({src, dst, mask}, [&](Rows3& rows, WalkRow row) {
        BYTE* s = rows[0].colour;
        BYTE* d = rows[1].colour;
        for (int i = 0; i < row.width; ++i, s += srcBytes, d += dstBytes) {
            const int m = rows[2].colour ? rows[2].colour[i] : 255;
            // The target pixel is taken before any cutting, since the cut below may overwrite the
            // source pixel. Colour map entries are three bytes each, so index 5 starts at byte 15.
            if (indexed)
                std::memcpy(d, colorMap + 3 * s[0], 3);
            else
                std::memcpy(d, s, srcBytes);
            if (useSrcAlpha) {
                // A reference, because cutting writes back through it. The target's share is
                // computed first, from the still unreduced alpha; at mask 255 the source alpha
                // then drops to 0.
                BYTE& srcAlpha = rows[0].alpha[i];
                if (rows[1].alpha)
                    rows[1].alpha[i] = static_cast<BYTE>(mul255(m, srcAlpha));
                if (cut)
                    srcAlpha = static_cast<BYTE>(mul255(255 - m, srcAlpha));
                continue;
            }
            if (rows[1].alpha)
                rows[1].alpha[i] = static_cast<BYTE>(m);
            if (!cut)
                continue;
            // Without source alpha, cutting paints the background in. Palette indices cannot be
            // mixed, so a pixel switches to the background index from mask 128 up, while colour
            // bytes move toward the background in proportion to the mask.
            if (indexed) {
                if (m >= 128)
                    s[0] = background[0];
            } else {
                for (int k = 0; k < srcBytes; ++k)
                    s[k] = static_cast<BYTE>(blend255(s[k], background[k], m));
            }
        }
    });
}

void pixel_region_apply_mask_to_alpha(const PixelRegion* region, const PixelRegion* mask,
                                      int opacity)
{
    walk_regions<2>({region, mask}, [&](Rows2& rows, WalkRow row) {
        // Mask buffers work here too, as their single colour byte then serves as the alpha being
        // changed.
        BYTE* a = alpha_values(rows[0], *region);
        if (!a)
            return;
        const BYTE* m = rows[1].colour;
        // A mask at full opacity, the common case, in a loop the compiler can vectorise.
        if (m && opacity == 255) {
            for (int i = 0; i < row.width; ++i)
                a[i] = static_cast<BYTE>(mul255(a[i], m[i]));
            return;
        }
        for (int i = 0; i < row.width; ++i) {
            // A null mask means 255 everywhere, so only the opacity scales the alpha; with opacity
            // 255 as well, nothing is reduced.
            const int maskValue = m ? m[i] : 255;
            a[i] = static_cast<BYTE>(opacity == 255 ? mul255(a[i], maskValue)
                                                    : mul255x3(opacity, a[i], maskValue));
        }
    });
}

void pixel_region_subtract_mask_from_alpha(const PixelRegion* region, const PixelRegion* mask)
{
    walk_regions<2>({region, mask}, [&](Rows2& rows, WalkRow row) {
        BYTE* a = alpha_values(rows[0], *region);
        if (!a)
            return;
        const BYTE* m = rows[1].colour;
        // Removes the masked share of the present alpha, not the mask value itself: alpha 200 with
        // mask 51 loses 40 and becomes 160. It therefore cannot drop below 0, and a null mask
        // clears the row.
        for (int i = 0; i < row.width; ++i)
            a[i] = static_cast<BYTE>(a[i] - mul255(a[i], m ? m[i] : 255));
    });
}

void pixel_region_add_mask_to_alpha(const PixelRegion* region, const PixelRegion* mask, int opacity)
{
    walk_regions<2>({region, mask}, [&](Rows2& rows, WalkRow row) {
        BYTE* a = alpha_values(rows[0], *region);
        if (!a)
            return;
        const BYTE* m = rows[1].colour;
        for (int i = 0; i < row.width; ++i) {
            const int maskValue = m ? m[i] : 255;
            const int add = opacity == 255 ? maskValue : mul255(opacity, maskValue);
            // Adds a share of what is still missing to 255, so the sum cannot overflow: alpha 155
            // with 51 to add gains 100 * 51 / 255 = 20 and becomes 175. Repeated calls approach
            // full opacity.
            a[i] = static_cast<BYTE>(a[i] + mul255(255 - a[i], add));
        }
    });
}

void pixel_region_gray_to_color(const PixelRegion* src, const PixelRegion* dst)
{
    const int bytes = dst->bytes;
    walk_regions<2>({src, dst}, [&](Rows2& rows, WalkRow row) {
        const BYTE* s = rows[0].colour;
        BYTE* d = rows[1].colour;
        // Only the first byte of each source pixel is used, repeated over every byte of the target
        // pixel.
        for (int i = 0; i < row.width; ++i, d += bytes)
            std::memset(d, s[i * src->bytes], bytes);
        if (rows[1].alpha)
            std::memset(rows[1].alpha, 255, row.width);
    });
}

void pixel_row_scale_by_opacity(BYTE* row, int count, int opacity)
{
    // The count is in bytes, so a caller with several bytes per pixel must multiply the width
    // itself.
    for (int i = 0; i < count; ++i)
        row[i] = static_cast<BYTE>(mul255(opacity, row[i]));
}

void pixel_to_rgb(const BYTE* pixel, int kind, const BYTE* colorMap, BYTE* rgb)
{
    // The bytes keep their stored order, with no channel swap. The colour map is needed only for
    // indexed pixels, and an unknown kind leaves rgb untouched.
    switch (kind) {
    case kPixelKindColor:
        std::memcpy(rgb, pixel, 3);
        break;
    case kPixelKindGray:
        std::memset(rgb, pixel[0], 3);
        break;
    case kPixelKindIndexed:
        std::memcpy(rgb, colorMap + 3 * pixel[0], 3);
        break;
    default:
        break;
    }
}

void pixel_region_multiply_alpha(const PixelRegion* region)
{
    const int bytes = region->bytes;
    walk_regions<1>({region}, [&](Rows1& rows, WalkRow row) {
        if (!rows[0].alpha)
            return;
        BYTE* c = rows[0].colour;
        for (int i = 0; i < row.width; ++i, c += bytes) {
            const double factor = rows[0].alpha[i] / 255.0;
            // Adding 0.5 rounds to nearest: 200 at alpha 128 becomes 100. At alpha 0 the colour
            // turns to 0 and cannot be recovered by dividing later.
            for (int k = 0; k < bytes; ++k)
                c[k] = static_cast<BYTE>(c[k] * factor + 0.5);
        }
    });
}

void pixel_region_divide_alpha(const PixelRegion* region)
{
    const int bytes = region->bytes;
    walk_regions<1>({region}, [&](Rows1& rows, WalkRow row) {
        if (!rows[0].alpha)
            return;
        BYTE* c = rows[0].colour;
        for (int i = 0; i < row.width; ++i, c += bytes) {
            const int a = rows[0].alpha[i];
            // Alpha 0 would divide by zero, and 255 would change nothing.
            if (a == 0 || a == 255)
                continue;
            // The reverse is not exact: 100 at alpha 128 comes back as 199, not 200. The cap
            // matters when a colour exceeds its alpha, as 200 at alpha 100 would give 510.
            for (int k = 0; k < bytes; ++k)
                c[k] = static_cast<BYTE>(std::min(int(c[k] * 255.0 / a + 0.5), 255));
        }
    });
}

void pixel_region_blend_color(const PixelRegion* src, const PixelRegion* dst, const BYTE* color,
                              int opacity)
{
    if (src->bytes != dst->bytes)
        return;
    const int bytes = src->bytes;
    walk_regions<2>({src, dst}, [&](Rows2& rows, WalkRow row) {
        const BYTE* s = rows[0].colour;
        BYTE* d = rows[1].colour;
        // Opacity is the share of the fixed colour: 0 copies the source and 255 replaces it. Alpha
        // takes no part in the mix and is carried over below only if both regions have it.
        for (int i = 0; i < row.width; ++i, s += bytes, d += bytes)
            for (int k = 0; k < bytes; ++k)
                d[k] = static_cast<BYTE>((s[k] * (255 - opacity) + color[k] * opacity) / 255);
        if (rows[0].alpha && rows[1].alpha)
            std::memcpy(rows[1].alpha, rows[0].alpha, row.width);
    });
}
