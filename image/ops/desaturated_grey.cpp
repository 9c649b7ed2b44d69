/*
 * Builds a grey copy of a colour image: the image function allocates, locks and carries over alpha
 * and offset, while the row function converts the pixels.
 */
#include "image/ops/desaturated_grey.h"

#include <cstring>
#include <memory>
#include <new>

#include "image/DibImage.h"
#include "platform/vector_clones.h"

VELMORA_VECTOR_CLONES void desaturated_grey_row(const BYTE* bgr, BYTE* grey, int width)
{
    // Blue 10, green 20, red 30 give 9 + 11.8 + 1.1 = 21.9, stored as 21.
    for (int x = 0; x < width; ++x, bgr += 3)
        grey[x] = desaturated_grey(bgr[2], bgr[1], bgr[0]);
}

CDibImage* desaturated_grey_image(const CDibImage& image, bool withAlpha)
{
    const int width = image.GetWidth(), height = image.GetHeight();
    auto grey = std::unique_ptr<CDibImage>(new (std::nothrow) CDibImage);
    if (!grey || image.GetBitCount() != 24 || !grey->CreateGrayDIB(width, height))
        return nullptr;
    withAlpha = withAlpha && image.HasAlpha();
    if (withAlpha && !grey->CreateAlpha(255))
        return nullptr;
    LockedBits from(image);
    LockedBits to(*grey);
    if (!from || !to)
        return nullptr;
    for (int y = 0; y < height; ++y)
        desaturated_grey_row(from.Row(y), to.Row(y), width);
    // One block, as alpha rows have no padding; size_t keeps the product from overflowing int.
    if (withAlpha)
        std::memcpy(grey->GetAlphaPlane(), image.GetAlphaPlane(), std::size_t(width) * height);
    int x, y;
    image.GetOffset(x, y);
    grey->SetOffset(x, y);
    // The caller now owns the image; earlier returns free it.
    return grey.release();
}
