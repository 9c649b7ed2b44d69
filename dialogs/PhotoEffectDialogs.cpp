#include "dialogs/PhotoEffectDialogs.h"

#include <QPointer>

#include "dialogs/EffectDlgView.h"
#include "dialogs/GrainPatternDlgs.h"
#include "dialogs/PhotoEffectDlgs.h"
#include "dialogs/RainbowDlgs.h"
#include "dialogs/VintageDlgs.h"
#include "document/ImageDoc.h"
#include "effects/effect_dialogs.h"
#include "res/command_ids.h"

namespace {
using Apply = int (CImageDoc::*)(HWND, CProgressCtrl*);

template <class Dlg>
std::unique_ptr<CEffectDlg> Make(CImageDoc* doc, Apply apply, const char** caption)
{
    *caption = Dlg::kCaption;
    return std::make_unique<Dlg>(nullptr, doc, [apply](CImageDoc& d, HWND status,
                                                        CProgressCtrl* progress) {
        return (d.*apply)(status, progress) ? TRUE : FALSE;
    });
}

constexpr UINT kCommands[] = {ID_EFFECT_SOFT_ORTON,
                              ID_EFFECT_SOFT_FOCUS,
                              ID_EFFECT_WATER_PAINT,
                              ID_EFFECT_RANDOM_LOMO,
                              ID_EFFECT_VIGNETTE,
                              ID_EFFECT_VELVIA_SATURATION,
                              ID_EFFECT_EXPOSURE_BLENDING,
                              ID_EFFECT_FILM_GRAIN,
                              ID_EFFECT_COLOR_PENCIL_ON_PAPER,
                              ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION,
                              ID_EFFECT_RAINBOW_MAPPING,
                              ID_EFFECT_RAINBOW_GRADIENT};
} // namespace

std::unique_ptr<CEffectDlg> MakePhotoEffectDlg(UINT commandId, CImageDoc* doc,
                                               const char** caption)
{
    switch (commandId) {
    case ID_EFFECT_SOFT_ORTON:
        return Make<COrtonDlg>(doc, &CImageDoc::ApplyOrton, caption);
    case ID_EFFECT_SOFT_FOCUS:
        return Make<CSoftFocusDlg>(doc, &CImageDoc::ApplySoftFocus, caption);
    case ID_EFFECT_WATER_PAINT:
        return Make<CWaterColorDlg>(doc, &CImageDoc::ApplyWaterPaint, caption);
    case ID_EFFECT_RANDOM_LOMO:
        return Make<CLomoDlg>(doc, &CImageDoc::ApplyLomo, caption);
    case ID_EFFECT_VIGNETTE:
        return Make<CVignetteDlg>(doc, &CImageDoc::ApplyVignette, caption);
    case ID_EFFECT_VELVIA_SATURATION:
        return Make<CVelviaSaturationDlg>(doc, &CImageDoc::ApplyVelviaSaturation, caption);
    case ID_EFFECT_EXPOSURE_BLENDING:
        return Make<CExposureBlending>(doc, &CImageDoc::ApplyExposureBlending, caption);
    case ID_EFFECT_FILM_GRAIN:
        return Make<CFilmGrainDlg>(doc, &CImageDoc::ApplyFilmGrain, caption);
    case ID_EFFECT_COLOR_PENCIL_ON_PAPER:
        return Make<CColorPencilDlg>(doc, &CImageDoc::ApplyColorPencil, caption);
    case ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION:
        return Make<CVintageDlg2>(doc, &CImageDoc::ApplyVintageColorVariation, caption);
    case ID_EFFECT_RAINBOW_MAPPING:
        return Make<CRainbowDlg>(doc, &CImageDoc::ApplyRainbowMapping, caption);
    case ID_EFFECT_RAINBOW_GRADIENT:
        return Make<CRainbowGradientDlg>(doc, &CImageDoc::ApplyRainbowGradient, caption);
    default:
        return nullptr;
    }
}

void RegisterPhotoEffectDialogs(QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    for (const UINT id : kCommands) {
        SetEffectDialogOpener(id, [owner](CImageDoc& doc, UINT commandId) {
            const char* caption = "";
            if (std::unique_ptr<CEffectDlg> dlg = MakePhotoEffectDlg(commandId, &doc, &caption))
                EffectDlgView::Open(std::move(dlg), caption, owner.data());
        });
    }
}
