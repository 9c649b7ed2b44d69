#include "dialogs/SmartSharpenDlg.h"

#include "document/ImageDoc.h"
#include "res/filter_dialogs.h"

namespace {
EffectParam Percent(const char* key, int defaultValue, int editId, int sliderId,
                    const char* label, const char* unit, const char* group)
{
    EffectParam p{key, defaultValue, 0, 100, EffectControl::Slider, editId, sliderId, label,
                  unit, {}};
    p.group = group;
    return p;
}

std::vector<EffectParam> SmartSharpenParams()
{
    return {Percent("shadow opacity", 60, IDC_FILTER_EDIT_1, IDC_FILTER_SLIDER_1,
                    "Opacity of Shadow layer:", nullptr, "Shadow Recovery"),
            Percent("sharpness", 50, IDC_FILTER_EDIT_2, IDC_FILTER_SLIDER_2, "Sharpness amount:",
                    "%", "Smart Sharpen"),
            Percent("local contrast", 40, IDC_FILTER_EDIT_3, IDC_FILTER_SLIDER_3,
                    "Contrast amount:", "%", "Local Contrast"),
            Percent("overlay opacity", 50, IDC_FILTER_EDIT_4, IDC_FILTER_SLIDER_4,
                    "Opacity of Overlay layer:", nullptr, "Contrast"),
            Percent("screen opacity", 50, IDC_FILTER_EDIT_5, IDC_FILTER_SLIDER_5,
                    "Opacity of Screen layer:", nullptr, "Brighten"),
            // Taken at its click, so no exchange towards the controls puts it back.
            {"merge", 1, 0, 1, EffectControl::HeldCheck, IDC_FILTER_OPTION, 0,
             "Merge adjustment layers", nullptr, {}}};
}
} // namespace

CNGDialog::CNGDialog(HWND parent, CImageDoc* doc)
    : CEffectDlg(parent, doc, kSection, SmartSharpenParams(),
                 [](CImageDoc& d, HWND status, CProgressCtrl* progress) {
                     return d.ApplySmartContrast(status, progress, 0) ? TRUE : FALSE;
                 })
{
}
