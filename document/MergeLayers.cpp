#include "document/MergeLayers.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "document/Channel.h"
#include "document/FloatingLayers.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "document/SpriteList.h"
#include "image/DibImage.h"
#include "image/dib.h"
#include "image/pixel_colors.h"
#include "image/plain_rgb_block.h"
#include "pixel/layer_modes.h"
#include "pixel/pixel_region.h"
#include "pixel/pixel_region_combine.h"
#include "pixel/region_ops.h"
#include "platform/status.h"
#include "platform/string_table.h"
#include "res/layer_strings.h"

namespace {
constexpr int kDissolve = 1;

bool IsFlatten(int mode)
{
    return mode == MERGE_BOUNDS_FLATTEN || mode == MERGE_BOUNDS_FLATTEN_BELOW;
}

// The merge rectangle of the layers (bottom first); empty for an unknown mode.
RECT MergeRect(const std::vector<CSprite*>& bottomFirst, int mode, const CImageDoc& doc)
{
    RECT result{};
    if (IsFlatten(mode))
        return {0, 0, doc.GetWidth(), doc.GetHeight()};
    if (mode == MERGE_BOUNDS_BOTTOM) {
        bottomFirst.front()->GetRect(&result);
        return result;
    }
    if (mode != MERGE_BOUNDS_UNION && mode != MERGE_BOUNDS_UNION_CLAMPED)
        return result;
    bool first = true;
    for (auto it = bottomFirst.rbegin(); it != bottomFirst.rend(); ++it) {
        RECT r;
        (*it)->GetRect(&r);
        if (first) {
            result = r;
            first = false;
        } else {
            result = {std::min(result.left, r.left), std::min(result.top, r.top),
                      std::max(result.right, r.right), std::max(result.bottom, r.bottom)};
        }
        if (mode == MERGE_BOUNDS_UNION_CLAMPED)
            result = {std::clamp<LONG>(result.left, 0, doc.GetWidth()),
                      std::clamp<LONG>(result.top, 0, doc.GetHeight()),
                      std::clamp<LONG>(result.right, 0, doc.GetWidth()),
                      std::clamp<LONG>(result.bottom, 0, doc.GetHeight())};
    }
    return result;
}

// A region of the image at canvas position (x, y), the image lying at its own offset.
void AttachAtCanvas(PixelRegion* pr, CDibImage* image, int x, int y, int w, int h, bool writable)
{
    int ox, oy;
    image->GetOffset(ox, oy);
    pixel_region_attach_image(pr, image, x - ox, y - oy, w, h, writable);
}
} // namespace

void CombineLayerInto(CDibImage* base, const RECT& rect, bool opaqueBase, CSprite* layer)
{
    RECT r;
    layer->GetRect(&r);
    const int x1 = std::clamp<int>(r.left, rect.left, rect.right);
    const int x2 = std::clamp<int>(r.right, rect.left, rect.right);
    const int y1 = std::clamp<int>(r.top, rect.top, rect.bottom);
    const int y2 = std::clamp<int>(r.bottom, rect.top, rect.bottom);
    if (x2 <= x1 || y2 <= y1)
        return;
    PixelRegion dst, src, mask;
    pixel_region_attach_image(&dst, base, x1 - rect.left, y1 - rect.top, x2 - x1, y2 - y1, true);
    AttachAtCanvas(&src, layer->GetImage(), x1, y1, x2 - x1, y2 - y1, false);
    const PixelRegion* maskArg = nullptr;
    // The mask applies whether or not it is enabled.
    if (CChannel* channel = layer->GetLayerMask(); channel && channel->GetImage()) {
        AttachAtCanvas(&mask, channel->GetImage(), x1, y1, x2 - x1, y2 - y1, false);
        maskArg = &mask;
    }
    const bool alpha = layer->HasAlpha();
    const int type = opaqueBase ? (alpha ? COMBINE_OPAQUE_ALPHA : COMBINE_OPAQUE_OPAQUE)
                                : (alpha ? COMBINE_ALPHA_ALPHA : COMBINE_ALPHA_OPAQUE);
    pixel_region_combine(&dst, &src, &dst, maskArg, nullptr, layer->GetOpacity() * 255 / 100,
                         layer->GetBlendMode(), kAffectAll, type);
}

namespace {

// A merge that records no undo frees the layers it merged, and may build the result on one
// layer's own pixels instead of clearing (or filling) a new image and compositing them onto
// it: a layer over the whole result at full strength, without a mask, in plain 24-bit rows a
// fresh image would have too. Composited onto the cleared result, the bottom one gives its
// own pixels back (clear ones black); one in Normal mode that is opaque everywhere gives its
// own pixels whatever lies below, the filled base of a flattened result too.
bool PixelsCanBeTaken(CSprite* layer, const RECT& rect, BOOL recordUndo)
{
    if (recordUndo || layer->GetOpacity() != 100)
        return false;
    if (CChannel* mask = layer->GetLayerMask(); mask && mask->GetImage())
        return false;
    if (const CImageDoc* doc = layer->GetDocument(); doc && doc->GetFloatingLayer() == layer)
        return false;
    RECT r;
    layer->GetRect(&r);
    const CDibImage* image = layer->GetImage();
    if (r.left != rect.left || r.top != rect.top || r.right != rect.right ||
        r.bottom != rect.bottom)
        return false;
    return image && image->GetWidth() == rect.right - rect.left &&
           image->GetHeight() == rect.bottom - rect.top && image_has_plain_rgb_block(*image);
}

// The layer hides everything below it: Normal, and opaque wherever it lies.
bool HidesTheLayersBelow(const CSprite* layer)
{
    if (layer->GetBlendMode() != LAYER_MODE_NORMAL)
        return false;
    const CDibImage* image = layer->GetImage();
    const BYTE* alpha = image->GetAlphaPlane();
    const std::size_t count = std::size_t(image->GetWidth()) * std::size_t(image->GetHeight());
    return !alpha || std::all_of(alpha, alpha + count, [](BYTE a) { return a == 255; });
}

// Moves a layer's pixels into `merged` as compositing them onto a clear image leaves them: an
// opaque plane where the layer had none, black under clear alpha, zero row padding; a
// flattened result, `opaque`, has no plane. False, with the pixels given back, when the plane
// cannot be made.
bool TakePixels(CDibImage* merged, CDibImage* layer, bool opaque)
{
    merged->TakeFrom(layer);
    if (opaque)
        merged->FreeAlpha();
    else if (!merged->HasAlpha() && !merged->CreateAlpha(255)) {
        layer->TakeFrom(merged);
        return false;
    }
    BYTE* bits = merged->LockBits();
    if (!bits)
        return true;
    const int width = merged->GetWidth();
    const std::size_t used = std::size_t(width) * 3;
    const std::size_t stride = std::size_t(dib_stride(width, 24));
    for (int y = 0; y < merged->GetHeight(); ++y) {
        BYTE* row = merged->GetPixelPtr(0, y, bits + sizeof(BITMAPINFOHEADER));
        std::memset(row + used, 0, stride - used);
        if (opaque)
            continue;
        const BYTE* alpha = merged->GetAlphaPtr(0, y);
        // Clear pixels are rare: the library's search skips the rest in vectors.
        for (auto* clear = static_cast<const BYTE*>(std::memchr(alpha, 0, std::size_t(width)));
             clear; clear = static_cast<const BYTE*>(
                        std::memchr(clear + 1, 0, std::size_t(alpha + width - clear - 1))))
            std::memset(row + 3 * std::size_t(clear - alpha), 0, 3);
    }
    GlobalUnlock(merged->GetHandle());
    return true;
}
} // namespace

CSprite* MergeLayers(std::vector<CSprite*>* layers, int boundsMode, BOOL recordUndo)
{
    std::vector<CSprite*> bottomFirst(layers->rbegin(), layers->rend());
    layers->clear();
    if (bottomFirst.empty())
        return nullptr;
    CSprite* bottom = bottomFirst.front();
    CImageDoc* doc = bottom->GetDocument();
    if (!doc)
        return nullptr;
    const RECT rect = MergeRect(bottomFirst, boundsMode, *doc);
    const int width = rect.right - rect.left;
    const int height = rect.bottom - rect.top;
    if (width <= 0 || height <= 0)
        return nullptr;

    const bool opaque = IsFlatten(boundsMode);
    auto image = std::make_unique<CDibImage>();
    CSprite* top = bottomFirst.back();
    CSprite* taken = nullptr;
    if (opaque) {
        if (PixelsCanBeTaken(bottom, rect, recordUndo) && HidesTheLayersBelow(bottom))
            taken = bottom;
    } else if (top != bottom && PixelsCanBeTaken(top, rect, recordUndo) &&
               HidesTheLayersBelow(top)) {
        taken = top;
    } else if (bottom->GetBlendMode() != kDissolve && PixelsCanBeTaken(bottom, rect, recordUndo)) {
        taken = bottom;
    }
    if (taken && !TakePixels(image.get(), taken->GetImage(), opaque))
        taken = nullptr;
    // A flattened base is filled with the background colour below; any other starts clear,
    // as a new image with an alpha plane of 0 is.
    const auto newPixels = opaque ? CDibImage::NewPixels::Unset : CDibImage::NewPixels::Zeroed;
    if (!taken && (!image->CreateDIB(width, height, 24, nullptr, newPixels) ||
                   (!opaque && !image->CreateAlpha(0))))
        return nullptr;
    if (recordUndo)
        doc->BeginUndoGroup(IDS_UNDO_MERGE);
    const std::string name = bottom->GetName();
    const std::string tempName = opaque ? name : LoadResString(IDS_MERGED_LAYER_NAME);
    CDibImage* pixels = image.get();
    CSprite* merged = CreateLayerFromImage(doc->GetImageView(), image.release(), tempName.c_str(),
                                           100, 0, nullptr, doc);
    if (!merged) {
        delete pixels;
        if (recordUndo)
            doc->EndUndoGroup(IDS_UNDO_MERGE);
        return nullptr;
    }
    merged->SetImageOffset(rect.left, rect.top);
    if (!taken && opaque) {
        PixelRegion all;
        pixel_region_attach_image(&all, pixels, 0, 0, width, height, true);
        BYTE fill[4] = {};
        GetBackgroundPixel(pixels, fill);
        pixel_region_fill_color(&all, fill);
    }

    CSpriteList& stack = doc->GetLayerList();
    const int below = opaque ? 0 : stack.GetCount() - stack.IndexOf(bottom);
    // The bottom layer lands on a transparent base: Dissolve must stay, any other mode would
    // mix with nothing and is composited as Normal.
    const int bottomMode = bottom->GetBlendMode();
    if (!opaque && bottomMode != kDissolve)
        bottom->StoreBlendMode(0);
    for (CSprite* layer : bottomFirst) {
        // The taken layer's pixels are the result so far; a taken top one hides the rest.
        if (!taken || (taken == bottom && layer != bottom))
            CombineLayerInto(pixels, rect, opaque, layer);
        if (layer == bottom)
            bottom->StoreBlendMode(bottomMode);
        doc->RemoveLayer(layer, recordUndo);
    }

    if (boundsMode == MERGE_BOUNDS_FLATTEN) {
        while (stack.GetCount() > 0)
            doc->RemoveLayer(stack.GetAt(0), recordUndo);
        doc->AddLayer(merged, 0, recordUndo, TRUE);
    } else {
        doc->AddLayer(merged, stack.GetCount() - below + 1, recordUndo, TRUE);
    }
    merged->SetName(name);
    if (recordUndo)
        doc->EndUndoGroup(IDS_UNDO_MERGE);
    pixels->SetVisible(TRUE);
    RECT area;
    merged->GetRect(&area);
    doc->InvalidateImageAreas(area);
    return merged;
}

namespace {
// The layers of the stack that pass the test, top first.
template <typename Test> std::vector<CSprite*> CollectLayers(const CSpriteList& stack, Test test)
{
    std::vector<CSprite*> found;
    for (int i = 0; i < stack.GetCount(); ++i)
        if (test(stack.GetAt(i)))
            found.push_back(stack.GetAt(i));
    return found;
}

// Anchors the document's floating layer, when it has one, and merges, in one "Merge" step:
// one Undo gives the floating layer back.
template <typename Merge> CSprite* AnchorAndMerge(CImageDoc& doc, BOOL recordUndo, Merge merge)
{
    CSprite* floating = doc.GetFloatingLayer();
    if (!floating)
        return merge();
    if (recordUndo)
        doc.BeginUndoGroup(IDS_UNDO_MERGE);
    AnchorFloatingLayer(floating, recordUndo);
    CSprite* merged = merge();
    if (recordUndo)
        doc.EndUndoGroup(IDS_UNDO_MERGE);
    return merged;
}
} // namespace

CSprite* CImageDoc::MergeCollected(bool visible, int boundsMode, BOOL recordUndo)
{
    const bool anchored = m_pFloatingLayer != nullptr;
    return AnchorAndMerge(*this, recordUndo, [&]() -> CSprite* {
        std::vector<CSprite*> layers = CollectLayers(GetLayerList(), [visible](CSprite* layer) {
            return visible ? layer->IsVisible() : layer->IsLinked();
        });
        if (layers.size() >= 2)
            return MergeLayers(&layers, boundsMode, recordUndo);
        const CSpriteList& stack = GetLayerList();
        return anchored && stack.GetCount() > 0 ? stack.GetAt(stack.GetCount() - 1) : nullptr;
    });
}

CSprite* CImageDoc::MergeVisible(int boundsMode, BOOL recordUndo)
{
    return MergeCollected(true, boundsMode, recordUndo);
}

CSprite* CImageDoc::MergeLinked(int boundsMode, BOOL recordUndo)
{
    return MergeCollected(false, boundsMode, recordUndo);
}

CSprite* CImageDoc::MergeVisibleLayers(BOOL recordUndo)
{
    CWaitCursor wait;
    return AnchorAndMerge(*this, recordUndo, [&]() -> CSprite* {
        std::vector<CSprite*> layers =
            CollectLayers(GetLayerList(), [](CSprite* layer) { return layer->IsVisible(); });
        if (layers.empty())
            return nullptr;
        return MergeLayers(&layers, MERGE_BOUNDS_FLATTEN, recordUndo);
    });
}

namespace {
// The layer and the first visible layer below it, top first; the layer alone when none is.
std::vector<CSprite*> LayerAndVisibleBelow(const CSpriteList& stack, CSprite* layer)
{
    std::vector<CSprite*> layers{layer};
    for (int i = stack.IndexOf(layer) + 1; i < stack.GetCount(); ++i)
        if (stack.GetAt(i)->IsVisible()) {
            layers.push_back(stack.GetAt(i));
            break;
        }
    return layers;
}

// The merge takes in the floating layer, or the layer whose image or mask it floats over.
bool TakesInFloating(const std::vector<CSprite*>& layers, const CSprite* floating)
{
    if (!floating)
        return false;
    const CSprite* owner = floating->GetFloatTargetLayer();
    return std::any_of(layers.begin(), layers.end(),
                       [&](const CSprite* layer) { return layer == floating || layer == owner; });
}
} // namespace

CSprite* CImageDoc::MergeLayerDown(CSprite* layer, int boundsMode, BOOL recordUndo)
{
    if (GetLayerList().IndexOf(layer) < 0)
        return nullptr;
    std::vector<CSprite*> layers = LayerAndVisibleBelow(GetLayerList(), layer);
    if (!TakesInFloating(layers, m_pFloatingLayer))
        return MergeLayers(&layers, boundsMode, recordUndo);

    // The window shows the floating pixels written into their target. Anchored first, they
    // are merged once and as shown, through the target's opacity and mask, and nothing is
    // left floating over a layer the merge takes away. Merging the floating layer itself
    // down onto its target is then done.
    const bool mergesFloating = layer == m_pFloatingLayer;
    return AnchorAndMerge(*this, recordUndo, [&]() -> CSprite* {
        if (mergesFloating)
            return m_pActiveLayer;
        layers = LayerAndVisibleBelow(GetLayerList(), layer);
        return MergeLayers(&layers, boundsMode, recordUndo);
    });
}

CSprite* CImageDoc::FlattenImage()
{
    const std::vector<CSprite*> visible =
        CollectLayers(GetLayerList(), [](CSprite* layer) { return layer->IsVisible(); });
    CSprite* result = visible.empty() ? nullptr : visible.back();
    if (visible.size() == 1) {
        // A filler of the background colour under the one visible layer gives the merge a
        // second layer; the flattened layer takes the filler's name.
        auto image = std::make_unique<CDibImage>();
        if (image->CreateDIB(m_nWidth, m_nHeight, 24) &&
            (!result->HasAlpha() || image->CreateAlpha(0))) {
            BYTE fill[4] = {};
            GetBackgroundPixel(image.get(), fill);
            fill[3] = 255;
            PixelRegion all;
            pixel_region_attach_image(&all, image.get(), 0, 0, m_nWidth, m_nHeight, true);
            pixel_region_fill_color(&all, fill);
            CDibImage* pixels = image.get();
            if (CSprite* filler = CreateLayerFromImage(GetImageView(), image.release(), "_", 100, 0,
                                                       nullptr, this)) {
                InsertLayerBelow(filler, result, FALSE);
                if (m_pSelection)
                    m_pSelection->Clear(FALSE);
                result = MergeVisible(MERGE_BOUNDS_FLATTEN, TRUE);
            } else {
                delete pixels;
            }
        }
    } else if (visible.size() >= 2)
        result = MergeVisible(MERGE_BOUNDS_FLATTEN, TRUE);
    for (int i = GetLayerList().GetCount() - 1; i >= 0; --i)
        if (GetLayerList().GetAt(i) != result)
            RemoveLayer(GetLayerList().GetAt(i), TRUE);
    return result;
}
