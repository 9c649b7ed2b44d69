/*
 * Describes two effect dialogs as parameter tables that their constructors hand to CEffectDlg,
 * which loads, shows and stores the values. MakeDistortionDlg pairs each command with its dialog
 * class and document routine, and RegisterDistortionDialogs registers that function for both
 * commands.
 */
#include "dialogs/DistortionDlgs.h"

#include "dialogs/EffectDlgOpeners.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"
#include "res/effect_dialogs.h"

namespace {

// A slider with its number edit that takes digits only: a negative value comes from the
// slider alone.
EffectParam DigitsSlider(const char* key, int defaultValue, int min, int max, int id,
                         int sliderId, const char* label, const char* unit = nullptr)
{
    // CEffectDlg finds the parameter by `id` when the edit changes and by `sliderId` when the
    // slider moves, so both ids must belong to the same value.
    EffectParam p{key, defaultValue, min, max, EffectControl::Slider, id, sliderId, label, unit, {}};
    p.digitsOnly = true;
    return p;
}

} // namespace

CDisperseDlg::CDisperseDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {DigitsSlider("spread", 5, 0, 20, IDC_GLASS_SPREAD, IDC_GLASS_SPREAD_SLIDER,
                               "Distortion:"),
                  DigitsSlider("density", 2, 0, 20, IDC_GLASS_DENSITY, IDC_GLASS_DENSITY_SLIDER,
                               "Density:"),
                  DigitsSlider("curviness", 5, 0, 20, IDC_GLASS_CURVINESS,
                               IDC_GLASS_CURVINESS_SLIDER, "Curviness:")},
                 std::move(routine))
{
}

// The range covers both signs although the edit takes digits only: dragging to -40 stores -40, and
// OnHScroll then writes it into the edit.
CSpherizeDlg::CSpherizeDlg(HWND parent, CImageDoc* doc, EffectRoutine routine)
    : CEffectDlg(parent, doc, kSection,
                 {DigitsSlider("amount", 0, -100, 100, IDC_SPHERIZE_AMOUNT, IDC_SPHERIZE_SLIDER,
                               "Distortion &amount:", "%")},
                 std::move(routine))
{
}

std::unique_ptr<CEffectDlg> MakeDistortionDlg(UINT commandId, CImageDoc* doc,
                                              const char** caption)
{
    switch (commandId) {
    case ID_EFFECT_SPHERIZE:
        return MakeRoutineDlg<CSpherizeDlg>(doc, &CImageDoc::ApplySpherize, caption);
    case ID_EFFECT_GLASS:
        return MakeRoutineDlg<CDisperseDlg>(doc, &CImageDoc::ApplyGlass, caption);
    default:
        return nullptr;
    }
}

void RegisterDistortionDialogs(QWidget* parent)
{
    // Each command listed here needs its case in MakeDistortionDlg, which otherwise returns null
    // for it.
    constexpr UINT kCommands[] = {ID_EFFECT_SPHERIZE, ID_EFFECT_GLASS};
    RegisterEffectDlgOpeners(kCommands, &MakeDistortionDlg, parent);
}
