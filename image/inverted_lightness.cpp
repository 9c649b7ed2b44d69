#include "image/inverted_lightness.h"

#include <algorithm>

#include "image/DibImage.h"
#include "image/desaturate_lightness.h"
#include "image/dib_bits_scope.h"
#include "pixel/pixel_products.h"

bool inverted_lightness_with_mask(CDibImage* image, const RECT& invert, CDibImage* mask)
{
    const int width = image->GetWidth(), height = image->GetHeight();
    if (image->GetBitCount() != 24 || mask->GetBitCount() != 8 || mask->GetWidth() != width ||
        mask->GetHeight() != height)
        return false;
    DibBitsScope bits(*image);
    DibBitsScope maskBits(*mask);
    if (!bits.get() || !maskBits.get())
        return false;
    const int left = std::clamp<int>(invert.left, 0, width);
    const int right = std::clamp<int>(invert.right, left, width);
    const int top = std::clamp<int>(invert.top, 0, height);
    const int bottom = std::clamp<int>(invert.bottom, top, height);
    for (int y = 0; y < height; ++y) {
        BYTE* p = image->GetPixelPtr(0, y, bits.get());
        BYTE* m = mask->GetPixelPtr(0, y, maskBits.get());
        const BYTE* alpha = image->HasAlpha() ? image->GetAlphaPtr(0, y) : nullptr;
        const bool rowInverted = y >= top && y < bottom;
        for (int x = 0; x < width; ++x, p += 3) {
            BYTE grey = lightness_grey(p[0], p[1], p[2]);
            if (rowInverted && x >= left && x < right)
                grey = static_cast<BYTE>(255 - grey);
            p[0] = p[1] = p[2] = grey;
            m[x] = alpha ? static_cast<BYTE>(mul255(grey, alpha[x])) : grey;
        }
    }
    return true;
}
