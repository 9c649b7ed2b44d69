// The photo finishing recipes that lay a generated picture over the photo and merge it in:
// a decorative frame, film grain and a rainbow gradient.

#include <memory>
#include <new>

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "effects/finishing_recipes.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/photo_recipe_strings.h"
#include "tools/blend_fill.h"
#include "tools/gradients.h"

namespace {

constexpr int kSpectrumGradient = 49;

UINT FrameNameId(int type)
{
    switch (type) {
    case 1:
        return IDS_OLD_BLACK_FRAME;
    case 2:
        return IDS_VINTAGE_MATTE;
    default:
        return IDS_JAGGED_FRAME;
    }
}

// A new transparent 24-bit image of the canvas's size: what is painted on it counts, the rest
// (outside a selection) leaves the photo as it is.
CDibImage* NewCanvasImage(const CImageDoc& doc)
{
    auto image = std::make_unique<CDibImage>();
    if (!image->CreateDIB(doc.GetWidth(), doc.GetHeight(), 24) || !image->CreateAlpha(0))
        return nullptr;
    return image.release();
}

// `image` as the layer `name` over the base, from the canvas origin, merged into it over the
// base's rectangle; the merged layer, or null (and the run failed).
CSprite* MergeOverBase(RecipeRoad& road, CDibImage* image, const char* name, int opacity, int mode,
                       bool fromCanvasOrigin)
{
    CSprite* layer = road.AdoptLayer(image, name, opacity, mode);
    if (!layer)
        return nullptr;
    if (fromCanvasOrigin)
        layer->SetImageOffset(0, 0);
    if (!road.Above(layer, road.Base())) {
        delete layer;
        return nullptr;
    }
    return road.MergeDown(layer, road.Base(), MERGE_BOUNDS_BOTTOM);
}

} // namespace

RainbowLine RainbowGradientLine(int width, int height, int direction)
{
    switch (direction) {
    case 0:
        return {0, height / 2, width, height / 2};
    case 1:
        return {width, height / 2, 0, height / 2};
    case 2:
        return {width / 2, 0, width / 2, height};
    default:
        return {width / 2, height, width / 2, 0};
    }
}

int CImageDoc::ApplyDecorativeFrame(HWND status, CProgressCtrl* progress, int type)
{
    RecipeRoad road(*this, FrameNameId(type), status, progress);
    CWaitCursor wait;
    if (!road.Begin(true))
        return 0;
    road.Status("Add Frame");
    // The frame is stretched over the layer and sits where the layer sits.
    CDibImage* frame = road.Base()->GetImage()->MakeDecorativeFrame(this, progress, type);
    return road.Finish(MergeOverBase(road, frame, "Temp", 100, LAYER_MODE_NORMAL, false));
}

int CImageDoc::ApplyFilmGrain(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "film grain";
    RecipeRoad road(*this, IDS_FILM_GRAIN, status, progress);
    CWaitCursor wait;
    if (!road.Begin(true))
        return 0;
    road.Status("Add Film Grain");
    const std::unique_ptr<CDibImage> texture(LoadGrainTexture(GetProfileInt(kSection, "size", 0)));
    CDibImage* grain = texture ? NewCanvasImage(*this) : nullptr;
    if (grain && !FillSelection(grain, FILL_GIVEN_PATTERN, FALSE, texture.get())) {
        delete grain;
        grain = nullptr;
    }
    return road.Finish(MergeOverBase(road, grain, "Grain", GetProfileInt(kSection, "opacity", 100),
                                     LAYER_MODE_OVERLAY, true));
}

int CImageDoc::ApplyRainbowGradient(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "rainbow gradient";
    RecipeRoad road(*this, IDS_RAINBOW_GRADIENT, status, progress);
    CWaitCursor wait;
    if (!road.Begin(true))
        return 0;
    road.Status("Rainbow Gradient");
    CDibImage* rainbow = NewCanvasImage(*this);
    if (rainbow) {
        const RainbowLine line = RainbowGradientLine(rainbow->GetWidth(), rainbow->GetHeight(),
                                                     GetProfileInt(kSection, "direction", 0));
        const int saved = current_gradient_index;
        current_gradient_index = kSpectrumGradient;
        blend_gradient_fill(rainbow, this, BLEND_CUSTOM, LAYER_MODE_NORMAL, BLEND_SHAPE_LINEAR, 100,
                            GetProfileInt(kSection, "offset", 0), BLEND_REPEAT_NONE, 0, 0, 0, 0,
                            line.x1, line.y1, line.x2, line.y2, 0, nullptr);
        current_gradient_index = saved;
    }
    return road.Finish(MergeOverBase(road, rainbow, "Gradient", 100, LAYER_MODE_OVERLAY, true));
}
