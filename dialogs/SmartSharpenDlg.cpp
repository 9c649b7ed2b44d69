/*
 * Describes the smart sharpen dialog as a table of rows and hands it to CEffectDlg with the
 * routine to run. The document does the image work; this code sets the rows' order, ranges and
 * defaults and adapts the call.
 */
#include "dialogs/SmartSharpenDlg.h"

#include "document/ImageDoc.h"
#include "res/filter_dialogs.h"

namespace {
// A slider row from 0 to 100. The values fill EffectParam by position, so their order must match
// its members; the unit is null for the opacities.
EffectParam Percent(const char* key, int defaultValue, int editId, int sliderId,
                    const char* label, const char* unit)
{
    return {key, defaultValue, 0, 100, EffectControl::Slider, editId, sliderId, label, unit, {}};
}

// A title row has no key, range or control id.
EffectParam Heading(const char* title)
{
    return {nullptr, 0, 0, 0, EffectControl::Heading, 0, 0, title, nullptr, {}};
}

std::vector<EffectParam> SmartSharpenParams()
{
    return {Heading("Shadow Recovery"),
            Percent("shadow opacity", 60, IDC_FILTER_EDIT_1, IDC_FILTER_SLIDER_1,
                    "Opacity of Shadow layer:", nullptr),
            Heading("Smart Sharpen"),
            Percent("sharpness", 50, IDC_FILTER_EDIT_2, IDC_FILTER_SLIDER_2, "Sharpness amount:",
                    "%"),
            Heading("Local Contrast"),
            Percent("local contrast", 40, IDC_FILTER_EDIT_3, IDC_FILTER_SLIDER_3,
                    "Contrast amount:", "%"),
            Heading("Contrast"),
            Percent("overlay opacity", 50, IDC_FILTER_EDIT_4, IDC_FILTER_SLIDER_4,
                    "Opacity of Overlay layer:", nullptr),
            Heading("Brighten"),
            Percent("screen opacity", 50, IDC_FILTER_EDIT_5, IDC_FILTER_SLIDER_5,
                    "Opacity of Screen layer:", nullptr),
            // Taken at its click, so no exchange towards the controls puts it back.
            {"merge", 1, 0, 1, EffectControl::HeldCheck, IDC_FILTER_OPTION, 0,
             "Merge adjustment layers", nullptr, {}}};
}
} // namespace

CNGDialog::CNGDialog(HWND parent, CImageDoc* doc)
    : CEffectDlg(parent, doc, kSection, SmartSharpenParams(),
                 [](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                     // The row values are not among the arguments; the call passes the status
                     // window and the progress bar on, and its result becomes TRUE or FALSE.
                     return d.ApplySmartContrast(status, progress, 0) ? TRUE : FALSE;
                 })
{
}
