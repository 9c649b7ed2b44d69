// The photo finishing recipes that change the photo's own colours: Velvia saturation (a
// saturated copy multiplied over it, held back where the photo is already saturated), Holga
// black and white, old Polaroid (with two vignettes) and vintage photo.

#include "effects/finishing_recipes.h"

#include <cstdlib>
#include <memory>
#include <string>

#include "base/settings/profile.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "effects/recipe_road.h"
#include "effects/vignette_image.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/photo_recipe_strings.h"

namespace {

// The saturation layer's mask: the photo's saturation map inverted, so the layer shows least
// where the photo is already saturated.
bool AddInverseSaturationMask(RecipeRoad& road, CSprite* layer)
{
    // The map is taken from the active photo and not from the layer, whose colours the mixer has
    // already changed by the time the mask is made. The unique_ptr frees it on each way out,
    // because the mask receives a copy of its data.
    const std::unique_ptr<CDibImage> map(road.Active()->GetImage()->CreateSaturationMask());
    CChannel* mask = map ? layer->CreateMaskChannel(MASK_FILL_REVEAL_ALL, FALSE) : nullptr;
    // The mask is filled and inverted before it is attached, so a failure at any of these points
    // leaves the layer without a half-made mask. Until AttachMask the channel belongs to this
    // function, which deletes it on failure; deleting null is harmless.
    if (!mask || !mask->GetImage() || !mask->GetImage()->CopyImageData(*map) ||
        !mask->GetImage()->Invert()) {
        delete mask;
        return false;
    }
    layer->AttachMask(mask);
    return true;
}

} // namespace

// Row and column 0 are red, 1 green and 2 blue. With intensity 1.5, a is 0.15 and the red row is
// 1.3, -0.15, -0.15. A pixel of 200, 100, 100 then gets red 260 - 15 - 15 = 230 and green 130 - 30
// - 15 = 85, so the distance between the channels grows.
VelviaMatrix VelviaMixerRows(double intensity, bool lessBlue)
{
    const double a = intensity * 0.1;
    VelviaMatrix m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m.rows[r][c] = r == c ? 1 + 2 * a : -a;
    // With a = 0.15 the blue row becomes -0.075, -0.075, 1.15. It still sums to 1, so greys keep
    // their value here too.
    if (lessBlue)
        m.rows[2] = {-a / 2, -a / 2, 1 + a};
    return m;
}

int CImageDoc::ApplyVelviaSaturation(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "saturation";
    const bool withMask = GetProfileInt(kSection, "mask", 1) != 0;
    const int opacity = GetProfileInt(kSection, "opacity", 100);
    const bool lessBlue = GetProfileInt(kSection, "red and green", 0) != 0;
    // The intensity is stored as text. Text that is no number reads as 0, which makes the mixer
    // matrix the identity and leaves the layer a plain copy of the photo.
    const double intensity = std::atof(GetProfileString(kSection, "intensity", "1.5").c_str());
    const bool merge = GetProfileInt(kSection, "merge", 1) != 0;

    RecipeRoad road(*this, IDS_VELVIA_SATURATION, status, progress);
    if (!road.Begin(merge))
        return 0;
    road.Status("Create Saturation layer");
    CSprite* layer = road.Copy(road.Active(), TRUE);
    // A layer that could not be placed in the stack is still owned here, so it is deleted and the
    // pointer cleared. The null then leads to the early Finish, which is needed because Begin has
    // already succeeded.
    if (layer && !road.Above(layer, road.Base())) {
        delete layer;
        layer = nullptr;
    }
    if (!layer)
        return road.Finish();
    layer->SetOpacity(opacity, FALSE);
    // Multiplying darkens as well as saturates: at full opacity a mid grey of 128 comes out near
    // 128 * 128 / 255 = 64.
    layer->SetBlendMode(LAYER_MODE_MULTIPLY, FALSE);
    const VelviaMatrix m = VelviaMixerRows(intensity, lessBlue);
    // The step has no name of its own because the status text for the layer was sent above. The
    // lambda turns the BOOL result into the bool that the road records.
    road.Step(nullptr, [&] {
        return layer->GetImage()->MixChannels(
                   nullptr, progress, m.rows[0][0], m.rows[0][1], m.rows[0][2], m.rows[1][0],
                   m.rows[1][1], m.rows[1][2], m.rows[2][0], m.rows[2][1], m.rows[2][2]) != FALSE;
    });
    if (withMask)
        road.Step(nullptr, [&] { return AddInverseSaturationMask(road, layer); });
    // Without merging, the layer stays in the stack for the user to adjust, so it gets a lasting
    // name and Finish is given no merged result.
    if (!road.Merged()) {
        road.Name(layer, "Saturation Layer");
        return road.Finish();
    }
    road.Status("Merge Saturation layer");
    return road.Finish(road.MergeDown(layer, road.Base()));
}

int CImageDoc::ApplyHolgaBW(HWND status, CProgressCtrl* progress)
{
    RecipeRoad road(*this, IDS_HOLGA_BW, status, progress);
    CWaitCursor wait;
    if (!road.Begin(false))
        return 0;
    // The steps edit the base layer's image in place. Each works on the output of the one before,
    // so changing their order changes the look: the colour is reduced before the tint goes on, and
    // gamma and contrast then act on the tinted image.
    CDibImage* image = road.Base()->GetImage();
    road.Step("Brighten and Desaturate", [&] { return image->AdjustHSL(100, 10.0, 120.0); });
    // A cold blue tint.
    road.Step("Colorize", [&] { return image->Colorize(20, 20, 20, 20, 34, 43, 109, 255); });
    road.Step("Gamma Draken", [&] { return image->ApplyGamma(0.5); });
    // Contrast is enhanced twice on purpose, the second pass working on the result of the first.
    // The && skips the second pass when the first fails, and the step then counts as failed.
    road.Step("Enhance Contrast",
              [&] { return image->EnhanceContrast(TRUE) && image->EnhanceContrast(TRUE); });
    return road.Finish();
}

// Tunes the base image in place, then multiplies two generated vignettes over it one after the
// other. Begin gets true here, as in the merging form of Velvia, because layers are merged into
// the base; the recipes that only edit the image pass false.
int CImageDoc::ApplyOldPolaroid(HWND status, CProgressCtrl* progress)
{
    RecipeRoad road(*this, IDS_OLD_POLAROID, status, progress);
    CWaitCursor wait;
    if (!road.Begin(true))
        return 0;
    road.Status("Color Tuning");
    CDibImage* image = road.Base()->GetImage();
    road.Step(nullptr, [&] { return image->ColorTune(progress, RGB(51, 0, 0), 100, TRUE); });
    road.Step("Brighten and Desaturate", [&] { return image->AdjustHSL(100, 80.0, 150.0); });
    road.Step("Gamma Brighten", [&] { return image->ApplyGamma(1.2); });
    road.Step("Enhance Contrast",
              [&] { return image->EnhanceContrast(TRUE) && image->EnhanceContrast(TRUE); });
    road.Status("Vignette");
    // A cool grey edge, then a warm orange centre, each multiplied over the photo.
    const COLORREF vignettes[][2] = {{kVignetteNoColour, RGB(205, 193, 197)},
                                     {RGB(255, 153, 102), kVignetteNoColour}};
    // Holds the photo as merged so far. Each round puts its vignette above this layer and replaces
    // the pointer with the merged layer, so the second vignette lands on the outcome of the first.
    CSprite* result = road.Base();
    for (const auto& [inner, outer] : vignettes) {
        // Tested before a vignette is generated, so neither an earlier failed step nor a failed
        // first round leads to more work on a result that may not be usable.
        if (road.Failed())
            break;
        CSprite* layer = road.AdoptLayer(
            make_vignette_image(this, progress, inner, outer, GetWidth(), GetHeight(), 1.5f),
            "Temp", 100, LAYER_MODE_MULTIPLY);
        // Generated over the canvas, from its origin.
        if (layer)
            layer->SetImageOffset(0, 0);
        // The layer did not get into the stack, so it is deleted here. The loop ends with the
        // result still pointing at the last good layer, which goes to Finish.
        if (layer && !road.Above(layer, result)) {
            delete layer;
            break;
        }
        result = road.MergeDown(layer, result, MERGE_BOUNDS_BOTTOM);
    }
    return road.Finish(result);
}

int CImageDoc::ApplyVintagePhoto(HWND status, CProgressCtrl* progress)
{
    RecipeRoad road(*this, IDS_VINTAGE_PHOTO, status, progress);
    CWaitCursor wait;
    if (!road.Begin(false))
        return 0;
    road.Status("Color Tuning");
    CDibImage* image = road.Base()->GetImage();
    // Both tints form one step: the second runs on the output of the first, and only if that
    // succeeded.
    road.Step(nullptr, [&] {
        return image->ColorTune(road.Progress(), RGB(34, 43, 109), 100, TRUE) &&
               image->ColorTune(road.Progress(), RGB(247, 218, 174), 100, FALSE);
    });
    road.Step("Enhance Contrast", [&] { return image->EnhanceContrast(TRUE); });
    road.Step("Saturate", [&] { return image->AdjustHSL(100, 200.0, 100.0); });
    road.Step("Auto Gamma", [&] { return image->AutoGamma(FALSE); });
    return road.Finish();
}

// A second entry point to the same recipe, with the same undo name and return value. A change to
// ApplyVintagePhoto therefore changes both commands.
int CImageDoc::ApplyVintage(HWND status, CProgressCtrl* progress)
{
    return ApplyVintagePhoto(status, progress);
}
