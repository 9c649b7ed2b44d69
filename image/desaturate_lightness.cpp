/*
 * Greys an image in place, row by row, skipping images below three bytes per pixel. Stepping by
 * the pixel size leaves a fourth byte untouched.
 */
#include "image/desaturate_lightness.h"

#include "image/DibImage.h"
#include "image/dib_bits_scope.h"

void desaturate_lightness(CDibImage* image)
{
    if (!image || image->GetBytesPerPixel() < 3)
        return;
    DibBitsScope bits(*image);
    if (!bits.get())
        return;
    const int bytes = image->GetBytesPerPixel();
    for (int y = 0; y < image->GetHeight(); ++y) {
        BYTE* p = image->GetPixelPtr(0, y, bits.get());
        for (int x = 0; x < image->GetWidth(); ++x, p += bytes)
            p[0] = p[1] = p[2] = lightness_grey(p[0], p[1], p[2]);
    }
}
