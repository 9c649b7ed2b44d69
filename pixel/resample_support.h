#pragma once
// What the resampling routines share: the layout check of a source and destination pair and
// buffers that report a short heap instead of throwing. Not a public interface.

#include <cstddef>
#include <memory>
#include <new>

#include "pixel/pixel_region.h"

// Bytes of one packed pixel of a pair that fits the resamplers, else 0: both windows not
// empty, the same colour bytes (1-3) and alpha on both or on neither.
inline int resample_packed_bytes(const PixelRegion* src, const PixelRegion* dst)
{
    if (!src || !dst || src->w <= 0 || src->h <= 0 || dst->w <= 0 || dst->h <= 0)
        return 0;
    const int packed = pixel_region_pixel_bytes(src);
    const bool alpha = pixel_region_has_alpha(src);
    const int colours = packed - (alpha ? 1 : 0);
    if (colours < 1 || colours > 3 || packed != pixel_region_pixel_bytes(dst) ||
        alpha != pixel_region_has_alpha(dst))
        return 0;
    return packed;
}

// A zeroed array of `count` elements, null when memory is short.
template <class T> std::unique_ptr<T[]> resample_buffer(std::size_t count)
{
    return std::unique_ptr<T[]>(new (std::nothrow) T[count ? count : 1]());
}
