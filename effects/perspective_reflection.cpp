// The perspective reflection: the active layer turned away from the viewer, with a fading
// mirror image below it and, when asked, a solid background; the canvas then encloses it.

#include "effects/perspective_reflection.h"

#include <cmath>
#include <new>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/Channel.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/transform/transform_apply.h"
#include "effects/recipe_road.h"
#include "image/DibImage.h"
#include "pixel/layer_modes.h"
#include "platform/status.h"
#include "res/photo_recipe_strings.h"
#include "tools/blend_fill.h"

namespace {
constexpr char kSection[] = "reflection";
constexpr double kRadiansPerDegree = 0.0174532925;
constexpr int kWarpLevel = 3;

struct ReflectionSettings {
    bool background;
    COLORREF backgroundColour;
    int fade;
    int angle;
    int dist;
    int cameraHeight;
};

ReflectionSettings ReadReflectionSettings()
{
    return {GetProfileInt(kSection, "background", 1) != 0,
            static_cast<COLORREF>(GetProfileInt(kSection, "background color", 0xFFFFFF)),
            GetProfileInt(kSection, "fade", 50),
            GetProfileInt(kSection, "angle", 45),
            GetProfileInt(kSection, "dist", 70),
            GetProfileInt(kSection, "camera height", 50)};
}

// A copy of the active layer, directly above it, whose alpha fades from `fade` percent at its
// bottom edge to nothing a third of the way up; null when it cannot be made.
CSprite* AddFadingCopy(RecipeRoad& road, int fade, int height)
{
    CSprite* copy = road.Copy(road.Active());
    if (copy && !road.Above(copy, road.Active())) {
        delete copy;
        return nullptr;
    }
    if (!copy)
        return nullptr;
    CChannel* mask = copy->CreateMaskChannel(MASK_FILL_TRANSPARENCY, FALSE);
    if (!road.Check(mask && mask->GetImage())) {
        delete mask;
        return nullptr;
    }
    const ScopedPaintColours colours;
    const int grey = fade * 255 / 100;
    g_foregroundColor = RGB(grey, grey, grey);
    g_backgroundColor = RGB(0, 0, 0);
    blend_gradient_fill(mask->GetImage(), nullptr, BLEND_FG_BG_RGB, 0, BLEND_SHAPE_LINEAR, 100, 0,
                        BLEND_REPEAT_NONE, 0, 0, 0, 0, 0, height, 0, height / 3, 0, nullptr);
    copy->AttachMask(mask);
    copy->ReleaseMask(MASK_REMOVE_APPLY, FALSE);
    return copy;
}

// The result laid on a layer of its size filled with `colour`; the merged layer.
CSprite* OnBackground(RecipeRoad& road, CSprite* result, COLORREF colour)
{
    const CDibImage* image = result->GetImage();
    auto* filled = new (std::nothrow) CDibImage;
    if (!filled || !filled->CreateDIB(image->GetWidth(), image->GetHeight(), 24) ||
        !filled->FillRGB(GetRValue(colour), GetGValue(colour), GetBValue(colour))) {
        delete filled;
        road.Check(false);
        return nullptr;
    }
    CSprite* background = road.AdoptLayer(filled, "temp", 100, LAYER_MODE_NORMAL);
    if (!background)
        return nullptr;
    int x = 0, y = 0;
    result->GetPosition(&x, &y);
    background->SetImageOffset(x, y);
    if (!road.Above(background, road.Active())) {
        delete background;
        return nullptr;
    }
    return road.MergeDown(result, background);
}
} // namespace

ReflectionGeometry PerspectiveReflectionGeometry(int width, int height, int angle, int dist,
                                                 int cameraHeight)
{
    const double radians = angle * kRadiansPerDegree;
    const int px = static_cast<int>(std::cos(radians) * width);
    const int py = static_cast<int>((1 - std::sin(radians) * (1 - dist / 100.0)) * height);
    return {px, py, (height - py) * (1 - cameraHeight / 100.0)};
}

int CImageDoc::ApplyPerspectiveReflection(HWND status, CProgressCtrl* progress)
{
    if (!GetActiveLayerImage())
        return 0;
    RecipeRoad road(*this, IDS_PERSPECTIVE_REFLECTION, status, progress);
    road.ReportFailureAs("Failed", "Failed to do perspective reflection");
    CWaitCursor wait;
    road.Status("Perspective Reflection");
    const ReflectionSettings s = ReadReflectionSettings();
    // The upright picture is the working copy above the active layer.
    if (!road.Begin(true))
        return 0;
    const CDibImage* image = road.Active()->GetImage();
    const int w = image->GetWidth();
    const int h = image->GetHeight();
    // Plain names rather than a structured binding: the lambdas below capture them, which not
    // every compiler of the fuzz build accepts.
    const ReflectionGeometry geometry =
        PerspectiveReflectionGeometry(w, h, s.angle, s.dist, s.cameraHeight);
    const int px = geometry.px;
    const int py = geometry.py;
    const double b = geometry.b;

    CSprite* reflection = nullptr;
    if (s.fade > 0) {
        road.Status("Create Reflection");
        reflection = AddFadingCopy(road, s.fade, h);
    }
    road.Status("Create Perspective");
    CSprite* upright = road.Base();
    // What the warp uncovers is transparent, whichever resampling is chosen.
    upright->AddAlpha(255, FALSE);
    road.Step(nullptr, [&] {
        return image_transform_perspective(this, upright->GetImage(), 0, 0, px, b, 0, h, px, b + py,
                                           0, kWarpLevel, 0, 0) != FALSE;
    });
    CSprite* result = upright;
    if (reflection && !road.Failed()) {
        road.Step(nullptr, [&] {
            return image_transform_perspective(this, reflection->GetImage(), 0, 2 * h, px,
                                               b + 2 * py, 0, h, px, b + py, 0, kWarpLevel, 0,
                                               0) != FALSE;
        });
        result = road.MergeDown(upright, reflection);
    }
    if (s.background && !road.Failed())
        result = OnBackground(road, result, s.backgroundColour);
    road.Check(result && result->GetImage() && result->GetImage()->GetHandle());
    return road.Finish(result, true);
}
