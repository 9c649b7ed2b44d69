/*
 * Three parameter tables handed to the CEffectDlg constructor, with small builders for the rows
 * they share, so that opacity and blend mode keep one key, range and label. The gradient and
 * pattern rows take their defaults from the global current indices when the dialog is constructed.
 * The gradient dialog alone adds run-time behaviour: it holds copies of the two global paint
 * colours, and a colour message makes it compare them, redraw picker cells and ask for a new
 * preview.
 */
#include "dialogs/OverlayStyleDlgs.h"

#include "base/state/frame_globals.h"
#include "pixel/layer_modes.h"
#include "platform/string_table.h"
#include "res/effect_dialogs.h"
#include "res/effect_strings.h"
#include "res/picker_controls.h"
#include "tools/gradients.h"
#include "tools/patterns.h"

namespace {
using C = EffectControl;

// The gradient picker's cells drawn from the foreground colour, and from the background.
constexpr int kForegroundPreviews = 3;
constexpr int kBackgroundPreviews = 2;

EffectParam Opacity(int defaultValue, int id, int sliderId, bool previewOnEdit = false)
{
    // EffectParam is filled by position: key, default, minimum, maximum, kind, control id, second
    // control id, label, unit, choices, then optional flags. A value put one place off may still
    // compile.
    return {"opacity", defaultValue, 0, 100, C::Slider, id, sliderId, "&Opacity:", "%", {},
            previewOnEdit};
}

EffectParam Blend(int id)
{
    return {"blend", LAYER_MODE_NORMAL, 0, 25, C::BlendMode, id, 0, "Blend mode:", nullptr, {}};
}

// "Linear" to "Starburst" from the string table.
std::vector<const char*> ShapeNames()
{
    // Loaded once, at the first call, and kept for the rest of the run, because the pointers
    // returned below point into these strings; a plain local list would leave them dangling.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        // Needs six consecutive string ids; the indices 0 to 5 are also the range of the "gradient
        // type" row.
        for (UINT i = 0; i < 6; ++i)
            list.push_back(LoadResString(IDS_GRADIENT_SHAPE_LINEAR + i));
        return list;
    }();
    std::vector<const char*> pointers;
    for (const std::string& name : names)
        pointers.push_back(name.c_str());
    return pointers;
}
} // namespace

CColorOverlayDlg::CColorOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"color", 0xFFFFFF, 0, 0xFFFFFF, C::Color, IDC_COLOR_OVERLAY_COLOR, 0, "Color:",
                   nullptr, {}},
                  Blend(IDC_COLOR_OVERLAY_BLEND),
                  Opacity(100, IDC_COLOR_OVERLAY_OPACITY, IDC_COLOR_OVERLAY_OPACITY_SLIDER)},
                 std::move(routine), EffectDlgBehaviour{.disableWhileRunning = false})
{
}

// The angle's range of -179 to 180 holds each whole degree of the circle once, 360 values in all.
// The two colour copies start from the globals, so the first sync reports only changes made after
// construction.
CGradientOverlayDlg::CGradientOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"index", current_gradient_index, 0, 0, C::GradientPicker, IDC_GRADIENT_PICKER, 0,
                   "Type:", nullptr, {}},
                  {"reverse", 0, 0, 1, C::Check, IDC_GRADIENT_OVERLAY_REVERSE, 0, "Reverse",
                   nullptr, {}},
                  {"gradient type", 0, 0, 5, C::Choice, IDC_GRADIENT_OVERLAY_SHAPE, 0, "Shape:",
                   nullptr, ShapeNames()},
                  {"offset", 0, 0, 200, C::Slider, IDC_GRADIENT_OVERLAY_OFFSET,
                   IDC_GRADIENT_OVERLAY_OFFSET_SLIDER, "Offset:", "px", {}},
                  {"supersampling", 0, 0, 1, C::Check, IDC_GRADIENT_OVERLAY_SUPERSAMPLING, 0,
                   "Supersampling", nullptr, {}},
                  {"angle", 90, -179, 180, C::Knob, IDC_GRADIENT_OVERLAY_ANGLE,
                   IDC_GRADIENT_OVERLAY_KNOB, "&Angle:", nullptr, {}},
                  Blend(IDC_GRADIENT_OVERLAY_BLEND),
                  Opacity(100, IDC_GRADIENT_OVERLAY_OPACITY, IDC_GRADIENT_OVERLAY_OPACITY_SLIDER)},
                 std::move(routine)),
      m_foreground(g_foregroundColor), m_background(g_backgroundColor)
{
}

LRESULT CGradientOverlayDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The two colour messages end here and do not reach the base class.
    if (message != WM_FOREGROUND_CHANGED && message != WM_BACKGROUND_CHANGED)
        return CEffectDlg::WindowProc(message, wParam, lParam);
    SyncGradientColors();
    UpdatePreview(FALSE);
    return 1;
}

// Takes at most one colour per call, the foreground first; if both differ, the background copy
// stays old until the next call finds it.
void CGradientOverlayDlg::SyncGradientColors()
{
    int count = 0;
    if (m_foreground != g_foregroundColor) {
        m_foreground = g_foregroundColor;
        count = kForegroundPreviews;
    } else if (m_background != g_backgroundColor) {
        m_background = g_backgroundColor;
        count = kBackgroundPreviews;
    }
    // A count of 0 means neither colour moved. Without a window the copies are still brought up to
    // date.
    if (count && Window())
        Window()->RefreshGradientPreviews(count);
}

CPatternOverlayDlg::CPatternOverlayDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"pattern", current_pattern_index, 0, 0, C::PatternPicker, IDC_PATTERN_PICKER, 0,
                   "Pattern:", nullptr, {}},
                  Blend(IDC_PATTERN_OVERLAY_BLEND),
                  Opacity(100, IDC_PATTERN_OVERLAY_OPACITY, IDC_PATTERN_OVERLAY_OPACITY_SLIDER,
                          true)},
                 std::move(routine), EffectDlgBehaviour{.enterInEditPreviews = false})
{
}
