/*
 * Unpacks a pattern's 8- or 24-bit DIB into one tightly packed pixel buffer, returning an empty
 * one for anything it can't read.
 */
#include "tools/pattern_pixels.h"

#include <cstring>

#include "image/DibImage.h"
#include "image/dib.h"
#include "platform/global_memory.h"

std::vector<BYTE> pattern_bgr_pixels(const CDibImage* pattern)
{
    if (!pattern || !pattern->GetHandle())
        return {};
    HGLOBAL handle = pattern->GetHandle();
    GlobalLockGuard lock(handle);
    // The header is checked against the block's real size before any field is used.
    if (!lock || !dib_validate(lock.get(), GlobalSize(handle)))
        return {};
    BYTE* dib = lock.get();
    const int bits = dib_info_bit_count(dib);
    const LONG width = dib_width(dib), height = dib_height(dib);
    // Stored rows are padded to four bytes: 5 pixels at 24 bits take 15 bytes but a stride of 16.
    const LONG stride = dib_stride(width, bits);
    if ((bits != 8 && bits != 24) || stride == 0)
        return {};
    // The colour table follows the header, whose first DWORD is its size.
    const auto* table = reinterpret_cast<const RGBQUAD*>(dib + *reinterpret_cast<DWORD*>(dib));
    const int colours = dib_info_color_count(dib);
    const BYTE* rows = dib_info_bits(dib);
    std::vector<BYTE> out(std::size_t(width) * height * 3);
    for (LONG y = 0; y < height; ++y) {
        // DIB rows run bottom up, so with height 4 output row 0 reads stored row 3.
        const BYTE* in = rows + std::size_t(height - 1 - y) * stride;
        BYTE* to = out.data() + std::size_t(y) * width * 3;
        if (bits == 24) {
            std::memcpy(to, in, std::size_t(width) * 3);
            continue;
        }
        for (LONG x = 0; x < width; ++x, to += 3) {
            // An index beyond the table becomes black.
            const RGBQUAD c = in[x] < colours ? table[in[x]] : RGBQUAD{0, 0, 0, 0};
            to[0] = c.rgbBlue;
            to[1] = c.rgbGreen;
            to[2] = c.rgbRed;
        }
    }
    return out;
}
