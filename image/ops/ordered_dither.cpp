// Black and white by ordered dithering with the 8 x 8 Bayer matrix.

#include <cstring>

#include "image/DibImage.h"
#include "image/ops/op_frame.h"

namespace {

// Threshold [y mod 8][x mod 8]: four times the Bayer matrix, transposed.
constexpr BYTE kBayerThresholds[8][8] = {
    {0, 192, 48, 240, 12, 204, 60, 252},   {128, 64, 176, 112, 140, 76, 188, 124},
    {32, 224, 16, 208, 44, 236, 28, 220},  {160, 96, 144, 80, 172, 108, 156, 92},
    {8, 200, 56, 248, 4, 196, 52, 244},    {136, 72, 184, 120, 132, 68, 180, 116},
    {40, 232, 24, 216, 36, 228, 20, 212},  {168, 104, 152, 88, 164, 100, 148, 84},
};

// A black-and-white palette: index 0 black, 1 white.
HPALETTE black_and_white_palette()
{
    // LOGPALETTE already contains one entry, so room for one more makes two. The second entry is
    // written directly behind the structure.
    BYTE bytes[sizeof(LOGPALETTE) + sizeof(PALETTEENTRY)] = {};
    auto* block = reinterpret_cast<LOGPALETTE*>(bytes);
    block->palVersion = 0x300;
    block->palNumEntries = 2;
    block->palPalEntry[0] = {0, 0, 0, 0};
    reinterpret_cast<PALETTEENTRY*>(bytes + sizeof(LOGPALETTE))[0] = {255, 255, 255, 0};
    return CreatePalette(block);
}

} // namespace

BOOL CDibImage::DitherToMonochrome(int bitCount)
{
    // Desaturate stands last so that a refused depth leaves the pixels untouched.
    if ((bitCount != 1 && bitCount != 24) || op_channels(*this) != 3 || !Desaturate())
        return FALSE;
    // A flat image has nothing to stretch and dithers as it is.
    AutoContrast();
    CDibImage dithered;
    HPALETTE palette = bitCount == 1 ? black_and_white_palette() : nullptr;
    const BOOL made = (bitCount == 24 || palette) &&
                      dithered.CreateDIB(m_nWidth, m_nHeight, static_cast<WORD>(bitCount),
                                         palette);
    // Deleted before `made` is tested, so the failure path frees it too.
    if (palette)
        DeleteObject(palette);
    if (!made)
        return FALSE;
    {
        LockedBits source(*this);
        LockedBits target(dithered);
        if (!source || !target)
            return FALSE;
        for (int y = 0; y < m_nHeight; ++y) {
            const BYTE* in = source.Row(y);
            BYTE* out = target.Row(y);
            const BYTE* thresholds = kBayerThresholds[y % 8];
            for (int x = 0; x < m_nWidth; ++x, in += 3) {
                // A grey of 100 in row 0 exceeds 0, 48, 12 and 60 but not the other four
                // thresholds, so half the pixels turn white. The strict comparison keeps 0 black
                // everywhere, and 255 exceeds even the top threshold of 252.
                const bool white = luminance_weighted(in[2], in[1], in[0]) > thresholds[x % 8];
                // In the 1-bit case only white pixels are written, so the new rows must start out
                // as 0. The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
                if (bitCount == 24)
                    std::memset(out + 3 * x, white ? 255 : 0, 3);
                else if (white)
                    out[x >> 3] |= static_cast<BYTE>(0x80 >> (x & 7));
            }
        }
    }
    // The pixels are handed over only after both locks have been released.
    return Attach(dithered.Detach());
}
