/*
 * Builds images from a function of the pixel position and reads them back as blue, green, red and
 * alpha values, so a transform's result can be checked pixel by pixel.
 */
#include "test_support_transform.h"

std::unique_ptr<CDibImage> MakeColourImage(int width, int height, bool alpha,
                                           const std::function<Rgba(int, int)>& colour)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateDIB(width, height, 24);
    // The plane must exist before the loop writes to it; it starts opaque and then each pixel gets
    // its own value.
    if (alpha)
        image->CreateAlpha(255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = colour(x, y);
            // RGB takes red first while Rgba stores blue first, hence the reversed indices.
            image->SetPixel(x, y, RGB(c[2], c[1], c[0]));
            if (alpha)
                image->SetAlpha(x, y, static_cast<BYTE>(c[3]));
        }
    return image;
}

std::unique_ptr<CDibImage> MakeChannelImage(int width, int height,
                                            const std::function<int(int, int)>& value)
{
    auto image = std::make_unique<CDibImage>();
    image->CreateGrayDIB(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            *image->GetPixelPtr(x, y) = static_cast<BYTE>(value(x, y));
    GlobalUnlock(image->GetHandle());
    return image;
}

Rgba PixelAt(const CDibImage& image, int x, int y)
{
    // The pointer leads into a global memory block, so the bytes are copied into c before
    // GlobalUnlock ends the access.
    const BYTE* p = image.GetPixelPtr(x, y);
    Rgba c;
    if (image.GetBytesPerPixel() == 1)
        c = {p[0], p[0], p[0], p[0]};
    else
        c = {p[0], p[1], p[2], image.GetAlpha(x, y)};
    GlobalUnlock(image.GetHandle());
    return c;
}

// Pixel (x, y) lands at index y * width + x; in an image 3 wide, (1, 2) is entry 7.
std::vector<Rgba> AllPixels(const CDibImage& image)
{
    std::vector<Rgba> pixels;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            pixels.push_back(PixelAt(image, x, y));
    return pixels;
}
