/*
 * Describes a photo effect as a table of three sliders and two check entries, and leaves the
 * running of the dialog to CEffectDlg.
 */
#include "spare/VintageDlg.h"

#include "res/photo_effect_dialogs.h"

namespace {
using C = EffectControl;

EffectParam Opacity(const char* key, int defaultValue, int editId, int sliderId, const char* label)
{
    // Holds what the three layers share, the range 0 to 100 and the slider kind. The values are
    // positional, so a change to the order of EffectParam's fields must be carried over here and
    // to the two check entries below.
    return {key, defaultValue, 0, 100, C::Slider, editId, sliderId, label, nullptr, {}};
}
} // namespace

CVintageDlg::CVintageDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(
          parent, doc, kSection,
          {Opacity("cyan opacity", 17, IDC_PHOTO_EDIT_1, IDC_PHOTO_SLIDER_1, "Cyan layer:"),
           Opacity("magenta opacity", 20, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2, "Magenta layer:"),
           Opacity("yellow opacity", 59, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3, "Yellow layer:"),
           {"bleach bypass",
            1,
            0,
            1,
            C::Check,
            IDC_VINTAGE_BLEACH_BYPASS,
            0,
            "Bleach bypass layer",
            nullptr,
            {}},
           {"merge",
            1,
            0,
            1,
            C::LatentCheck,
            IDC_PHOTO_MERGE_LAYERS,
            0,
            "Merge layers",
            nullptr,
            {}}},
          std::move(routine))
{
}
