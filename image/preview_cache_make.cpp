/*
 * Fetches or makes a small preview of an image. While the image's own cache is marked valid, a
 * request is answered from it if it can be; otherwise a blank image of the asked size is created,
 * filled by box scaling and added to the cache. Null comes back when creation or scaling fails.
 */
#include <algorithm>
#include <memory>

#include "image/DibImage.h"
#include "image/preview_cache.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"

namespace {
// A blank preview of the image's kind: grey, or of its bit count with an opaque alpha plane
// where the image has one.
std::unique_ptr<CDibImage> NewPreviewImage(const CDibImage& image, int width, int height)
{
    auto preview = std::make_unique<CDibImage>();
    const bool made = image.IsIndexed() ? preview->CreateGrayDIB(width, height)
                                        : preview->CreateDIB(width, height, image.GetBitCount());
    if (!made || (image.HasAlpha() && !preview->CreateAlpha(255)))
        return nullptr;
    return preview;
}
} // namespace

CDibImage* preview_cache_make(CDibImage* image, int width, int height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (image->m_bPreviewCacheValid) {
        if (CDibImage* cached = preview_cache_get(&image->m_pPreviewCache, width, height))
            return cached;
    }
    const int imageWidth = image->GetWidth(), imageHeight = image->GetHeight();
    // The step grows while twice it stays below the source pixels per preview pixel on both axes:
    // 1000 x 800 to 100 x 80 stops at 4, as 2 * 100 * 5 is not below 1000.
    int step = 1;
    while (2LL * width * (step + 1) < imageWidth && 2LL * height * (step + 1) < imageHeight)
        ++step;

    std::unique_ptr<CDibImage> preview = NewPreviewImage(*image, width, height);
    if (!preview)
        return nullptr;
    PixelRegion from, to;
    pixel_region_attach_image(&from, image, 0, 0, imageWidth, imageHeight, false);
    pixel_region_attach_image(&to, preview.get(), 0, 0, width, height, true);
    if (!BoxScaleRegion(&from, &to, step))
        return nullptr;

    // Stale entries go only once the scaling has worked, so a failure above leaves them and the
    // flag as they were.
    if (!image->m_bPreviewCacheValid)
        preview_cache_free(&image->m_pPreviewCache);
    image->m_bPreviewCacheValid = TRUE;
    preview_cache_add(&image->m_pPreviewCache, preview.get());
    return preview.release();
}
