/*
 * Builds the header a new 24-bit image of the same size would have and compares it, and the
 * block's total size, with the real ones.
 */
#include "image/plain_rgb_block.h"

#include <cstring>

#include "image/DibImage.h"
#include "image/dib.h"
#include "image/display_palette.h"

bool image_has_plain_rgb_block(const CDibImage& image)
{
    if (!image.GetHandle() || image.GetBitCount() != 24 || image.GetPalette() ||
        display_has_palette())
        return false;
    const int width = image.GetWidth(), height = image.GetHeight();
    // Fields not set below stay 0, so a header with, say, a non-zero biSizeImage does not match.
    BITMAPINFOHEADER fresh{};
    fresh.biSize = sizeof fresh;
    fresh.biWidth = width;
    fresh.biHeight = height;
    fresh.biPlanes = 1;
    fresh.biBitCount = 24;
    fresh.biCompression = BI_RGB;
    const std::size_t rows = std::size_t(dib_stride(width, 24)) * std::size_t(height);
    // Width 5 and height 4 give rows of 16 bytes, so the block must be exactly 40 + 64 = 104
    // bytes.
    if (GlobalSize(image.GetHandle()) != sizeof fresh + rows)
        return false;
    const BYTE* header = image.LockBits();
    const bool same = header && std::memcmp(header, &fresh, sizeof fresh) == 0;
    if (header)
        GlobalUnlock(image.GetHandle());
    return same;
}
