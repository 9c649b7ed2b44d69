/*
 * Lays the bottom layer of a composite into a destination, taking nothing from what the
 * destination held. The entry function checks the type and byte counts, then walks the clipped
 * rows and hands each one to a row writer picked by type. The writers set colour first and alpha
 * after it, and skip alpha when the destination has no such plane. Dissolve adds a step rather
 * than a writer: a scratch row takes the place of the source's alpha before the alpha writer runs.
 */
#include "pixel/pixel_region_combine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "pixel/pixel_products.h"
#include "pixel/region_ops_walk.h"

namespace {

// Colour pointers advance by the pixel's byte count, alpha and mask by one per pixel. A null mask
// counts as 255, and a null alpha pointer means that plane takes no part.
struct InitialRow {
    const BYTE* src;
    const BYTE* src_alpha;
    BYTE* dst;
    BYTE* dst_alpha;
    const BYTE* mask;
    int w;
};

// A channel as a grey opaque picture.
void initial_channel(const InitialRow& row, int dstBytes)
{
    for (int x = 0; x < row.w; ++x)
        std::memset(row.dst + static_cast<std::ptrdiff_t>(x) * dstBytes, row.src[x], dstBytes);
    if (row.dst_alpha)
        std::memset(row.dst_alpha, 255, row.w);
}

// There is no backdrop to keep, so a colour byte whose flag is 0 is written as 0. Only the first
// `bytes` flags are read here; the callers test the alpha flag, affect[bytes].
void copy_affected_colour(const InitialRow& row, int bytes, const int* affect)
{
    int count = row.w * bytes;
    if (std::all_of(affect, affect + bytes, [](int on) { return on != 0; })) {
        std::memcpy(row.dst, row.src, static_cast<std::size_t>(count));
        return;
    }
    // b cycles through the bytes of a pixel: with 3 bytes, i = 0 to 5 gives b = 0, 1, 2, 0, 1, 2.
    for (int i = 0, b = 0; i < count; ++i, b = b + 1 == bytes ? 0 : b + 1)
        row.dst[i] = affect[b] ? row.src[i] : 0;
}

// Colour without alpha: the layer's alpha is its opacity under the mask.
void initial_color(const InitialRow& row, int bytes, int opacity, const int* affect)
{
    copy_affected_colour(row, bytes, affect);
    if (!row.dst_alpha)
        return;
    for (int x = 0; x < row.w; ++x)
        row.dst_alpha[x] = static_cast<BYTE>(
            !affect[bytes] ? 0 : (row.mask ? mul255(opacity, row.mask[x]) : opacity));
}

// Colour with alpha: the layer's alpha scaled by opacity and mask.
void initial_color_alpha(const InitialRow& row, int bytes, int opacity, const int* affect)
{
    copy_affected_colour(row, bytes, affect);
    if (!row.dst_alpha || !row.src_alpha)
        return;
    // mul255(255, a) is a: at full opacity without a mask the alpha is the layer's own.
    if (affect[bytes] && !row.mask && opacity == 255) {
        std::memcpy(row.dst_alpha, row.src_alpha, static_cast<std::size_t>(row.w));
        return;
    }
    for (int x = 0; x < row.w; ++x) {
        int a = row.src_alpha[x];
        row.dst_alpha[x] = static_cast<BYTE>(
            !affect[bytes] ? 0
                           : (row.mask ? mul255x3(opacity, a, row.mask[x]) : mul255(opacity, a)));
    }
}

// Indexed pixels through the colour map (3 bytes per index, stored order), opaque; with the
// source's alpha a pixel is opaque where opacity, alpha and mask reach half, else clear.
void initial_indexed(const InitialRow& row, int dstBytes, const BYTE* colourMap, int opacity)
{
    // Index 10 takes map bytes 30 to 32. The write flags play no part for indexed pixels.
    for (int x = 0; x < row.w; ++x) {
        const BYTE* entry = colourMap + 3 * row.src[x];
        for (int i = 0; i < 3; ++i)
            row.dst[static_cast<std::ptrdiff_t>(x) * dstBytes + i] = entry[i];
    }
    if (!row.dst_alpha)
        return;
    // Without source alpha, opacity and mask are ignored and a is 255. With it, opacity 255, alpha
    // 200 and mask 128 give about 100, which is below 128, so the pixel becomes clear.
    for (int x = 0; x < row.w; ++x) {
        const int a =
            row.src_alpha ? mul255x3(opacity, row.src_alpha[x], row.mask ? row.mask[x] : 255) : 255;
        row.dst_alpha[x] = a >= 128 ? 255 : 0;
    }
}

bool is_channel(int type)
{
    return type == INITIAL_CHANNEL_MASKED || type == INITIAL_CHANNEL_SELECTION;
}

} // namespace

void pixel_region_composite_initial(const PixelRegion* src, const PixelRegion* dst,
                                    const PixelRegion* mask, const BYTE* colour, int opacity,
                                    int mode, const int* affect, int type)
{
    const bool channel = is_channel(type);
    const bool indexed = type == INITIAL_INDEXED || type == INITIAL_INDEXED_ALPHA;
    if (!channel && !indexed && type != INITIAL_COLOR && type != INITIAL_COLOR_ALPHA)
        return;
    // The pixel size comes from dst, because channel and indexed sources have one byte per pixel
    // whatever dst has.
    const int bytes = dst->bytes;
    if (bytes < 1 || bytes > 4 || (mask && mask->bytes != 1))
        return;
    if (channel || indexed ? src->bytes != 1 : src->bytes != bytes)
        return;
    if (indexed && (bytes < 3 || !colour))
        return;

    const bool dissolve = !channel && !indexed && mode == LAYER_MODE_DISSOLVE;
    std::unique_ptr<BYTE[]> dissolved;
    if (dissolve) {
        // Sized by the unclipped window and allocated before the walk, so a failure returns with
        // nothing written.
        dissolved.reset(new (std::nothrow) BYTE[src->w > 0 ? src->w : 1]);
        if (!dissolved)
            return;
    }
    const int* flags = affect ? affect : kAffectAll;

    walk_regions<3>({src, dst, mask}, [&](const auto& rows, WalkRow where) {
        // The type decides whether source alpha counts: for the two types without alpha it is
        // dropped even if the source has the plane.
        InitialRow row{rows[0].colour,
                       type == INITIAL_COLOR || type == INITIAL_INDEXED ? nullptr : rows[0].alpha,
                       rows[1].colour,
                       rows[1].alpha,
                       rows[2].colour,
                       where.width};
        if (channel) {
            initial_channel(row, bytes);
        } else if (indexed) {
            initial_indexed(row, bytes, colour, opacity);
        } else if (dissolve) {
            // Dissolved alpha stands in for the source's, and the row is written as one
            // with alpha.
            dissolve_alpha_row(row.src_alpha, dissolved.get(), where.x, where.y, opacity,
                               where.width);
            row.src_alpha = dissolved.get();
            // dissolve_alpha_row is not given the mask, so the mask takes effect here.
            initial_color_alpha(row, bytes, opacity, flags);
        } else if (type == INITIAL_COLOR) {
            initial_color(row, bytes, opacity, flags);
        } else {
            initial_color_alpha(row, bytes, opacity, flags);
        }
    });
}
