// Scaled previews of a layer's pixels and of its mask for the layers palette, kept in the
// preview cache of the image they show.

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "image/DibImage.h"
#include "image/preview_cache.h"

namespace {
// A floating layer lends its pixels to the image it floats over while the window is composed;
// a preview shows that image's own pixels, so they come back first (the next composing lends
// them again).
void TakeBackFloatingPixels(const CImageDoc* doc, const CDibImage* image)
{
    CSprite* floating = doc ? doc->GetFloatingLayer() : nullptr;
    if (floating && floating->GetFloatTarget() == image)
        floating->RestoreFloatingBackground(FALSE);
}

// On a canvas larger than the largest preview, a stale cache first gets that one, so that
// the small sizes are derived from it instead of from the whole image.
CDibImage* PreviewOf(CDibImage* image, const CImageDoc* doc, int width, int height)
{
    if (!image)
        return nullptr;
    TakeBackFloatingPixels(doc, image);
    if (!image->m_bPreviewCacheValid && width <= kPreviewCacheSide && height <= kPreviewCacheSide &&
        doc && doc->GetWidth() > kPreviewCacheSide && doc->GetHeight() > kPreviewCacheSide) {
        CDibImage* preview = preview_cache_make(image, kPreviewCacheSide, kPreviewCacheSide);
        if (width == kPreviewCacheSide && height == kPreviewCacheSide)
            return preview;
    }
    return preview_cache_make(image, width, height);
}

CDibImage* MaskImageOf(const CSprite& layer)
{
    return layer.GetLayerMask() ? layer.GetLayerMask()->GetImage() : nullptr;
}
} // namespace

CDibImage* CSprite::GetPreview(int width, int height)
{
    return PreviewOf(GetImage(), m_pDoc, width, height);
}

CDibImage* CSprite::MakePreview(int width, int height)
{
    CDibImage* image = GetImage();
    return image ? preview_cache_make(image, width, height) : nullptr;
}

CDibImage* CSprite::GetMaskPreview(int width, int height)
{
    return PreviewOf(MaskImageOf(*this), m_pDoc, width, height);
}

CDibImage* CSprite::MakeMaskPreview(int width, int height)
{
    CDibImage* mask = MaskImageOf(*this);
    return mask ? preview_cache_make(mask, width, height) : nullptr;
}
