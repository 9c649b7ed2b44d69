// Exposure blending: a series of exposures of the active layer that differ only in gamma,
// each automatically levelled and stacked from the darkest up, every brighter one showing
// where it is itself dark; and the lens flare replayed at a fixed point.

#include <algorithm>
#include <cstdio>
#include <memory>

#include "adjust/levels.h"
#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "effects/exposure_blending.h"
#include "effects/flare_engine.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "image/lut_invert.h"
#include "pixel/lut.h"
#include "platform/status.h"
#include "res/effect_strings.h"
#include "res/photo_recipe_strings.h"
#include "tools/tool_view.h"

std::vector<int> ExposureGammas(int lower, int higher, int number)
{
    std::vector<int> gammas;
    if (number < 1)
        return gammas;
    // A range narrower than the number of images would make no progress: step at least 1.
    const int step = std::max((higher - lower) / number, 1);
    gammas.push_back(lower);
    for (int x = lower + step; x < higher; x += step)
        gammas.push_back(x);
    return gammas;
}

namespace {

constexpr char kSection[] = "exposure blending";

// Automatic levels of the layer's image, the value channel at `gamma` (none: 1).
void level(CImageDoc& doc, CSprite* layer, const double* gamma)
{
    const double gammas[5] = {gamma ? *gamma : 1.0, 1.0, 1.0, 1.0, 1.0};
    levels_auto_apply(dynamic_cast<ToolView*>(doc.GetImageView()), &doc, nullptr,
                      gamma ? gammas : nullptr, layer->GetImage(), FALSE);
}

void send_gamma(const RecipeRoad& road, double gamma)
{
    char text[64];
    std::snprintf(text, sizeof text, "Create image with gamma %0.3f", gamma);
    road.Status(text);
}

// The exposure's own grey values, inverted, as its mask: it shows where it is dark.
bool add_inverted_grey_mask(CSprite* layer)
{
    CChannel* mask = layer->CreateMaskChannel(MASK_FILL_GRAYSCALE, FALSE);
    if (!mask || !layer->AddLayerMask(mask, FALSE)) {
        delete mask;
        return false;
    }
    // The whole mask: with a selection the blend outside it stays that of the exposures.
    image_invert_selection_area(mask->GetImage(), nullptr, 0);
    return true;
}

} // namespace

int CImageDoc::ApplyExposureBlending(HWND status, CProgressCtrl* progress)
{
    if (!GetActiveLayerImage())
        return 0;
    const std::vector<int> gammas =
        ExposureGammas(GetProfileInt(kSection, "lower", 20), GetProfileInt(kSection, "higher", 170),
                       GetProfileInt(kSection, "number", 15));
    if (gammas.empty())
        return 0;
    CWaitCursor wait;
    RecipeRoad road(*this, IDS_EXPOSURE_BLENDING, status, progress);
    if (!road.Begin(true))
        return 0;
    CSprite* base = road.Base();
    if (road.Failed())
        return road.Finish();
    level(*this, base, nullptr);
    std::unique_ptr<CSprite> source(road.Copy(base));
    const double first = gammas.front() / 100.0;
    send_gamma(road, first);
    level(*this, base, &first);
    for (std::size_t i = 1; i < gammas.size() && !road.Failed(); ++i) {
        const double gamma = gammas[i] / 100.0;
        send_gamma(road, gamma);
        CSprite* exposure = road.Above(road.Copy(source.get()), base);
        if (!exposure)
            break;
        level(*this, exposure, &gamma);
        road.Step(nullptr, [&] { return add_inverted_grey_mask(exposure); });
        if (!road.Failed())
            base = road.MergeDown(exposure, base, MERGE_BOUNDS_UNION_CLAMPED);
    }
    return road.Finish(base);
}

int CImageDoc::ApplyLensFlare()
{
    CDibImage* image = GetActiveImage();
    if (!image || image->GetBitCount() != 24)
        return 0;
    CWaitCursor wait;
    if (!image->SaveUndo(IDS_FLARE, TRUE, RECT{}))
        return 0;
    flare_render(image, this, 5, 5);
    return 1;
}
