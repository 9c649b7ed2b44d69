#pragma once
// Palette DIBs built by tests: a colour table of exactly the given colours (biClrUsed set to
// their number, so one or two entries stay one or two) and each pixel's index from a function.

#include <cstddef>
#include <vector>

#include "image/dib.h"

// A DIB of `bits` whose table holds `colours` and whose pixel (x, y), y from the top, is
// index(x, y). The caller frees it.
template <typename Index>
HGLOBAL palette_dib(int width, int height, int bits, const std::vector<COLORREF>& colours,
                    Index index)
{
    HGLOBAL dib = dib_create(width, height, bits);
    GlobalLockGuard lock(dib);
    reinterpret_cast<BITMAPINFOHEADER*>(lock.get())->biClrUsed = DWORD(colours.size());
    auto* table = reinterpret_cast<RGBQUAD*>(lock.get() + sizeof(BITMAPINFOHEADER));
    for (std::size_t i = 0; i < colours.size(); ++i)
        table[i] = {GetBValue(colours[i]), GetGValue(colours[i]), GetRValue(colours[i]), 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            dib_set_pixel(x, y, DWORD(index(x, y)), lock.get());
    return dib;
}
