/*
 * Describes the vintage effect's dialog as a table of five settings and hands it to CEffectDlg
 * with the section name and the effect routine; there is no other logic here.
 */
#include "dialogs/VintageDlgs.h"

#include "res/photo_effect_dialogs.h"

namespace {
using C = EffectControl;
} // namespace

// Each row holds the value's name, its default, its lowest and highest value, then the control and
// its ids. The two opacities start at 100 of 0 to 100. Colours travel as plain ints with red in
// the lowest byte: RGB(95, 28, 126) is 0x7E1C5F, and the limit 0xFFFFFF admits every 24-bit
// colour. Rows without a slider carry 0 as the slider id.
CVintageDlg2::CVintageDlg2(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"top layer",
                   100,
                   0,
                   100,
                   C::Slider,
                   IDC_PHOTO_EDIT_2,
                   IDC_PHOTO_SLIDER_2,
                   "Top layer opacity:",
                   nullptr,
                   {}},
                  {"top color",
                   static_cast<int>(RGB(95, 28, 126)),
                   0,
                   0xFFFFFF,
                   C::Color,
                   IDC_VINTAGE_TOP_COLOR,
                   0,
                   "Top color:",
                   nullptr,
                   {}},
                  {"middle layer",
                   100,
                   0,
                   100,
                   C::Slider,
                   IDC_PHOTO_EDIT_3,
                   IDC_PHOTO_SLIDER_3,
                   "Middle layer opacity:",
                   nullptr,
                   {}},
                  {"middle color",
                   static_cast<int>(RGB(252, 247, 200)),
                   0,
                   0xFFFFFF,
                   C::Color,
                   IDC_VINTAGE_MIDDLE_COLOR,
                   0,
                   "Middle color:",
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
