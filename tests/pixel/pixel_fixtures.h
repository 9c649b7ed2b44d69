#pragma once
// Small pixel sources for the pixel tests: a temporary buffer filled with given pixels, and a
// region over all of it.

#include <initializer_list>
#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"

// A w x h buffer of `bytes` colour bytes, with a split alpha plane when `alpha` is set; every
// pixel gets `fill` (colour bytes, then alpha).
inline TempBufferPtr make_filled_buffer(int w, int h, int bytes, bool alpha,
                                        std::initializer_list<BYTE> fill)
{
    std::vector<BYTE> values(fill);
    return make_temp_buffer_ptr(
        temp_buffer_new(w, h, bytes + (alpha ? 1 : 0), 0, 0, values.data(), false));
}

inline PixelRegion whole_region(TempBuffer* buffer)
{
    PixelRegion pr;
    pixel_region_attach_temp_buffer(&pr, buffer, 0, 0, buffer->width, buffer->height);
    return pr;
}

// The colour bytes and alpha of pixel (x, y) of a buffer, alpha 255 without a plane.
inline std::vector<int> buffer_pixel(const TempBuffer* buffer, int x, int y)
{
    std::vector<int> out;
    const BYTE* p = buffer->data + (y * buffer->width + x) * buffer->bytes;
    out.assign(p, p + buffer->bytes);
    out.push_back(buffer->alpha ? buffer->alpha[y * buffer->width + x] : 255);
    return out;
}
