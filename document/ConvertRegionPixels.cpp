/*
 * Converts pixels row by row between two regions through a pair of row buffers. The image's depth
 * and the destination's byte count decide between luminance and colour bytes; the alpha byte is
 * carried over separately.
 */
#include "document/ConvertRegionPixels.h"

#include <algorithm>
#include <vector>

#include "image/DibImage.h"
#include "pixel/pixel_region.h"

void ConvertRegionPixels(PixelRegion* dest, PixelRegion* source, CDibImage* image, int /*mode*/)
{
    if (!dest || !source || !image)
        return;
    const int width = std::min(dest->w, source->w);
    const int height = std::min(dest->h, source->h);
    if (width <= 0 || height <= 0)
        return;
    const bool grey = image->GetBitCount() == 8;
    const int inBytes = pixel_region_pixel_bytes(source);
    const int outBytes = pixel_region_pixel_bytes(dest);
    const bool alpha = pixel_region_has_alpha(source) && pixel_region_has_alpha(dest);
    std::vector<BYTE> in(std::size_t(width) * inBytes), out(std::size_t(width) * outBytes);
    for (int row = 0; row < height; ++row) {
        pixel_region_read_row(source, source->x, source->y + row, width, in.data(), 1);
        // The destination row is read first because it is written back whole: where the source has
        // no alpha, the destination keeps its own.
        pixel_region_read_row(dest, dest->x, dest->y + row, width, out.data(), 1);
        for (int i = 0; i < width; ++i) {
            const BYTE* s = &in[std::size_t(i) * inBytes];
            BYTE* d = &out[std::size_t(i) * outBytes];
            // Stored blue, green, red; a grey source has one byte.
            const BYTE b = s[0], g = source->bytes >= 3 ? s[1] : s[0],
                       r = source->bytes >= 3 ? s[2] : s[0];
            if (grey || dest->bytes < 3) {
                // The colour bytes of the destination share one luminance; pure green gives 0.59 *
                // 255 = 150.45, stored as 150.
                std::fill_n(d, dest->bytes, BYTE(int(0.30 * r + 0.59 * g + 0.11 * b + 0.001)));
            } else {
                d[0] = b;
                d[1] = g;
                d[2] = r;
            }
            // `bytes` counts the colour bytes alone, so it is also the index of the alpha byte.
            if (alpha)
                d[dest->bytes] = s[source->bytes];
        }
        pixel_region_write_row(dest, dest->x, dest->y + row, width, out.data());
    }
}
