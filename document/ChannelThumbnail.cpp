// Reduced copies of a channel's mask for the channels palette, kept in the mask image's
// preview cache.

#include <algorithm>
#include <memory>

#include "document/Channel.h"
#include "image/DibImage.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_scale.h"
#include "pixel/preview_cache.h"

namespace {

// The palette's largest thumbnail; the smaller sizes are scaled from it.
constexpr int kPreviewSide = 112;

} // namespace

CDibImage* CChannel::GetThumbnail(int width, int height)
{
    if (!m_pImage)
        return nullptr;
    if (!m_pImage->m_bPreviewCacheValid && width <= kPreviewSide && height <= kPreviewSide) {
        CDibImage* preview = BuildThumbnail(kPreviewSide, kPreviewSide);
        if (width == kPreviewSide && height == kPreviewSide)
            return preview;
    }
    return BuildThumbnail(width, height);
}

CDibImage* CChannel::BuildThumbnail(int width, int height)
{
    if (!m_pImage)
        return nullptr;
    if (m_pImage->m_bPreviewCacheValid) {
        if (CDibImage* cached = preview_cache_get(&m_pImage->m_pPreviewCache, width, height))
            return cached;
    }
    width = std::max(width, 1);
    height = std::max(height, 1);
    // Read every f-th pixel while that still leaves at least twice the samples needed.
    const int maskWidth = GetWidth(), maskHeight = GetHeight();
    int factor = 1;
    while (2LL * width * (factor + 1) < maskWidth && 2LL * height * (factor + 1) < maskHeight)
        ++factor;

    auto thumbnail = std::make_unique<CDibImage>();
    if (!thumbnail->CreateGrayDIB(width, height))
        return nullptr;
    PixelRegion from, to;
    pixel_region_attach_image(&from, m_pImage, 0, 0, maskWidth, maskHeight, false);
    pixel_region_attach_image(&to, thumbnail.get(), 0, 0, width, height, true);
    if (!pixel_region_subsample(&from, &to, factor))
        return nullptr;

    if (!m_pImage->m_bPreviewCacheValid)
        preview_cache_free(&m_pImage->m_pPreviewCache);
    m_pImage->m_bPreviewCacheValid = TRUE;
    preview_cache_add(&m_pImage->m_pPreviewCache, thumbnail.get());
    return thumbnail.release();
}
