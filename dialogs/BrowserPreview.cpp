/*
 * Fits an image into the preview area, resamples it, and makes an opaque picture of it for
 * display.
 */
#include "dialogs/BrowserPreview.h"

#include "document/LayersFromImages.h"
#include "image/DibImage.h"
#include "pixel/pixel_region_scale.h"

// For example, 400 x 200 in a 100 x 100 area has ratios 4 and 2; dividing by 4 gives 100 x 50.
// Truncation can take a very thin side to 0.
SIZE FitPreviewSize(int width, int height, SIZE client)
{
    if (width <= client.cx && height <= client.cy)
        return {width, height};
    const float ratioX = static_cast<float>(width) / static_cast<float>(client.cx);
    const float ratioY = static_cast<float>(height) / static_cast<float>(client.cy);
    const float ratio = ratioX > ratioY ? ratioX : ratioY;
    return {static_cast<LONG>(width / ratio), static_cast<LONG>(height / ratio)};
}

std::unique_ptr<CDibImage> ScalePreviewImage(const CDibImage& image, int width, int height)
{
    // Shrinking only: the separable scaler averages the covered source pixels.
    return std::unique_ptr<CDibImage>(
        CreateScaledImageCopy(&image, width, height, 0, 0, INTERPOLATION_CUBIC));
}

std::unique_ptr<CDibImage> CreateDisplayImage(const CDibImage& image)
{
    if (!image.GetHandle())
        return nullptr;
    auto picture = std::make_unique<CDibImage>();
    if (!image.HasAlpha()) {
        if (!image.CopyRect(picture.get()))
            return nullptr;
        return picture;
    }
    const int width = image.GetWidth(), height = image.GetHeight();
    if (!picture->CreateDIB(width, height, 24))
        return nullptr;
    // The checkerboard must be laid down before the copy, which blends translucent pixels with
    // what the picture already holds.
    picture->FillCheckerboard();
    image.CopyRectTo(picture.get(), 0, 0, width, height, 0, 0, nullptr, nullptr);
    return picture;
}
