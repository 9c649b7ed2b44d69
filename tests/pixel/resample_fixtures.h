#pragma once
// Buffers given and read back as packed pixel values, for the resampling tests.

#include <vector>

#include "pixel/pixel_region.h"
#include "pixel/temp_buffer.h"
#include "pixel_fixtures.h"

// A w x h buffer of `bytes` colour bytes (a split alpha plane when `alpha`) holding `packed`
// (rows top to bottom, each pixel its colour bytes then alpha).
inline TempBufferPtr buffer_of(int w, int h, int bytes, bool alpha, const std::vector<int>& packed)
{
    TempBufferPtr buffer =
        make_temp_buffer_ptr(temp_buffer_new(w, h, bytes + (alpha ? 1 : 0), 0, 0, nullptr, false));
    std::vector<BYTE> in(packed.begin(), packed.end());
    PixelRegion pr = whole_region(buffer.get());
    pixel_region_write_rect(&pr, 0, 0, w, h, in.data());
    return buffer;
}

// A buffer of the size and layout whose every byte is `fill`.
inline TempBufferPtr blank_buffer(int w, int h, int bytes, bool alpha, BYTE fill = 0)
{
    std::vector<int> values(static_cast<std::size_t>(w) * h * (bytes + (alpha ? 1 : 0)), fill);
    return buffer_of(w, h, bytes, alpha, values);
}

// Every packed value of a buffer, rows top to bottom.
inline std::vector<int> packed_values(TempBuffer* buffer)
{
    PixelRegion pr = whole_region(buffer);
    const int packed = buffer->bytes + (buffer->alpha ? 1 : 0);
    std::vector<BYTE> out(static_cast<std::size_t>(buffer->width) * buffer->height * packed);
    pixel_region_read_rect(&pr, 0, 0, buffer->width, buffer->height, out.data());
    return std::vector<int>(out.begin(), out.end());
}
