// Invert Color Only and Invert Luminosity: the layer's inverse laid over a working copy of it
// in the hue or the value mode and merged back, so the layer keeps its saturation and either
// its value (colour only) or its hue (luminosity).

#include <new>

#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/effect_strings.h"

namespace {
constexpr int kColorOnly = 0;
} // namespace

int CImageDoc::ApplyInvertChannel(int mode)
{
    const UINT nameId = mode == kColorOnly ? IDS_INVERT_COLOR_ONLY : IDS_INVERT_LUMINOSITY;
    RecipeRoad road(*this, nameId, nullptr, nullptr);
    if (!road.Begin(true))
        return 0;
    CWaitCursor wait;
    auto* inverse = new (std::nothrow) CDibImage(*road.Active()->GetImage(), TRUE);
    road.Step(nullptr, [&] { return inverse && inverse->GetHandle() && inverse->Invert(); });
    if (road.Failed()) {
        delete inverse;
        return road.Finish();
    }
    CSprite* layer = road.AdoptLayer(inverse, "Invert", 100,
                                     mode == kColorOnly ? LAYER_MODE_HUE : LAYER_MODE_VALUE);
    if (!road.Above(layer, road.Base())) {
        delete layer;
        return road.Finish();
    }
    return road.Finish(road.MergeDown(layer, road.Base()));
}
