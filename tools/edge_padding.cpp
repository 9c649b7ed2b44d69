/*
 * Picks the padding colour by clamping the pointer to the image and unpacking that pixel into
 * separate bytes.
 */
#include "tools/edge_padding.h"

#include <algorithm>

#include "image/DibImage.h"

void edge_padding_colour(const CDibImage* image, int x, int y, BYTE* fill)
{
    // Off the image a read gives white; the nearest pixel continues the edge instead.
    const int px = std::clamp(x, 0, image->GetWidth() - 1);
    const int py = std::clamp(y, 0, image->GetHeight() - 1);
    const LONG value = image->GetPixelValue(px, py);
    const int bytes = image->GetBytesPerPixel();
    if (bytes == 3) {
        // The packed value has red lowest, so 0x332211 is stored as 0x33, 0x22, 0x11, with alpha
        // following at index 3.
        fill[0] = static_cast<BYTE>((value >> 16) & 255);
        fill[1] = static_cast<BYTE>((value >> 8) & 255);
        fill[2] = static_cast<BYTE>(value & 255);
    } else {
        fill[0] = static_cast<BYTE>(value & 255);
    }
    fill[bytes] = image->HasAlpha() ? image->GetAlpha(px, py) : 255;
}
