// Reduced copies of a channel's mask for the channels palette, kept in the mask image's
// preview cache.

#include "document/Channel.h"
#include "image/DibImage.h"
#include "image/preview_cache.h"

CDibImage* CChannel::GetThumbnail(int width, int height)
{
    if (!m_pImage)
        return nullptr;
    if (!m_pImage->m_bPreviewCacheValid && width <= kPreviewCacheSide &&
        height <= kPreviewCacheSide) {
        CDibImage* preview = BuildThumbnail(kPreviewCacheSide, kPreviewCacheSide);
        if (width == kPreviewCacheSide && height == kPreviewCacheSide)
            return preview;
    }
    return BuildThumbnail(width, height);
}

CDibImage* CChannel::BuildThumbnail(int width, int height)
{
    return m_pImage ? preview_cache_make(m_pImage, width, height) : nullptr;
}
