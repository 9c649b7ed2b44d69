// Invert Color Only and Invert Luminosity: the layer's inverse laid over a working copy of it
// in the hue or the value mode and merged back, so the layer keeps its saturation and either
// its value (colour only) or its hue (luminosity).

#include <memory>

#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/effect_strings.h"

namespace {
constexpr int kColorOnly = 0;

// The base's inverse as a new layer directly above it; null when memory is short.
CSprite* StackInverse(CImageDoc& doc, CSprite* base, int mode)
{
    const CDibImage* source = base->GetImage();
    auto inverse = std::make_unique<CDibImage>(*source, TRUE);
    if (!inverse->GetHandle() || !inverse->Invert())
        return nullptr;
    int x = 0, y = 0;
    source->GetOffset(x, y);
    CDibImage* image = inverse.release();
    CSprite* layer =
        CreateLayerFromImage(doc.GetImageView(), image, "Invert", 100,
                             mode == kColorOnly ? LAYER_MODE_HUE : LAYER_MODE_VALUE, nullptr, &doc);
    image->SetOffset(x, y);
    doc.InsertLayerAbove(layer, base, FALSE);
    return layer;
}
} // namespace

int CImageDoc::ApplyInvertChannel(int mode)
{
    CDibImage* image = GetActiveLayerImage();
    CSprite* active = GetActiveLayer();
    if (!image || !active)
        return 0;
    const UINT nameId = mode == kColorOnly ? IDS_INVERT_COLOR_ONLY : IDS_INVERT_LUMINOSITY;
    CWaitCursor wait;
    BeginUndoGroup(nameId);
    image->SaveUndo(nameId, TRUE, RECT{});
    if (CSprite* base = recipe_stack_copy(*this, active)) {
        CSprite* inverse = StackInverse(*this, base, mode);
        if (!inverse)
            RemoveLayer(base, FALSE);
        recipe_keep_result(*this, inverse ? recipe_merge_down(inverse, base) : nullptr, active);
    }
    EndUndoGroup(nameId);
    if (!IsPreviewCopy()) {
        InvalidateChannelThumbnails();
        UpdateAll();
    }
    return 1;
}
