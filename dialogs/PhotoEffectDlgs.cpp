/*
 * Builds the parameter tables of the photo effect dialogs from a few row helpers and hands them to
 * CEffectDlg with the routine to run. A row's key is also how code reads its value back, as the
 * exposure blending check does, so a key must be renamed in both places. Control ids are reused
 * from one dialog to the next and identify a control only within its own window. Lomo and exposure
 * blending go beyond a table: the first adjusts what gets disabled, the second can refuse a run.
 */
#include "dialogs/PhotoEffectDlgs.h"

#include "platform/message_box.h"
#include "res/photo_effect_dialogs.h"

namespace {
using C = EffectControl;

EffectParam Slider(const char* key, int defaultValue, int min, int max, int id, int sliderId,
                   const char* label, const char* unit = nullptr)
{
    return {key, defaultValue, min, max, C::Slider, id, sliderId, label, unit, {}};
}

// Starts ticked and uses the key "merge" in every table; only the control id and the label differ.
EffectParam Merge(int id, const char* label)
{
    return {"merge", 1, 0, 1, C::LatentCheck, id, 0, label, nullptr, {}};
}

// The default is fixed at 0, so the range passed in should contain 0, as -1000 to 1000 and -100 to
// 100 do.
EffectParam Spin(const char* key, int min, int max, int editId, int spinId, const char* label,
                 const char* unit)
{
    return {key, 0, min, max, C::Spin, editId, spinId, label, unit, {}};
}

// The layout the Orton, soft focus and water paint dialogs share.
std::vector<EffectParam> TwoSliders(EffectParam first, EffectParam second)
{
    return {std::move(first), std::move(second), Merge(IDC_PHOTO_MERGE_LAYERS, "Merge layers")};
}
} // namespace

COrtonDlg::COrtonDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 TwoSliders(Slider("blur", 100, 5, 1000, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2,
                                   "Blur amount in pixels:"),
                            Slider("opacity", 90, 0, 100, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3,
                                   "Opacity:")),
                 std::move(routine))
{
}

// The keys name the layers by position and the labels by content: "top layer" is the focus layer,
// starting at 30, and "middle layer" the soft layer, starting at 50.
CSoftFocusDlg::CSoftFocusDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 TwoSliders(Slider("top layer", 30, 0, 100, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2,
                                   "Focus layer opacity:"),
                            Slider("middle layer", 50, 0, 100, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3,
                                   "Soft  layer opacity:")),
                 std::move(routine))
{
}

// Shares the keys "blur" and "opacity" with the Orton table but has its own section and a smaller
// blur: 1 to 32 starting at 5, against 5 to 1000 starting at 100.
CWaterColorDlg::CWaterColorDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 TwoSliders(Slider("blur", 5, 1, 32, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2,
                                   "Blur amount in pixels:"),
                            Slider("opacity", 100, 0, 100, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3,
                                   "Opacity:")),
                 std::move(routine))
{
}

// Two scales meet here: the layer opacities run from 0 to 100, saturation and contrast from 0 to
// 127.
CLomoDlg::CLomoDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(
          parent, doc, kSection,
          {Slider("shadow", 100, 0, 100, IDC_PHOTO_EDIT_1, IDC_PHOTO_SLIDER_1,
                  "Opacity of Shadow layer:"),
           Slider("saturation", 40, 0, 127, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2,
                  "Saturation amount:"),
           Slider("contrast", 40, 0, 127, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3, "Contrast amount:"),
           Slider("bright", 80, 0, 100, IDC_PHOTO_EDIT_4, IDC_PHOTO_SLIDER_4,
                  "Opacity of Bright layer:"),
           Merge(IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS, "Merge adjustment layers")},
          std::move(routine))
{
}

void CLomoDlg::EnableControls(BOOL enable)
{
    // The base call has to come first, or it could disable the check box again after it was
    // enabled.
    CEffectDlg::EnableControls(enable);
    if (Window())
        Window()->EnableItem(IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS, true);
}

// IDC_PHOTO_EDIT_1 is the edit of the radius spin here, so the opacity edit next to
// IDC_PHOTO_SLIDER_1 has an id of its own.
CVignetteDlg::CVignetteDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(
          parent, doc, kSection,
          {{"background", 0, 0, 0xFFFFFF, C::Color, IDC_VIGNETTE_COLOR, 0, "Color:", nullptr, {}},
           Spin("offset x", -1000, 1000, IDC_PHOTO_EDIT_2, IDC_VIGNETTE_OFFSET_X_SPIN,
                "Center offsets X:", "px"),
           Spin("offset y", -1000, 1000, IDC_PHOTO_EDIT_3, IDC_VIGNETTE_OFFSET_Y_SPIN, "Y:", "px"),
           Spin("factor", -100, 100, IDC_PHOTO_EDIT_1, IDC_VIGNETTE_FACTOR_SPIN,
                "Add or subtract radius:", "%"),
           Slider("opacity", 100, 0, 100, IDC_VIGNETTE_OPACITY, IDC_PHOTO_SLIDER_1,
                  "&Opacity:", "%"),
           Merge(IDC_PHOTO_MERGE_LAYERS, "Merge layers")},
          std::move(routine))
{
}

namespace {
// Stored as text: 1.5 is kept as "1.50  ".
constexpr RealSpinFormat kVelviaIntensity{"1.5", 0.1, 20.0, 0.1, 2, "%-#6.2f"};
} // namespace

// The intensity is not a whole number, so its integer default and range are all 0 and the row ends
// with a pointer to kVelviaIntensity, which has static storage and stays valid. The two false
// flags are needed to reach that position. Ids are borrowed: the intensity uses the vignette's
// factor spin, and "Less blue saturation" sits on IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS.
CVelviaSaturationDlg::CVelviaSaturationDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {{"intensity",
                   0,
                   0,
                   0,
                   C::TextSpin,
                   IDC_PHOTO_EDIT_1,
                   IDC_VIGNETTE_FACTOR_SPIN,
                   "Intensity amount:",
                   nullptr,
                   {},
                   false,
                   false,
                   &kVelviaIntensity},
                  Slider("opacity", 70, 0, 100, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3,
                         "Saturation layer opacity:"),
                  {"red and green",
                   0,
                   0,
                   1,
                   C::Check,
                   IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS,
                   0,
                   "Less blue saturation",
                   nullptr,
                   {}},
                  {"mask",
                   1,
                   0,
                   1,
                   C::Check,
                   IDC_VELVIA_MASK,
                   0,
                   "Add inverse saturation mask to correct oversaturated portions of the image",
                   nullptr,
                   {}},
                  Merge(IDC_PHOTO_MERGE_LAYERS, "Merge layers")},
                 std::move(routine))
{
}

// The slider ranges overlap, so they cannot keep the intensities in order: lower 80 and higher 50
// both lie within their limits, and CanRun has to catch the pair.
CExposureBlending::CExposureBlending(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(
          parent, doc, kSection,
          {Slider("lower", 20, 10, 100, IDC_PHOTO_EDIT_1, IDC_PHOTO_SLIDER_1, "Lower intensity:"),
           Slider("higher", 170, 10, 300, IDC_PHOTO_EDIT_2, IDC_PHOTO_SLIDER_2,
                  "Higher intensity:"),
           Slider("number", 15, 5, 30, IDC_PHOTO_EDIT_3, IDC_PHOTO_SLIDER_3, "Number of images:")},
          std::move(routine), EffectDlgBehaviour{.rangesAfterTaking = true})
{
}

// The order is tested first and a failure returns at once, so one attempt brings at most one
// message.
BOOL CExposureBlending::CanRun()
{
    if (Value("lower") > Value("higher")) {
        AfxMessageBox(kWrongOrder);
        return FALSE;
    }
    // The slider's minimum is 5, so this catches a 0 that was not held to the range.
    if (Value("number") == 0) {
        AfxMessageBox(kNoImages);
        return FALSE;
    }
    return TRUE;
}
