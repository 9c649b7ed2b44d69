/*
 * Describes three effect dialogs as data: each constructor hands CEffectDlg its settings section,
 * a list of parameters and the routine to run. A parameter gives its key, default, lowest and
 * highest value, kind of control, control ids, label and, for radio buttons, the captions.
 */
#include "dialogs/GrainPatternDlgs.h"

#include "res/photo_effect_dialogs.h"
#include "res/picker_controls.h"
#include "tools/patterns.h"

namespace {
using C = EffectControl;

// Both pattern dialogs build their picker entry here, so just the default and label differ. Slots
// count from 0, which makes PATTERN_SLOT_COUNT - 1 the highest value.
EffectParam Pattern(int defaultValue, const char* label)
{
    return {
        "pattern", defaultValue, 0, PATTERN_SLOT_COUNT - 1, C::PatternPicker, IDC_PATTERN_PICKER, 0,
        label,     nullptr,      {}};
}
} // namespace

// The grain size runs from 0 to 3, one value for each of the four captions; another caption needs
// a higher maximum too.
CFilmGrainDlg::CFilmGrainDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"size",
                   0,
                   0,
                   3,
                   C::Radio,
                   IDC_PHOTO_FIRST_RADIO,
                   0,
                   "Size of grain",
                   nullptr,
                   {"Large", "Medium", "Small", "Tiny"}},
                  {"opacity",
                   100,
                   0,
                   100,
                   C::Slider,
                   IDC_PHOTO_EDIT_3,
                   IDC_PHOTO_SLIDER_3,
                   "Grain opacity:",
                   nullptr,
                   {}}},
                 std::move(routine))
{
}

CColorPencilDlg::CColorPencilDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {Pattern(kDefaultPattern, "Paper pattern:"),
                  {"type",
                   0,
                   0,
                   1,
                   C::Radio,
                   IDC_PHOTO_FIRST_RADIO,
                   0,
                   "",
                   nullptr,
                   {"Multiple colors", "Single color"}},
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

// The pattern default is read from current_pattern_index each time a dialog is built, where the
// colour pencil uses a fixed number. The angle's range holds 360 whole degrees, one value per
// direction: -180 is left out because it equals 180.
CTexturizerDlg::CTexturizerDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {Pattern(current_pattern_index, "Pattern:"),
                  {"distance",
                   0,
                   0,
                   200,
                   C::Slider,
                   IDC_TEXTURIZER_DEPTH,
                   IDC_TEXTURIZER_DEPTH_SLIDER,
                   "Depth:",
                   nullptr,
                   {}},
                  {"angle",
                   135,
                   -179,
                   180,
                   C::Knob,
                   IDC_TEXTURIZER_ANGLE,
                   IDC_PHOTO_SLIDER_3,
                   "&Angle:",
                   nullptr,
                   {}}},
                 std::move(routine))
{
}
