/*
 * Defines the two rainbow dialogs as tables of controls handed to CEffectDlg together with the
 * effect routine. Only the mapping dialog adds logic of its own, a check on the band count before
 * a run.
 */
#include "dialogs/RainbowDlgs.h"

#include "platform/message_box.h"
#include "res/photo_effect_dialogs.h"

namespace {
using C = EffectControl;
} // namespace

// Each row starts with the value's name, its default and its limits: the band starts at 3 and
// ranges from 1 to 10.
CRainbowDlg::CRainbowDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"from color",
                   0,
                   0,
                   0xFFFFFF,
                   C::Color,
                   IDC_RAINBOW_FROM_COLOR,
                   0,
                   "From color:",
                   nullptr,
                   {}},
                  {"to color",
                   0xFFFFFF,
                   0,
                   0xFFFFFF,
                   C::Color,
                   IDC_RAINBOW_TO_COLOR,
                   0,
                   "To color:",
                   nullptr,
                   {}},
                  {"band", 3, 1, 10, C::Number, IDC_PHOTO_EDIT_1, 0, "Band:", nullptr, {}}},
                 std::move(routine), EffectDlgBehaviour{.rangesAfterTaking = true})
{
}

BOOL CRainbowDlg::CanRun()
{
    // The name must match the control row exactly. A band of 3 passes; 0 shows the message and
    // stops the run.
    if (Value("band") != 0)
        return TRUE;
    AfxMessageBox(kZeroBand);
    return FALSE;
}

// The direction's limits 0 to 3 match its four labels, so adding a label means raising the upper
// limit too.
CRainbowGradientDlg::CRainbowGradientDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"direction",
                   0,
                   0,
                   3,
                   C::Radio,
                   IDC_PHOTO_FIRST_RADIO,
                   0,
                   "Direction of gradient:",
                   nullptr,
                   {"To &Right", "To &Left", "To &Bottom", "To &Top"}},
                  {"offset",
                   0,
                   0,
                   100,
                   C::Slider,
                   IDC_PHOTO_EDIT_2,
                   IDC_RAINBOW_OFFSET_SLIDER,
                   "&Offset:",
                   nullptr,
                   {}}},
                 std::move(routine), EffectDlgBehaviour{.defaultX = -1})
{
}
