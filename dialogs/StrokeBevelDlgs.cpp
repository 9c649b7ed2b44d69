/*
 * Defines the stroke, bevel and 3D border dialogs as parameter tables for CEffectDlg, which gets
 * the caller's routine with them. A row's numbers are its default, minimum and maximum, in that
 * order. For rows with a list of names the value is the position in that list, so names and
 * maximum have to be changed together.
 */
#include "dialogs/StrokeBevelDlgs.h"

#include "pixel/layer_modes.h"
#include "res/effect_dialogs.h"
#include "res/picker_controls.h"
#include "tools/patterns.h"

namespace {
using C = EffectControl;

EffectParam Slider(const char* key, int defaultValue, int min, int max, int id, int sliderId,
                   const char* label, const char* unit)
{
    return {key, defaultValue, min, max, C::Slider, id, sliderId, label, unit, {}};
}

// The size takes only unsigned numbers.
EffectParam UnsignedSize()
{
    EffectParam p = Slider("size", 5, 1, 200, IDC_3D_SIZE, IDC_3D_SIZE_SLIDER, "&Size:", "px");
    // Set after the row is built, since Slider has no argument for it.
    p.unsignedNumber = true;
    return p;
}
} // namespace

// The default colour 255 is 0x0000FF, which is pure red because red is the low byte. The position
// counts Inside, Center, Outside from 0, so its range ends at 2.
CStrokeDlg::CStrokeDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"color", 255, 0, 0xFFFFFF, C::Color, IDC_STROKE_COLOR, 0, "Color:", nullptr, {}},
                  Slider("size", 2, 1, 200, IDC_STROKE_SIZE, IDC_STROKE_SIZE_SLIDER, "&Size:", "px"),
                  {"position", 0, 0, 2, C::Choice, IDC_STROKE_POSITION, 0, "Position", nullptr,
                   {"Inside", "Center", "Outside"}},
                  {"blend", LAYER_MODE_NORMAL, 0, 25, C::BlendMode, IDC_STROKE_BLEND, 0,
                   "Blend mode:", nullptr, {}},
                  Slider("opacity", 100, 0, 100, IDC_STROKE_OPACITY, IDC_STROKE_OPACITY_SLIDER,
                         "&Opacity:", "%")},
                 std::move(routine))
{
}

// The plain keys "color", "blend" and "opacity" belong to the highlight, and the shadow has its
// own with "shadow" in front, so the two sets stay apart in one section. The key of the altitude
// is "offset", from 0 to 90. By default the highlight is white with the Screen mode and the shadow
// black with Multiply.
CBevelEmbossDlg::CBevelEmbossDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(
          parent, doc, kSection,
          {{"style", 0, 0, 3, C::Choice, IDC_BEVEL_STYLE, 0, "Style:", nullptr,
            {"Outer Bevel", "Inner Bevel", "Emboss", "Pillow Emboss"}},
           Slider("depth", 3, 1, 65, IDC_BEVEL_DEPTH, IDC_BEVEL_DEPTH_SLIDER, "&Depth:", "px"),
           Slider("size", 5, 1, 200, IDC_BEVEL_SIZE, IDC_BEVEL_SIZE_SLIDER, "&Size:", "px"),
           Slider("soften", 5, 0, 16, IDC_BEVEL_SOFTEN, IDC_BEVEL_SOFTEN_SLIDER, "&Soften:", "px"),
           {"direction", 0, 0, 1, C::Radio, IDC_BEVEL_UP, 0, "Direction:", nullptr, {"Up", "Down"}},
           Slider("offset", 2, 0, 90, IDC_BEVEL_ALTITUDE, IDC_BEVEL_ALTITUDE_SLIDER, "Altitude:",
                  nullptr),
           {"angle", 120, -179, 180, C::Knob, IDC_BEVEL_ANGLE, IDC_BEVEL_KNOB, "&Angle:", nullptr,
            {}},
           {"blend", LAYER_MODE_SCREEN, 0, 25, C::BlendMode, IDC_BEVEL_HIGHLIGHT_BLEND, 0,
            "Highlight mode:", nullptr, {}},
           Slider("opacity", 75, 0, 100, IDC_BEVEL_HIGHLIGHT_OPACITY,
                  IDC_BEVEL_HIGHLIGHT_OPACITY_SLIDER, "&Opacity:", "%"),
           {"color", 0xFFFFFF, 0, 0xFFFFFF, C::Color, IDC_BEVEL_HIGHLIGHT_COLOR, 0, "Color:",
            nullptr, {}},
           {"shadow blend", LAYER_MODE_MULTIPLY, 0, 25, C::BlendMode, IDC_BEVEL_SHADOW_BLEND, 0,
            "Shadow mode:", nullptr, {}},
           Slider("shadow opacity", 75, 0, 100, IDC_BEVEL_SHADOW_OPACITY,
                  IDC_BEVEL_SHADOW_OPACITY_SLIDER, "&Opacity:", "%"),
           {"shadow color", 0, 0, 0xFFFFFF, C::Color, IDC_BEVEL_SHADOW_COLOR, 0, "Color:", nullptr,
            {}}},
          std::move(routine), EffectDlgBehaviour{.defaultX = -1})
{
}

// The pattern row has no key; its default is current_pattern_index as it stands when the dialog is
// built, so a new dialog starts from the pattern in use and not from a value of this section.
C3DDlg::C3DDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {UnsignedSize(),
                  {nullptr, current_pattern_index, 0, 0, C::PatternPicker, IDC_PATTERN_PICKER, 0,
                   "Pattern:", nullptr, {}},
                  {"blend", LAYER_MODE_NORMAL, 0, 25, C::BlendMode, IDC_3D_BLEND, 0, "Blend mode:",
                   nullptr, {}},
                  Slider("opacity", 100, 0, 100, IDC_3D_OPACITY, IDC_3D_OPACITY_SLIDER,
                         "&Opacity:", "%")},
                 std::move(routine),
                 EffectDlgBehaviour{.defaultX = -1, .centreOverMainWindow = true})
{
}
