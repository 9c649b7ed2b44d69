/*
 * Describes the drop shadow and reflection dialogs as lists of EffectParam rows and leaves the
 * dialog work to CEffectDlg. Helpers build the recurring row shapes, and the caller's effect
 * routine is moved into the base. CDropShadowDlg also overrides two handlers, each doing one step
 * of its own before calling the base version.
 */
#include "dialogs/ShadowReflectionDlgs.h"

#include "res/framing_dialogs.h"

namespace {
using C = EffectControl;

// Takes the row by value and returns the changed copy, so it can wrap another helper's result. The
// up-down limits are separate from the row's own: "size" accepts 1 to 1000 while its up-down
// covers 1 to 500.
EffectParam WithSpin(EffectParam p, int spinId, int spinMin, int spinMax)
{
    p.spinId = spinId;
    p.spinMin = spinMin;
    p.spinMax = spinMax;
    return p;
}

// Both axes start at 8, and here the up-down spans the same range as the number.
EffectParam Offset(const char* key, int id, int spinId, const char* label)
{
    return WithSpin({key, 8, -4096, 4096, C::Number, id, 0, label, nullptr, {}}, spinId, -4096,
                    4096);
}

EffectParam Slider(const char* key, int defaultValue, int min, int max, int id, int sliderId,
                   const char* label, const char* unit = nullptr)
{
    return {key, defaultValue, min, max, C::Slider, id, sliderId, label, unit, {}};
}

std::vector<EffectParam> DropShadowParams()
{
    // Built ahead of the list because unsignedNumber has to be set on a named row.
    EffectParam opacity = WithSpin(Slider("opacity", 80, 0, 100, IDC_PHOTO_SHADOW_OPACITY,
                                          IDC_PHOTO_SHADOW_OPACITY_SLIDER, "&Opacity:"),
                                   IDC_PHOTO_SHADOW_OPACITY_SPIN, 0, 100);
    opacity.unsignedNumber = true;
    return {{nullptr, 0, 0, 0, C::Heading, 0, 0, "Drop Shadow", nullptr, {}},
            Offset("x", IDC_PHOTO_SHADOW_X, IDC_PHOTO_SHADOW_X_SPIN, "Offset &X:"),
            Offset("y", IDC_PHOTO_SHADOW_Y, IDC_PHOTO_SHADOW_Y_SPIN, "Offset &Y:"),
            WithSpin({"size", 16, 1, 1000, C::Number, IDC_PHOTO_SHADOW_SIZE, 0, "&Size:", nullptr,
                      {}},
                     IDC_PHOTO_SHADOW_SIZE_SPIN, 1, 500),
            {"color", 0, 0, 0xFFFFFF, C::Color, IDC_PHOTO_SHADOW_COLOR, 0, "Color:", nullptr, {}},
            opacity,
            {"allow", 1, 0, 1, C::LatentCheck, IDC_PHOTO_SHADOW_ALLOW, 0, "Allow size change",
             nullptr, {}},
            {nullptr, 0, 0, 0, C::Heading, 0, 0, "Round Corners", nullptr, {}},
            WithSpin(Slider("radius", 16, 0, 200, IDC_PHOTO_SHADOW_RADIUS,
                            IDC_PHOTO_SHADOW_RADIUS_SLIDER, "&Radius:"),
                     IDC_PHOTO_SHADOW_RADIUS_SPIN, 0, 200),
            {"background color", 0xFFFFFF, 0, 0xFFFFFF, C::Color, IDC_PHOTO_SHADOW_BACKGROUND, 0,
             "Background color:", nullptr, {}}};
}
} // namespace

CDropShadowDlg::CDropShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection, DropShadowParams(), std::move(routine))
{
}

// The exchange must come first, so that the base handler works with what has been typed rather
// than with older values.
void CDropShadowDlg::OnColorButton(int swatchId)
{
    UpdateData(TRUE);
    CEffectDlg::OnColorButton(swatchId);
}

void CDropShadowDlg::OnReset()
{
    // Set before the base handler, which therefore already finds it at 1. This repeats the default
    // in DropShadowParams; keep the two equal.
    SetValue("allow", 1);
    CEffectDlg::OnReset();
}

// Keys and labels differ in places: "fade" is the row labelled Opacity, so code that asks for a
// value must use the key. Both dialogs have a "background color" key but pass different section
// names. The angle row gives no unit and gets the null default.
CReflectionDlg::CReflectionDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"background", 0, 0, 1, C::Check, IDC_REFLECTION_BACKGROUND, 0, "Background",
                   nullptr, {}},
                  {"background color", 0xFFFFFF, 0, 0xFFFFFF, C::Color, IDC_REFLECTION_COLOR, 0,
                   "Color:", nullptr, {}},
                  Slider("fade", 50, 0, 100, IDC_REFLECTION_FADE, IDC_REFLECTION_FADE_SLIDER,
                         "&Opacity:", "%"),
                  Slider("camera height", 50, 0, 100, IDC_REFLECTION_CAMERA,
                         IDC_REFLECTION_CAMERA_SLIDER, "&Camera height:", "%"),
                  Slider("dist", 70, 0, 100, IDC_REFLECTION_DISTANCE,
                         IDC_REFLECTION_DISTANCE_SLIDER, "Distance:", "%"),
                  Slider("angle", 45, -90, 90, IDC_REFLECTION_ANGLE, IDC_REFLECTION_ANGLE_SLIDER,
                         "&Angle:")},
                 std::move(routine))
{
}
