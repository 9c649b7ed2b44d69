/*
 * Creates, reshapes, copies and frees pixel buffers whose colour and alpha may lie in two separate
 * blocks. One layout rule decides the split and checks the size for both creation and resizing, so
 * the two agree on what a request means. The record comes from calloc and the pixel blocks from
 * the large-block allocator, which is why a buffer has to be released through the free function
 * here. The copy functions hand back the destination they were given, or a new one that the caller
 * then owns.
 */
#include "pixel/temp_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/global_memory.h"
#include "platform/large_blocks.h"

namespace {

struct BufferLayout {
    int colourBytes;
    bool splitAlpha;
    std::size_t pixels;
};

// The layout rule; false for sizes no buffer can have.
bool layout_for(int width, int height, int bytes, bool interleave, BufferLayout* layout)
{
    // Zero width or height passes and gives a valid buffer without pixels.
    if (width < 0 || height < 0 || bytes < 1 || bytes > 4)
        return false;
    // A request for 4 bytes without interleaving becomes 3 colour bytes plus a plane; 3 bytes, or
    // 4 interleaved, stay in one block. Colour and plane together always take the requested bytes
    // per pixel, so the limit below covers both blocks at once.
    layout->splitAlpha = !interleave && (bytes == 2 || bytes == 4);
    layout->colourBytes = layout->splitAlpha ? bytes - 1 : bytes;
    layout->pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return layout->pixels * bytes <= kGlobalAllocLimit;
}

// A block that never answers a valid zero-size request with null.
BYTE* allocate(std::size_t size)
{
    return static_cast<BYTE*>(AllocateLarge(size));
}

void fill_buffer(TempBuffer* buffer, const BYTE* fill, int requestedBytes)
{
    std::size_t pixels = static_cast<std::size_t>(buffer->width) * buffer->height;
    if (pixels == 0)
        return;
    // The alpha value takes part in this test, so {0, 0, 0, 255} goes the slower way below
    // although its colours are equal.
    bool allEqual = std::all_of(fill, fill + requestedBytes, [&](BYTE v) { return v == fill[0]; });
    if (allEqual) {
        std::memset(buffer->data, fill[0], pixels * buffer->bytes);
        if (buffer->alpha)
            std::memset(buffer->alpha, fill[0], pixels);
        return;
    }
    // Write the first row pixel by pixel, then repeat it.
    std::size_t rowBytes = static_cast<std::size_t>(buffer->width) * buffer->bytes;
    for (int x = 0; x < buffer->width; ++x) {
        // For a split buffer filled with {10, 20, 30, 255}, the first three values go to the
        // colour block and the last, at requestedBytes - 1, to the plane.
        std::memcpy(buffer->data + x * buffer->bytes, fill, buffer->bytes);
        if (buffer->alpha)
            buffer->alpha[x] = fill[requestedBytes - 1];
    }
    for (int y = 1; y < buffer->height; ++y) {
        std::memcpy(buffer->data + y * rowBytes, buffer->data, rowBytes);
        if (buffer->alpha)
            std::memcpy(buffer->alpha + y * std::size_t(buffer->width), buffer->alpha,
                        buffer->width);
    }
}

} // namespace

TempBuffer* temp_buffer_new(int width, int height, int bytes, int x, int y, const BYTE* fill,
                            bool interleave)
{
    BufferLayout layout;
    if (!layout_for(width, height, bytes, interleave, &layout))
        return nullptr;
    auto* buffer = static_cast<TempBuffer*>(std::calloc(1, sizeof(TempBuffer)));
    if (!buffer)
        return nullptr;
    *buffer = {layout.colourBytes, width, height, x, y, nullptr, nullptr};
    buffer->data = allocate(layout.pixels * layout.colourBytes);
    if (layout.splitAlpha)
        buffer->alpha = allocate(layout.pixels);
    // Both pointers started as null, so the common free function can take a half-built buffer
    // apart.
    if (!buffer->data || (layout.splitAlpha && !buffer->alpha)) {
        temp_buffer_free(buffer);
        return nullptr;
    }
    if (fill)
        fill_buffer(buffer, fill, bytes);
    return buffer;
}

TempBuffer* temp_buffer_resize(TempBuffer* buffer, int bytes, int x, int y, int width, int height,
                               bool interleave)
{
    if (!buffer)
        return temp_buffer_new(width, height, bytes, x, y, nullptr, interleave);
    BufferLayout layout;
    if (!layout_for(width, height, bytes, interleave, &layout))
        return nullptr;

    // Contents need not survive, so new blocks are made before the old ones go: a failure
    // then leaves the buffer exactly as it was.
    std::size_t colourSize = layout.pixels * layout.colourBytes;
    std::size_t oldColourSize =
        static_cast<std::size_t>(buffer->width) * buffer->height * buffer->bytes;
    std::size_t oldPixels = static_cast<std::size_t>(buffer->width) * buffer->height;
    // A block is reused when its byte size is unchanged, even if the shape differs: 100 x 50 and
    // 50 x 100 at 3 bytes both need 15000. The old contents then simply lie in the new rows.
    BYTE* data = colourSize != oldColourSize ? allocate(colourSize) : buffer->data;
    BYTE* alpha = nullptr;
    if (layout.splitAlpha)
        alpha =
            buffer->alpha && layout.pixels == oldPixels ? buffer->alpha : allocate(layout.pixels);
    // Only blocks made in this call are released; those still owned by the buffer are told apart
    // by comparing pointers.
    if (!data || (layout.splitAlpha && !alpha)) {
        if (data != buffer->data)
            ReleaseLarge(data);
        if (alpha != buffer->alpha)
            ReleaseLarge(alpha);
        return nullptr;
    }
    if (data != buffer->data)
        ReleaseLarge(buffer->data);
    // This also drops the old plane when the new layout has none, since alpha is then null.
    if (alpha != buffer->alpha)
        ReleaseLarge(buffer->alpha);
    buffer->data = data;
    buffer->alpha = alpha;
    // Only now is the shape consistent with both blocks.
    buffer->bytes = layout.colourBytes;
    buffer->width = width;
    buffer->height = height;
    buffer->x = x;
    buffer->y = y;
    return buffer;
}

void temp_buffer_free(TempBuffer* buffer)
{
    if (!buffer)
        return;
    ReleaseLarge(buffer->data);
    ReleaseLarge(buffer->alpha);
    std::free(buffer);
}

BYTE* temp_buffer_data(TempBuffer* buffer)
{
    return buffer->data;
}

BYTE* temp_buffer_alpha(TempBuffer* buffer)
{
    return buffer->alpha;
}

TempBuffer* temp_buffer_copy(const TempBuffer* src, TempBuffer* dst)
{
    if (!src)
        return dst;
    if (!dst) {
        // The plane is counted as one more byte, so 3 colour bytes with alpha are requested as 4
        // and split again by the layout rule. The new buffer sits at (0, 0); the source's position
        // is not copied.
        dst = temp_buffer_new(src->width, src->height, src->bytes + (src->alpha ? 1 : 0), 0, 0,
                              nullptr, false);
        if (!dst)
            return nullptr;
    }
    if (dst->width != src->width || dst->height != src->height || dst->bytes != src->bytes)
        return dst;
    std::size_t pixels = static_cast<std::size_t>(src->width) * src->height;
    std::memcpy(dst->data, src->data, pixels * src->bytes);
    if (src->alpha && dst->alpha)
        std::memcpy(dst->alpha, src->alpha, pixels);
    return dst;
}

TempBuffer* temp_buffer_copy_area(const TempBuffer* src, TempBuffer* dst, int x, int y, int w,
                                  int h, int border)
{
    border = std::max(border, 0);
    // A rectangle at x = -10 with width 50 on a 100 pixel wide source is clipped to columns 0 to
    // 40. With a border of 2 the new buffer is 44 wide.
    int x1 = std::clamp(x, 0, src->width), x2 = std::clamp(x + w, 0, src->width);
    int y1 = std::clamp(y, 0, src->height), y2 = std::clamp(y + h, 0, src->height);
    if (x2 <= x1 || y2 <= y1)
        return dst;
    if (dst && dst->bytes != src->bytes)
        return dst;
    if (!dst) {
        const BYTE zero[4] = {0, 0, 0, 0};
        dst = temp_buffer_new(x2 - x1 + 2 * border, y2 - y1 + 2 * border,
                              src->bytes + (src->alpha ? 1 : 0), 0, 0, zero, false);
        if (!dst)
            return nullptr;
    }
    // Chosen so that the pixel at (border, border) keeps its place: dst->x + border equals src->x
    // + x1. A destination passed in is moved as well.
    dst->x = x1 - border + src->x;
    dst->y = y1 - border + src->y;

    // Copy what fits of the clipped rectangle to (border, border).
    int cols = std::min(x2 - x1, dst->width - border);
    int rows = std::min(y2 - y1, dst->height - border);
    // A destination no larger than the border makes cols or rows zero or negative. The test on
    // cols keeps a negative count from turning into a huge size in the copy.
    for (int r = 0; r < rows && cols > 0; ++r) {
        std::size_t srcPixel = std::size_t(y1 + r) * src->width + x1;
        std::size_t dstPixel = std::size_t(border + r) * dst->width + border;
        std::memcpy(dst->data + dstPixel * dst->bytes, src->data + srcPixel * src->bytes,
                    std::size_t(cols) * src->bytes);
        if (src->alpha && dst->alpha)
            std::memcpy(dst->alpha + dstPixel, src->alpha + srcPixel, cols);
    }
    return dst;
}

TempBuffer* mask_buffer_new(int width, int height)
{
    const BYTE zero = 0;
    return temp_buffer_new(width, height, 1, 0, 0, &zero, false);
}

void mask_buffer_free(TempBuffer* buffer)
{
    temp_buffer_free(buffer);
}

BYTE* mask_buffer_data(TempBuffer* buffer)
{
    return buffer->data;
}
