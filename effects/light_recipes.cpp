// The layered recipes that tint or light a photo: vintage colour variation, random lomo,
// vignette and bleach bypass. Colour and gradient layers go over the active layer in fixed
// blend modes and are merged back, or left named in the stack (recipe_road.h).

#include <memory>
#include <new>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/ImageDoc.h"
#include "document/MergeLayers.h"
#include "document/Sprite.h"
#include "effects/light_recipes.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "image/ops/unsharp_mask.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/photo_recipe_strings.h"
#include "tools/blend_fill.h"

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

// A section without a "merge" key counts as merging, since the default is 1; only a stored 0 keeps
// the layers in the stack.
bool merge_setting(const char* section)
{
    return GetProfileInt(section, "merge", 1) != 0;
}

// One foreground-to-transparent gradient through the document's selection, without undo.
void paint_gradient(RecipeRoad& road, CSprite* layer, int shape, int reverse, int maxDepth,
                    double sx, double sy, double ex, double ey)
{
    // No colour is passed, so callers set g_foregroundColor first. The gradient runs from (sx, sy)
    // to (ex, ey).
    blend_gradient_fill(layer->GetImage(), &road.Doc(), BLEND_FG_TRANSPARENT, 0, shape, 100, 0,
                        BLEND_REPEAT_NONE, reverse, 0, maxDepth, 0, sx, sy, ex, ey, 0,
                        road.Progress());
}

} // namespace

// Lays two solid colour layers over the photo, a multiply and then a screen layer, with colours
// and opacities from the profile. Each pass merges its layer at once or leaves it in the stack; a
// failure ends the loop and Finish still gives the result.
int CImageDoc::ApplyVintageColorVariation(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "vintage 2";
    RecipeRoad road(*this, IDS_VINTAGE_COLOR_VARIATION, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    struct Tint {
        const char* name;
        const char* opacityKey;
        const char* colourKey;
        COLORREF colour;
        int mode;
    };
    // The order matters, as the screen layer goes over the multiplied result. A COLORREF holds
    // blue, green and red from the high byte down, so 0xC8F7FC is red 252, green 247, blue 200.
    const Tint tints[] = {
        {"Middle Layer", "middle layer", "middle color", 0xC8F7FC, LAYER_MODE_MULTIPLY},
        {"Top Layer", "top layer", "top color", 0x7E1C5F, LAYER_MODE_SCREEN},
    };
    CWaitCursor wait;
    for (const Tint& tint : tints) {
        road.Status(tint.name);
        const auto colour = static_cast<COLORREF>(GetProfileInt(kSection, tint.colourKey, tint.colour));
        CSprite* layer = road.NewLayer(tint.name, GetProfileInt(kSection, tint.opacityKey, 100),
                                       tint.mode, colour, 255);
        if (road.Merged()) {
            // The merged sprite becomes the new base, so the next tint blends over this one's
            // result. A layer that Above refuses is still this function's to delete.
            if (road.Above(layer, road.Base()))
                road.SetBase(road.MergeDown(layer, road.Base()));
            else
                delete layer;
        } else if (!road.Above(layer, GetActiveLayer())) {
            delete layer;
        }
        if (road.Failed())
            break;
    }
    return road.Finish();
}

// Adjusts contrast and saturation on the base, then lays a white radial gradient around a random
// centre and black gradients from two opposite corners over it, each on its own overlay layer.
int CImageDoc::ApplyLomo(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "lomo";
    CDibImage* image = GetActiveLayerImage();
    if (!image)
        return 0;
    const double halfWidth = image->GetWidth() / 2.0;
    const auto [cx, cy] = RandomLomoCentre(image->GetWidth(), image->GetHeight());

    RecipeRoad road(*this, IDS_RANDOM_LOMO, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    const int contrast = GetProfileInt(kSection, "contrast", 40);
    const int saturation = GetProfileInt(kSection, "saturation", 40);
    CWaitCursor wait;
    const ScopedPaintColours colours;
    CSprite* base = road.Base();
    road.Step(nullptr, [&] { return recipe_brightness_contrast(*this, base->GetImage(), 0, contrast); });
    road.Step(nullptr, [&] { return recipe_saturation(*this, base->GetImage(), saturation); });

    // The light and shadow layers start transparent, so outside a selection they add nothing.
    CSprite* bright = road.NewLayer("Bright Layer", GetProfileInt(kSection, "bright", 80),
                                    LAYER_MODE_OVERLAY, kBlack, 0);
    // Once Begin has succeeded, each way out goes through Finish, including this one.
    if (!road.Above(bright, base)) {
        delete bright;
        return road.Finish();
    }
    g_foregroundColor = kWhite;
    paint_gradient(road, bright, BLEND_SHAPE_RADIAL, 0, 1, cx, cy, cx + halfWidth, 0);

    CSprite* shadow = road.NewLayer("Shadow Layer", GetProfileInt(kSection, "shadow", 100),
                                    LAYER_MODE_OVERLAY, kBlack, 0);
    if (!road.Above(shadow, bright)) {
        delete shadow;
        return road.Finish();
    }
    g_foregroundColor = kBlack;
    const double width = image->GetWidth();
    const double height = image->GetHeight();
    // One draw picks the diagonal: top left and bottom right, or top right and bottom left. Each
    // gradient starts black in its corner and fades out at the light centre.
    if (RandomInRange(0, 2) == 0) {
        paint_gradient(road, shadow, BLEND_SHAPE_LINEAR, 0, 0, 0, 0, cx, cy);
        paint_gradient(road, shadow, BLEND_SHAPE_LINEAR, 0, 1, width, height, cx, cy);
    } else {
        paint_gradient(road, shadow, BLEND_SHAPE_LINEAR, 0, 1, width, 0, cx, cy);
        paint_gradient(road, shadow, BLEND_SHAPE_LINEAR, 0, 1, 0, height, cx, cy);
    }
    // Stays null when the layers are kept. Otherwise the shadow must go into the sprite that the
    // first merge returns, not into the old base.
    CSprite* merged = nullptr;
    if (road.Merged()) {
        merged = road.MergeDown(bright, base);
        merged = road.MergeDown(shadow, merged);
    }
    return road.Finish(merged);
}

LomoCentre RandomLomoCentre(int width, int height)
{
    const double halfWidth = width / 2.0;
    const double halfHeight = height / 2.0;
    // A draw of 0 gives 0.85 and one of 170 gives -0.85, so at width 400 the centre's x lies
    // between 370 and 30. Drawing y first would give another centre for the same random sequence.
    const double rx = (85 - RandomInRange(0, 170)) / 100.0;
    const double ry = (85 - RandomInRange(0, 170)) / 100.0;
    return LomoCentre{halfWidth + halfWidth * rx, halfHeight + halfHeight * ry};
}

POINT VignetteEndPoint(int width, int height, int factor)
{
    // At 400 by 300 with factor 20 the end starts at (200, 300); y moves by (300 - 150) * 0.2 =
    // 30, which gives (200, 330). A square image takes the right edge, and a negative factor pulls
    // the end inward.
    int ex = width > height ? width / 2 : width;
    int ey = width > height ? height : height / 2;
    const double f = factor / 100.0;
    ex = static_cast<int>(ex + (ex - width / 2.0) * f);
    ey = static_cast<int>(ey + (ey - height / 2.0) * f);
    return POINT{ex, ey};
}

int CImageDoc::ApplyVignette(HWND status, CProgressCtrl* progress)
{
    constexpr char kSection[] = "vignette";
    RecipeRoad road(*this, IDS_VIGNETTE, status, progress);
    if (!road.Begin(merge_setting(kSection)))
        return 0;
    const auto colour = static_cast<COLORREF>(GetProfileInt(kSection, "background", 0));
    const int opacity = GetProfileInt(kSection, "opacity", 80);
    const int factor = GetProfileInt(kSection, "factor", 0);
    const int offsetX = GetProfileInt(kSection, "offset x", 0);
    const int offsetY = GetProfileInt(kSection, "offset y", 0);
    const CDibImage* image = road.Active()->GetImage();
    const int width = image->GetWidth();
    const int height = image->GetHeight();
    const POINT end = VignetteEndPoint(width, height, factor);
    CWaitCursor wait;
    const ScopedPaintColours colours;
    CSprite* base = road.Base();
    // Transparent to start with, so outside a selection the vignette adds nothing.
    CSprite* gradient = road.NewLayer("Gradient Layer", opacity, LAYER_MODE_MULTIPLY, kBlack, 0);
    if (!road.Above(gradient, base)) {
        delete gradient;
        return road.Finish();
    }
    g_foregroundColor = g_backgroundColor = colour;
    road.Status("Create Gradient");
    // Reversed, so the centre stays clear and the colour grows toward the end point.
    paint_gradient(road, gradient, BLEND_SHAPE_RADIAL, 1, 1, offsetX + width / 2.0,
                   offsetY + height / 2.0, end.x, end.y);
    // Blurs only the gradient's image, before any merge, so the photo keeps its sharpness.
    road.Step("Gaussian Blur",
              [&] { return gradient->GetImage()->GaussianBlur(nullptr, progress, 6, 6, 1); });
    return road.Finish(road.Merged() ? road.MergeDown(gradient, base, MERGE_BOUNDS_BOTTOM) : nullptr);
}

// Overlays a desaturated, blurred and then sharpened copy of the active layer on the base. It
// merges regardless of the profile.
int CImageDoc::ApplyBleachBypass(HWND status, CProgressCtrl* progress)
{
    RecipeRoad road(*this, IDS_BLEACH_BYPASS, status, progress);
    if (!road.Begin(true))
        return 0;
    CWaitCursor wait;
    CSprite* base = road.Base();
    road.Status("Create Bleach Bypass layer");
    auto* copy = new (std::nothrow) CDibImage(*road.Active()->GetImage(), TRUE);
    // Only this step tests for a failed allocation; the next two dereference copy and depend on
    // Step not running them after a failure.
    road.Step(nullptr, [&] { return copy && copy->DesaturateLightness(nullptr, 0); });
    road.Step("Gaussian Blur", [&] { return copy->GaussianBlur(nullptr, progress, 1, 1, 1); });
    road.Step("Sharpen", [&] { return UnsharpMask(nullptr, copy, 5.0, 1.0, 0, 0, progress); });
    // No layer holds the copy yet, so it is deleted directly. After AdoptLayer, deleting the layer
    // is the cleanup.
    if (road.Failed()) {
        delete copy;
        return road.Finish();
    }
    CSprite* layer = road.AdoptLayer(copy, "Bleach Bypass", 100, LAYER_MODE_OVERLAY);
    if (!road.Above(layer, base)) {
        delete layer;
        return road.Finish();
    }
    return road.Finish(road.MergeDown(layer, base));
}
