/*
 * Defines four layer-style dialogs as tables of parameter rows passed to CEffectDlg along with the
 * caller's routine. Small builders fill in the rows, and the two glow dialogs share one table that
 * takes their differing rows as arguments. The tables set the defaults, ranges and order; the
 * drawing is left to the routine, which is moved into the base.
 */
#include "dialogs/SoftStyleDlgs.h"

#include "pixel/layer_modes.h"
#include "res/effect_dialogs.h"

namespace {
using C = EffectControl;
// Red is the low byte: red 0xFF, green 0xFF, blue 0xBE.
constexpr int kGlowColour = 0xBEFFFF; // pale yellow

// The values fill EffectParam by position. previewOnEdit is off unless a row asks for it, as the
// drop shadow's noise does.
EffectParam Slider(const char* key, int defaultValue, int min, int max, int id, int sliderId,
                   const char* label, const char* unit, bool previewOnEdit = false)
{
    return {key, defaultValue, min, max, C::Slider, id, sliderId, label, unit, {}, previewOnEdit};
}

EffectParam Colour(int defaultValue, int id)
{
    return {"color", defaultValue, 0, 0xFFFFFF, C::Color, id, 0, "Color:", nullptr, {}};
}

// The default is a LAYER_MODE_ value and has to lie within 0 to 25.
EffectParam Blend(int defaultValue, int id)
{
    return {"blend", defaultValue, 0, 25, C::BlendMode, id, 0, "Blend mode:", nullptr, {}};
}

// The range -179 to 180 names each whole degree once, since -180 would be the same direction as
// 180. The knob's id takes the place of a slider's.
EffectParam Angle(int defaultValue, int id, int knobId)
{
    return {"angle", defaultValue, -179, 180, C::Knob, id, knobId, "&Angle:", nullptr, {}};
}

// The rows the two glows share, in their order, with the glow's own middle row.
std::vector<EffectParam> GlowParams(EffectParam spreadOrChoke, std::vector<EffectParam> extra)
{
    std::vector<EffectParam> params{
        Colour(kGlowColour, IDC_GLOW_COLOR),
        Slider("size", 5, 1, 200, IDC_GLOW_SIZE, IDC_GLOW_SIZE_SLIDER, "&Size:", "px"),
        std::move(spreadOrChoke)};
    // The extra rows go between spread or choke and the blend mode: none for the outer glow, which
    // has six rows, and one for the inner glow, which has seven.
    params.insert(params.end(), extra.begin(), extra.end());
    params.push_back(Blend(LAYER_MODE_SCREEN, IDC_GLOW_BLEND));
    params.push_back(
        Slider("opacity", 75, 0, 100, IDC_GLOW_OPACITY, IDC_GLOW_OPACITY_SLIDER, "&Opacity:", "%"));
    params.push_back(
        Slider("noise", 0, 0, 100, IDC_GLOW_NOISE, IDC_GLOW_NOISE_SLIDER, "&Noise:", "%"));
    return params;
}
} // namespace

// The position is 0 for "Edge", the default, and 1 for "Inside". One id is given for the pair of
// radio buttons.
CInnerGlowDlg::CInnerGlowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 GlowParams(Slider("choke", 0, 0, 100, IDC_GLOW_SPREAD, IDC_GLOW_SPREAD_SLIDER,
                                   "&Choke:", "%"),
                            {{"position", 0, 0, 1, C::Radio, IDC_GLOW_EDGE, 0, "Glow at:", nullptr,
                              {"Edge", "Inside"}}}),
                 std::move(routine),
                 EffectDlgBehaviour{.startsStale = true, .processingText = "Start processing"})
{
}

COuterGlowDlg::COuterGlowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 GlowParams(Slider("spread", 0, 0, 100, IDC_GLOW_SPREAD, IDC_GLOW_SPREAD_SLIDER,
                                   "&Spread:", "%"),
                            {}),
                 std::move(routine))
{
}

// The row labelled "Distance:" has the key "offset", so look for it under that name. The last
// argument of the noise row turns on previewOnEdit, which the other sliders leave off.
COuterShadowDlg::COuterShadowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {Colour(0, IDC_DROP_SHADOW_COLOR),
                  Slider("size", 5, 1, 200, IDC_DROP_SHADOW_SIZE, IDC_DROP_SHADOW_SIZE_SLIDER,
                         "&Size:", "px"),
                  Slider("spread", 0, 0, 100, IDC_DROP_SHADOW_SPREAD, IDC_DROP_SHADOW_SPREAD_SLIDER,
                         "&Spread:", "%"),
                  Slider("offset", 2, 0, 200, IDC_DROP_SHADOW_DISTANCE,
                         IDC_DROP_SHADOW_DISTANCE_SLIDER, "Distance:", "px"),
                  Angle(120, IDC_DROP_SHADOW_ANGLE, IDC_DROP_SHADOW_KNOB),
                  Blend(LAYER_MODE_MULTIPLY, IDC_DROP_SHADOW_BLEND),
                  Slider("opacity", 75, 0, 100, IDC_DROP_SHADOW_OPACITY,
                         IDC_DROP_SHADOW_OPACITY_SLIDER, "&Opacity:", "%"),
                  Slider("noise", 0, 0, 100, IDC_DROP_SHADOW_NOISE, IDC_DROP_SHADOW_NOISE_SLIDER,
                         "&Noise:", "%", true)},
                 std::move(routine))
{
}

// The inverse box starts checked under the key "reverse", and there is no spread or noise row
// here. The distance again goes by the key "offset".
CSatinDlg::CSatinDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {Colour(0, IDC_SATIN_COLOR),
                  {"reverse", 1, 0, 1, C::Check, IDC_SATIN_INVERSE, 0, "Inverse", nullptr, {}},
                  Slider("size", 5, 1, 200, IDC_SATIN_SIZE, IDC_SATIN_SIZE_SLIDER, "&Size:", "px"),
                  Slider("offset", 2, 0, 200, IDC_SATIN_DISTANCE, IDC_SATIN_DISTANCE_SLIDER,
                         "Distance:", "px"),
                  Angle(20, IDC_SATIN_ANGLE, IDC_SATIN_KNOB),
                  Blend(LAYER_MODE_MULTIPLY, IDC_SATIN_BLEND),
                  Slider("opacity", 75, 0, 100, IDC_SATIN_OPACITY, IDC_SATIN_OPACITY_SLIDER,
                         "&Opacity:", "%")},
                 std::move(routine))
{
}
