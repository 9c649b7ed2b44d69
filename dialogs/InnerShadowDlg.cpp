/*
 * Describes the inner shadow's settings as a table of rows and hands it, with the section name and
 * the effect routine, to CEffectDlg; the constructor adds no behaviour of its own.
 */
#include "dialogs/InnerShadowDlg.h"

#include "pixel/layer_modes.h"
#include "res/effect_dialogs.h"

namespace {

// In the order of the dialog's rows.
std::vector<EffectParam> InnerShadowParams()
{
    using C = EffectControl;
    // The angle runs from -179 to 180, which covers 360 whole degrees without naming one direction
    // twice.
    return {
        {"color", 0, 0, 0xFFFFFF, C::Color, IDC_INNER_SHADOW_COLOR, 0, "Color:", nullptr, {}},
        {"size", 5, 1, 200, C::Slider, IDC_INNER_SHADOW_SIZE, IDC_INNER_SHADOW_SIZE_SLIDER,
         "&Size:", "px", {}},
        {"choke", 0, 0, 100, C::Slider, IDC_INNER_SHADOW_CHOKE, IDC_INNER_SHADOW_CHOKE_SLIDER,
         "&Choke:", "%", {}},
        {"position", 0, 0, 1, C::Radio, IDC_INNER_SHADOW_EDGE, 0, "Source:", nullptr,
         {"Edge", "Center"}},
        {"offset", 2, 0, 200, C::Slider, IDC_INNER_SHADOW_DISTANCE,
         IDC_INNER_SHADOW_DISTANCE_SLIDER, "Distance:", "px", {}},
        {"angle", 120, -179, 180, C::Knob, IDC_INNER_SHADOW_ANGLE, IDC_INNER_SHADOW_KNOB,
         "&Angle:", nullptr, {}},
        {"blend", LAYER_MODE_MULTIPLY, 0, 25, C::BlendMode, IDC_INNER_SHADOW_BLEND, 0,
         "Blend mode:", nullptr, {}},
        {"opacity", 75, 0, 100, C::Slider, IDC_INNER_SHADOW_OPACITY,
         IDC_INNER_SHADOW_OPACITY_SLIDER, "&Opacity:", "%", {}},
        {"noise", 0, 0, 100, C::Slider, IDC_INNER_SHADOW_NOISE, IDC_INNER_SHADOW_NOISE_SLIDER,
         "&Noise:", "%", {}},
    };
}

} // namespace

// The rows are built before the base object exists, so the function that makes them must not
// depend on this dialog's members.
CInnerShadowDlg::CInnerShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection, InnerShadowParams(), std::move(routine))
{
}
