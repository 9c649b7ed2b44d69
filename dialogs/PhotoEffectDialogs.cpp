/*
 * Ties the photo effect commands to their dialogs. Registration hands over the list of command ids
 * together with the factory function; given one of these ids, the factory pairs a dialog class
 * with the CImageDoc member function that does the work.
 */
#include "dialogs/PhotoEffectDialogs.h"

#include "dialogs/EffectDlgOpeners.h"
#include "dialogs/GrainPatternDlgs.h"
#include "dialogs/PhotoEffectDlgs.h"
#include "dialogs/RainbowDlgs.h"
#include "dialogs/VintageDlgs.h"
#include "document/ImageDoc.h"
#include "res/command_ids.h"

namespace {
// Holds the same twelve ids as the cases of the switch below, and the two must be changed
// together. An id missing here is not registered by this code, and one missing there makes the
// factory return null.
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

// The template argument chooses the dialog class and the member pointer its routine, so a case
// must name a matching pair; the compiler accepts a routine that belongs to another effect. For an
// unknown command the caption is not touched, so test the returned pointer before using it.
std::unique_ptr<CEffectDlg> MakePhotoEffectDlg(UINT commandId, CImageDoc* doc,
                                               const char** caption)
{
    switch (commandId) {
    case ID_EFFECT_SOFT_ORTON:
        return MakeRoutineDlg<COrtonDlg>(doc, &CImageDoc::ApplyOrton, caption);
    case ID_EFFECT_SOFT_FOCUS:
        return MakeRoutineDlg<CSoftFocusDlg>(doc, &CImageDoc::ApplySoftFocus, caption);
    case ID_EFFECT_WATER_PAINT:
        return MakeRoutineDlg<CWaterColorDlg>(doc, &CImageDoc::ApplyWaterPaint, caption);
    case ID_EFFECT_RANDOM_LOMO:
        return MakeRoutineDlg<CLomoDlg>(doc, &CImageDoc::ApplyLomo, caption);
    case ID_EFFECT_VIGNETTE:
        return MakeRoutineDlg<CVignetteDlg>(doc, &CImageDoc::ApplyVignette, caption);
    case ID_EFFECT_VELVIA_SATURATION:
        return MakeRoutineDlg<CVelviaSaturationDlg>(doc, &CImageDoc::ApplyVelviaSaturation,
                                                    caption);
    case ID_EFFECT_EXPOSURE_BLENDING:
        return MakeRoutineDlg<CExposureBlending>(doc, &CImageDoc::ApplyExposureBlending, caption);
    case ID_EFFECT_FILM_GRAIN:
        return MakeRoutineDlg<CFilmGrainDlg>(doc, &CImageDoc::ApplyFilmGrain, caption);
    case ID_EFFECT_COLOR_PENCIL_ON_PAPER:
        return MakeRoutineDlg<CColorPencilDlg>(doc, &CImageDoc::ApplyColorPencil, caption);
    case ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION:
        return MakeRoutineDlg<CVintageDlg2>(doc, &CImageDoc::ApplyVintageColorVariation, caption);
    case ID_EFFECT_RAINBOW_MAPPING:
        return MakeRoutineDlg<CRainbowDlg>(doc, &CImageDoc::ApplyRainbowMapping, caption);
    case ID_EFFECT_RAINBOW_GRADIENT:
        return MakeRoutineDlg<CRainbowGradientDlg>(doc, &CImageDoc::ApplyRainbowGradient, caption);
    default:
        return nullptr;
    }
}

void RegisterPhotoEffectDialogs(QWidget* parent)
{
    // The id table has static storage and outlives this call.
    RegisterEffectDlgOpeners(kCommands, &MakePhotoEffectDlg, parent);
}
