// The document's composites of its visible layers: the canvas-size one the views show, and
// the small one behind the colour-channel thumbnails.

#include <algorithm>
#include <memory>
#include <vector>

#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/pixel_region_scale.h"
#include "pixel/region_ops.h"

namespace {

// The part of [start, start + length) that a layer spanning [layerStart, layerEnd) covers,
// kept inside the rectangle.
void CoveredSpan(int layerStart, int layerEnd, int start, int length, int* from, int* to)
{
    *from = layerStart < start ? start : std::min(layerStart, start + length);
    *to = layerEnd < start ? start : std::min(layerEnd, start + length);
}

int OpacityByte(const CSprite* layer) { return layer->GetOpacity() * 255 / 100; }

// The layer's mask image when the mask takes part in compositing.
CDibImage* EnabledMaskImage(const CSprite* layer)
{
    CChannel* mask = layer->GetLayerMask();
    return mask && layer->IsMaskEnabled() ? mask->GetImage() : nullptr;
}

// A region of `image` at canvas position (x, y), the image lying at its own offset.
void AttachAtCanvas(PixelRegion* pr, CDibImage* image, int x, int y, int w, int h, bool writable)
{
    int ox = 0;
    int oy = 0;
    image->GetOffset(ox, oy);
    pixel_region_attach_image(pr, image, x - ox, y - oy, w, h, writable);
}

// Index into the validity flags, kept blue, green, red; -1 for a channel without one.
int ChannelCompositeFlagIndex(int channel)
{
    if (channel == 0)
        return 2;
    if (channel == 1)
        return 1;
    if (channel >= 2 && channel <= 4)
        return 0;
    return -1;
}

// Whether the image, lying at its own offset on the canvas, covers the rectangle.
bool CoversRegion(const CDibImage* image, int x, int y, int w, int h)
{
    int ox = 0;
    int oy = 0;
    image->GetOffset(ox, oy);
    return ox <= x && oy <= y && ox + image->GetWidth() >= x + w &&
           oy + image->GetHeight() >= y + h;
}

// Whether the lowest visible layer, which CompositeLayers puts down first, writes every colour
// and alpha byte of the rectangle: it covers it, has the target's depth, a mask taking part
// covers it too (the layer is put down only where its mask lies) with one byte a pixel and,
// with the display aids, it is not shown as its mask. What was there before then does not
// matter.
bool LowestLayerWritesRegion(const CSpriteList& layers, int bitCount, int x, int y, int w, int h,
                             bool displayAids)
{
    for (int i = layers.GetCount() - 1; i >= 0; --i) {
        const CSprite* layer = layers.GetAt(i);
        if (!layer->IsVisible())
            continue;
        const CDibImage* image = layer->GetImage();
        const CChannel* mask = layer->GetLayerMask();
        const CDibImage* maskImage = EnabledMaskImage(layer);
        return image && CoversRegion(image, x, y, w, h) && !image->IsIndexed() &&
               image->GetBitCount() == bitCount &&
               !(displayAids && mask && mask->GetImage() && layer->IsMaskShown()) &&
               (!maskImage ||
                (maskImage->GetBitCount() == 8 && CoversRegion(maskImage, x, y, w, h)));
    }
    return false;
}

// Whether a shown layer is put down in dissolve mode.
bool HasVisibleDissolvingLayer(const CSpriteList& layers)
{
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (layer->IsVisible() && layer->GetBlendMode() == LAYER_MODE_DISSOLVE)
            return true;
    }
    return false;
}

} // namespace

CDibImage* CImageDoc::GetCompositeImage()
{
    if (m_blankCompositeOwed || !m_pComposite || m_pComposite->GetWidth() != m_nWidth ||
        m_pComposite->GetHeight() != m_nHeight)
        CreateCompositeImage();
    return m_pComposite;
}

CDibImage* CImageDoc::CreateCompositeThumbnail(int width, int height)
{
    if (width <= 0 || height <= 0 || m_nWidth <= 0 || m_nHeight <= 0)
        return nullptr;
    // A document no view has painted yet has no composite: it is made here, whole. The blank
    // one owed after a canvas change is shown as it is, as views composite it as they paint.
    const bool fresh = !m_blankCompositeOwed &&
                       (!m_pComposite || m_pComposite->GetWidth() != m_nWidth ||
                        m_pComposite->GetHeight() != m_nHeight);
    CDibImage* composite = GetCompositeImage();
    if (!composite)
        return nullptr;
    if (fresh)
        CompositeRegion(0, 0, m_nWidth, m_nHeight);
    auto thumbnail = std::make_unique<CDibImage>();
    if (!thumbnail->CreateDIB(width, height, 24) ||
        (composite->HasAlpha() && !thumbnail->CreateAlpha(255)))
        return nullptr;
    // Every step-th pixel of every step-th row, keeping twice the samples the thumbnail needs.
    int step = 1;
    while (2LL * width * (step + 1) < m_nWidth && 2LL * height * (step + 1) < m_nHeight)
        ++step;
    PixelRegion from;
    PixelRegion to;
    pixel_region_attach_image(&from, composite, 0, 0, m_nWidth, m_nHeight, false);
    pixel_region_attach_image(&to, thumbnail.get(), 0, 0, width, height, true);
    if (!BoxScaleRegion(&from, &to, step))
        return nullptr;
    return thumbnail.release();
}

void CImageDoc::LendFloatingPixels(int x, int y, int w, int h)
{
    // A floating layer is shown through its target, which takes its pixels first; not while
    // work on the piece or under it is under way, which keeps the pixels under the piece anew
    // at its end from the target's own.
    if (m_pFloatingLayer && !IsFloatWorkUnderWay())
        m_pFloatingLayer->ApplyFloating(x, y, w, h, FALSE, 0);
}

void CImageDoc::CompositeRegion(int x, int y, int w, int h)
{
    m_bCompositing = FALSE;
    LendFloatingPixels(x, y, w, h);
    ClearUncoveredRegion(x, y, w, h);
    CompositeLayers(GetCompositeImage(), x, y, w, h, true, &m_bCompositing);
    DrawChannelOverlays(x, y, w, h);
}

std::unique_ptr<CDibImage> CImageDoc::ComposePicture()
{
    return ComposePicture(RECT{0, 0, m_nWidth, m_nHeight});
}

std::unique_ptr<CDibImage> CImageDoc::ComposePicture(const RECT& area)
{
    const int x = std::max<int>(area.left, 0);
    const int y = std::max<int>(area.top, 0);
    const int w = std::min<int>(area.right, m_nWidth) - x;
    const int h = std::min<int>(area.bottom, m_nHeight) - y;
    if (w <= 0 || h <= 0)
        return nullptr;
    // Dissolve draws its pattern by the backdrop's own pixel coordinates: a part away from
    // the canvas corner is cut from a picture that starts there.
    if ((x > 0 || y > 0) && HasVisibleDissolvingLayer(GetLayerList())) {
        const std::unique_ptr<CDibImage> fromCorner = ComposePicture(RECT{0, 0, x + w, y + h});
        auto picture = std::make_unique<CDibImage>();
        const RECT part{x, y, x + w, y + h};
        if (!fromCorner || !fromCorner->CopyRect(picture.get(), &part))
            return nullptr;
        picture->SetOffset(x, y);
        return picture;
    }
    LendFloatingPixels(x, y, w, h);
    // Where the first layer put down writes every byte, the new image need not be cleared.
    const bool written =
        !m_pFloatingLayer && LowestLayerWritesRegion(GetLayerList(), 24, x, y, w, h, false);
    auto picture = std::make_unique<CDibImage>();
    if (!picture->CreateDIB(w, h, 24, nullptr,
                            written ? CDibImage::NewPixels::Unset : CDibImage::NewPixels::Zeroed) ||
        !(written ? picture->CreateAlphaUnset() : picture->CreateAlpha(0)))
        return nullptr;
    picture->SetOffset(x, y);
    BOOL started = FALSE;
    CompositeLayers(picture.get(), x, y, w, h, false, &started);
    return picture;
}

const CDibImage* CImageDoc::SoleLayerPicture() const
{
    if (m_pFloatingLayer)
        return nullptr;
    const CSprite* sole = nullptr;
    const CSpriteList& layers = GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (!layer->IsVisible())
            continue;
        if (sole)
            return nullptr;
        sole = layer;
    }
    if (!sole || sole->HasAlpha() || OpacityByte(sole) != 255 ||
        sole->GetBlendMode() != LAYER_MODE_NORMAL || EnabledMaskImage(sole))
        return nullptr;
    const CDibImage* image = sole->GetImage();
    RECT r;
    sole->GetRect(&r);
    if (!image || image->GetBitCount() != 24 || r.left != 0 || r.top != 0 ||
        r.right != GetWidth() || r.bottom != GetHeight())
        return nullptr;
    return image;
}

void CImageDoc::ClearUncoveredRegion(int x, int y, int w, int h)
{
    const CSpriteList& layers = GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        const CSprite* layer = layers.GetAt(i);
        if (!layer->IsVisible() || layer->HasAlpha())
            continue;
        RECT r;
        layer->GetRect(&r);
        if (r.left <= x && r.top <= y && r.right >= x + w && r.bottom >= y + h)
            return;
    }
    CDibImage* composite = GetCompositeImage();
    if (!composite || (!m_pFloatingLayer &&
                       LowestLayerWritesRegion(layers, composite->GetBitCount(), x, y, w, h, true)))
        return;
    composite->FillRect(x, y, w, h, 0);
    composite->SetAlphaRect(x, y, x + w, y + h, 0);
}

void CImageDoc::CompositeLayers(CDibImage* target, int x, int y, int w, int h, bool displayAids,
                                BOOL* started)
{
    if (!target)
        return;
    const int* channels = displayAids ? m_channelVisible : kAffectAll;
    const CSpriteList& layers = GetLayerList();
    for (int i = layers.GetCount() - 1; i >= 0; --i) {
        CSprite* layer = layers.GetAt(i);
        if (!layer->IsVisible() || layer == m_pFloatingLayer)
            continue;
        RECT r;
        layer->GetRect(&r);
        int x1, x2, y1, y2;
        CoveredSpan(r.left, r.right, x, w, &x1, &x2);
        CoveredSpan(r.top, r.bottom, y, h, &y1, &y2);
        const int pw = x2 - x1;
        const int ph = y2 - y1;
        PixelRegion dst;
        PixelRegion src;
        AttachAtCanvas(&dst, target, x1, y1, pw, ph, true);
        AttachAtCanvas(&src, layer->GetImage(), x1, y1, pw, ph, false);

        CChannel* mask = layer->GetLayerMask();
        if (displayAids && mask && mask->GetImage() && layer->IsMaskShown()) {
            PixelRegion grey;
            AttachAtCanvas(&grey, mask->GetImage(), x1, y1, pw, ph, false);
            pixel_region_gray_to_color(&grey, &dst);
        } else {
            PixelRegion maskRegion;
            const PixelRegion* maskArg = nullptr;
            if (CDibImage* maskImage = EnabledMaskImage(layer)) {
                AttachAtCanvas(&maskRegion, maskImage, x1, y1, pw, ph, false);
                maskArg = &maskRegion;
            }
            const BOOL alpha = layer->HasAlpha();
            if (*started)
                pixel_region_combine(&dst, &src, &dst, maskArg, nullptr, OpacityByte(layer),
                                     layer->GetBlendMode(), channels,
                                     alpha ? COMBINE_ALPHA_ALPHA : COMBINE_ALPHA_OPAQUE);
            else
                pixel_region_composite_initial(&src, &dst, maskArg, nullptr, OpacityByte(layer),
                                               layer->GetBlendMode(), channels,
                                               alpha ? INITIAL_COLOR_ALPHA : INITIAL_COLOR);
        }
        *started = TRUE;
    }
}

BOOL CImageDoc::IsChannelThumbnailValid(int channel) const
{
    const int flag = ChannelCompositeFlagIndex(channel);
    return flag < 0 ? 1 : m_channelCompositeValid[flag];
}

CDibImage* CImageDoc::GetChannelComposite(int channel, int width, int height)
{
    const int flag = ChannelCompositeFlagIndex(channel);
    if (flag < 0)
        return nullptr;
    int* valid = &m_channelCompositeValid[flag];
    if (*valid && m_pChannelComposite && m_pChannelComposite->GetWidth() == width &&
        m_pChannelComposite->GetHeight() == height)
        return m_pChannelComposite;
    delete m_pChannelComposite;
    m_pChannelComposite = BuildChannelComposite(width, height);
    *valid = 1;
    return m_pChannelComposite;
}

CDibImage* CImageDoc::BuildChannelComposite(int width, int height)
{
    auto* target = new CDibImage;
    if (m_nWidth <= 0 || !target->CreateDIB(width, height, 24)) {
        delete target;
        return nullptr;
    }
    target->CreateAlpha(255);
    const double scale = static_cast<double>(width) / m_nWidth;

    // Bottom first; the floating layer goes right above the layer whose image it floats over.
    std::vector<CSprite*> order;
    const CSpriteList& layers = GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i) {
        CSprite* layer = layers.GetAt(i);
        if (layer == m_pFloatingLayer || !layer->IsVisible())
            continue;
        order.insert(order.begin(), layer);
        if (m_pFloatingLayer && m_pFloatingLayer->IsVisible() &&
            m_pFloatingLayer->GetFloatTarget() == layer->GetImage())
            order.insert(order.begin() + 1, m_pFloatingLayer);
    }

    BOOL first = TRUE;
    for (CSprite* layer : order) {
        int lx = 0;
        int ly = 0;
        layer->GetPosition(&lx, &ly);
        const CDibImage* image = layer->GetImage();
        const int sx = static_cast<int>(lx * scale + 0.5);
        const int sy = static_cast<int>(ly * scale + 0.5);
        const int sw = static_cast<int>(image->GetWidth() * scale + 0.5);
        const int sh = static_cast<int>(image->GetHeight() * scale + 0.5);
        if (sw <= 0 || sh <= 0)
            continue;
        const int left = std::clamp(sx, 0, width);
        const int top = std::clamp(sy, 0, height);
        const int right = std::clamp(sx + sw, 0, width);
        const int bottom = std::clamp(sy + sh, 0, height);
        std::unique_ptr<CDibImage> scaled(CreateScaledImageCopy(image, sw, sh, 0, 0, 0));
        std::unique_ptr<CDibImage> scaledMask;
        if (const CDibImage* maskImage = EnabledMaskImage(layer))
            scaledMask.reset(CreateScaledImageCopy(maskImage, sw, sh, 0, 0, 0));
        if (!scaled)
            continue;

        PixelRegion dst;
        PixelRegion src;
        PixelRegion maskRegion;
        pixel_region_attach_image(&dst, target, left, top, right - left, bottom - top, true);
        pixel_region_attach_image(&src, scaled.get(), left - sx, top - sy, right - left,
                                  bottom - top, false);
        const PixelRegion* maskArg = nullptr;
        if (scaledMask) {
            pixel_region_attach_image(&maskRegion, scaledMask.get(), left - sx, top - sy,
                                      right - left, bottom - top, false);
            maskArg = &maskRegion;
        }
        const BOOL alpha = scaled->HasAlpha();
        if (first)
            pixel_region_composite_initial(&src, &dst, maskArg, nullptr, OpacityByte(layer),
                                           layer->GetBlendMode(), kAffectAll,
                                           alpha ? INITIAL_COLOR_ALPHA : INITIAL_COLOR);
        else
            pixel_region_combine(&dst, &src, &dst, maskArg, nullptr, OpacityByte(layer),
                                 layer->GetBlendMode(), kAffectAll,
                                 alpha ? COMBINE_ALPHA_ALPHA : COMBINE_ALPHA_OPAQUE);
        first = FALSE;
    }
    return target;
}

void CImageDoc::NotifyLayerImagesChanged()
{
    const CSpriteList& layers = GetLayerList();
    for (int i = 0; i < layers.GetCount(); ++i)
        if (CDibImage* image = layers.GetAt(i)->GetImage())
            image->NotifyChanged();
}
