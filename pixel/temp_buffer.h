#pragma once
// Heap pixel buffers: brush canvas, undo copies and scratch areas. Rows run top to bottom,
// packed without gaps. A buffer asked for with 2 or 4 bytes per pixel and the interleave flag
// clear keeps its last component in a separate alpha plane (bytes is then 1 or 3); every other
// request gives interleaved data of exactly the requested bytes and no alpha plane.

#include <memory>

#include "platform/win_types.h"

struct TempBuffer {
    int bytes; // colour bytes per pixel in data
    int width;
    int height;
    int x; // position in whatever the buffer was cut from; kept for callers
    int y;
    BYTE* data;  // width * height * bytes
    BYTE* alpha; // width * height, or null
};

// A new buffer by the layout rule. `fill` (bytes values, the last one the alpha of a split
// layout) sets every pixel when given. Null when the size is invalid or memory is short.
TempBuffer* temp_buffer_new(int width, int height, int bytes, int x, int y, const BYTE* fill,
                            bool interleave);
// Reshapes `buffer` in place (a new unfilled one when null) and returns it; contents are not
// kept in any defined arrangement. Null when the size is invalid or memory is short; `buffer`
// then keeps its old shape and stays the caller's.
TempBuffer* temp_buffer_resize(TempBuffer* buffer, int bytes, int x, int y, int width, int height,
                               bool interleave);
// Frees data, alpha plane and record; null is ignored.
void temp_buffer_free(TempBuffer* buffer);
BYTE* temp_buffer_data(TempBuffer* buffer);
BYTE* temp_buffer_alpha(TempBuffer* buffer);

// Copies src's pixels into dst (a new buffer of src's shape when dst is null) and returns dst.
// A dst of another size, or of another byte count, is returned untouched; null src gives dst.
TempBuffer* temp_buffer_copy(const TempBuffer* src, TempBuffer* dst);
// Copies the rectangle (clipped to src) into dst at (border, border); without dst a zeroed
// buffer of the clipped size plus `border` on every side is made. dst's position becomes the
// clipped corner minus the border, plus src's position. An empty clip or a dst of another
// byte count returns dst untouched.
TempBuffer* temp_buffer_copy_area(const TempBuffer* src, TempBuffer* dst, int x, int y, int w,
                                  int h, int border);

// A 1-byte buffer at (0, 0), all zero.
TempBuffer* mask_buffer_new(int width, int height);
void mask_buffer_free(TempBuffer* buffer);
BYTE* mask_buffer_data(TempBuffer* buffer);

// Owns a buffer for C++ callers, so every early return frees it.
using TempBufferPtr = std::unique_ptr<TempBuffer, decltype(&temp_buffer_free)>;
inline TempBufferPtr make_temp_buffer_ptr(TempBuffer* buffer)
{
    return TempBufferPtr(buffer, &temp_buffer_free);
}
