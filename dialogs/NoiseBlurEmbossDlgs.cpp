/*
 * Describes three effect dialogs as lists of parameters and leaves running them to CEffectDlg.
 * Each constructor passes its base a settings section, a parameter list and a routine that calls
 * one CImageDoc member function. Small helpers build the common shapes, a slider row and an angle
 * dial, and the list functions then adjust single fields. The emboss dialog picks its section,
 * parameters and routine by mode, so the three choices have to stay in step.
 */
#include "dialogs/NoiseBlurEmbossDlgs.h"

#include "base/settings/profile.h"
#include "document/ImageDoc.h"
#include "res/filter_dialogs.h"

namespace {
using C = EffectControl;
using Apply = int (CImageDoc::*)(HWND, CProgressCtrl*);

// Wraps a document member function as the effect's routine. The member pointer is captured by
// value, so the result stays usable after this call, and any non-zero return becomes TRUE.
EffectRoutine Routine(Apply apply)
{
    return [apply](CImageDoc& doc, HWND status, CProgressCtrl* progress) {
        return (doc.*apply)(status, progress) ? TRUE : FALSE;
    };
}

// A slider with its edit and arrows.
EffectParam Row(const char* key, int defaultValue, int min, int max, int editId, int sliderId,
                int spinId, const char* label)
{
    // The initializers go by position, so they depend on the order of EffectParam's fields. The
    // arrows get the same limits as the slider.
    EffectParam p{key, defaultValue, min, max, C::Slider, editId, sliderId, label, nullptr, {}};
    p.spinId = spinId;
    p.spinMin = min;
    p.spinMax = max;
    return p;
}

// The motion angle: stored as text with two decimals.
constexpr RealSpinFormat kMotionAngle{"45.0", -179, 180, 1, 2, "%-#6.2f"};

// The dial of an angle, -179 to 180 with zero at nine o'clock.
EffectParam Dial(const char* key, int defaultValue, int dialId)
{
    return {key, defaultValue, -179, 180, C::Dial, IDC_FILTER_ANGLE, dialId, "&Angle:", nullptr, {}};
}

std::vector<EffectParam> NoiseParams()
{
    EffectParam amount = Row("level", 10, 1, 99, IDC_NOISE_AMOUNT, IDC_FILTER_SLIDER_1,
                             IDC_FILTER_SPIN_1, "&Amount (1-99):");
    amount.unsignedNumber = true;
    return {amount, {"type", 0, 0, 1, C::Radio, IDC_NOISE_UNIFORM, 0, "Types of noise:", nullptr,
                     {"&Uniform", "&Gaussian"}}};
}

std::vector<EffectParam> MotionBlurParams()
{
    // Starts as a whole-number dial and is then switched to a real one. `real` points at
    // kMotionAngle, whose static storage outlives the dialog.
    EffectParam angle = Dial("motion angle", 0, IDC_FILTER_SLIDER_1);
    angle.control = C::RealDial;
    angle.real = &kMotionAngle;
    EffectParam distance = Row("motion distance", 5, 1, 99, IDC_FILTER_EDIT_1,
                               IDC_FILTER_SLIDER_2, IDC_FILTER_SPIN_1, "&Distance:");
    // Every typed or stepped distance previews; Enter there is OK.
    distance.previewOnEdit = true;
    distance.enterIsOk = true;
    return {angle, distance,
            {"motion type", 0, 0, 2, C::Radio, IDC_MOTION_LINEAR, 0, "Type", nullptr,
             {"Linear", "Radial", "Zoom"}}};
}

// Mode 0 gives four parameters. Any other mode starts the angle at 135 instead of 30, stores the
// check box under "invert" instead of "color", and adds the map source as a fifth.
std::vector<EffectParam> EmbossParams(int mode)
{
    std::vector<EffectParam> params{
        Dial("angle", mode ? 135 : 30, IDC_FILTER_SLIDER_3),
        Row("height", 45, 1, 90, IDC_FILTER_EDIT_2, IDC_FILTER_SLIDER_2, IDC_FILTER_SPIN_2,
            "Elevation:"),
        Row("depth", 20, 1, 60, IDC_FILTER_EDIT_1, IDC_FILTER_SLIDER_1, IDC_FILTER_SPIN_1,
            "Depth:"),
        {mode ? "invert" : "color", 0, 0, 1, C::Check, IDC_FILTER_OPTION, 0,
         mode ? "Invert bump map" : "Color shading", nullptr, {}}};
    // The map's source opens as stored, where the routine reads it: OK uses the map shown.
    const std::vector<const char*> sources{"Same image", "Clipboard"};
    // The limits 0 to 1 match the two entries of `sources`: 0 is "Same image", 1 is "Clipboard". A
    // further source needs a higher maximum too.
    if (mode)
        params.push_back(
            {"bumpmap", 0, 0, 1, C::Choice, IDC_FILTER_LIST, 0, "Bump map:", nullptr, sources});
    return params;
}
} // namespace

CAddNoiseDlg::CAddNoiseDlg(HWND parent, CImageDoc* doc)
    : CEffectDlg(parent, doc, kSection, NoiseParams(), Routine(&CImageDoc::ApplyAddNoise),
                 EffectDlgBehaviour{.defaultX = -1})
{
}

CMotionBlurDlg::CMotionBlurDlg(HWND parent, CImageDoc* doc)
    : CEffectDlg(parent, doc, DefaultSection(), MotionBlurParams(),
                 Routine(&CImageDoc::ApplyMotionBlur))
{
}

// The base is constructed before m_mode, so its arguments have to use the parameter `mode`.
CEmbossDlg::CEmbossDlg(HWND parent, CImageDoc* doc, int mode)
    : CEffectDlg(parent, doc, mode ? "bumpmap" : "emboss", EmbossParams(mode),
                 Routine(mode ? &CImageDoc::ApplyBumpMap : &CImageDoc::ApplyEmboss)),
      m_mode(mode)
{
}
