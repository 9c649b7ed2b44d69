// Noise in a style's mask: a grey noise picture, lightened through the mask by an overlay of
// white at the noise amount, is taken out of the mask, which then has random holes.

#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/LayersFromImages.h"
#include "document/Sprite.h"
#include "effects/hsv_noise.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"

namespace {
// An opaque black layer of the size at (x, y), directly above `reference`, without undo.
CSprite* AddBlackLayer(CImageDoc& doc, const char* name, int width, int height, int x, int y,
                       CSprite* reference)
{
    auto* image = new (std::nothrow) CDibImage;
    if (!image || !image->CreateDIB(width, height, 24) || !image->CreateAlpha(255)) {
        delete image;
        return nullptr;
    }
    CSprite* layer = CreateLayerFromImage(doc.GetImageView(), image, name, 100,
                                          LAYER_MODE_NORMAL, nullptr, &doc);
    if (!layer) {
        delete image;
        return nullptr;
    }
    layer->SetImageOffset(x, y);
    doc.InsertLayerAbove(layer, reference, FALSE);
    return layer;
}
} // namespace

void CImageDoc::AddNoiseToStyleLayer(CDibImage* /*image*/, CSprite* styleLayer, int amount)
{
    CChannel* mask = styleLayer ? styleLayer->GetLayerMask() : nullptr;
    CChannel* selection = GetSelection();
    if (!mask || !selection)
        return;
    int x = 0, y = 0;
    styleLayer->GetPosition(&x, &y);
    const int w = styleLayer->GetWidth(), h = styleLayer->GetHeight();
    CSprite* noise = AddBlackLayer(*this, "Noise", w, h, x, y, styleLayer);
    CSprite* blank = noise ? AddBlackLayer(*this, "Blank", w, h, x, y, noise) : nullptr;
    if (!blank) {
        if (noise)
            RemoveLayer(noise, FALSE);
        return;
    }
    g_foregroundColor = RGB(255, 255, 255);
    mask->LoadInto(selection, FALSE);
    FillSelection(blank->GetImage(), FILL_FOREGROUND, FALSE, nullptr);

    // The style's own noise settings, for this run only: the "HSV Noise" filter keeps its own.
    const HsvNoiseSettings kept = g_hsvNoiseSettings;
    g_hsvNoiseSettings = HsvNoiseSettings{1, 0, 0, 255};
    hsv_noise_image(noise->GetImage(), this, FALSE);
    g_hsvNoiseSettings = kept;

    blank->StoreBlendMode(LAYER_MODE_OVERLAY);
    blank->StoreOpacity(amount);
    CSprite* merged = recipe_merge_down(blank, noise);
    if (!merged)
        return;
    if (CChannel* holes = merged->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE)) {
        holes->CombineInto(mask, CHANNEL_OP_SUBTRACT, 0, 0);
        delete holes;
    }
    RemoveLayer(merged, FALSE);
}
