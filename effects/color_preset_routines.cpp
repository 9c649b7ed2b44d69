// The colour presets as routines of the document, for the command executor and the browser.

#include "document/ImageDoc.h"
#include "effects/color_presets.h"
#include "res/command_ids.h"

namespace {
// Takes the preset from the table by its command id and applies it. The lookup gives null for an
// unknown id and the result is used untested, so an id passed here must have its entry in
// MakePresets.
int Apply(CImageDoc& doc, UINT commandId, HWND status, CProgressCtrl* progress)
{
    return ApplyColorPreset(doc, *FindColorPreset(commandId), status, progress);
}
} // namespace

// Like the routines below, fixes the preset's id and passes on the result: 1 when applied, 0
// without an active layer image.
int CImageDoc::ApplyBlueAndGreen(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_BLUE_AND_GREEN, s, p);
}
int CImageDoc::ApplyChills(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CHILLS, s, p);
}
// Uses the same curves as ApplyClassicFilm, but the active image is made grey first.
int CImageDoc::ApplyClassicBW(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CLASSIC_B_W, s, p);
}
int CImageDoc::ApplyClassicFilm(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CLASSIC_FILM, s, p);
}
// Two curves of its own run before the three of the classic film look.
int CImageDoc::ApplyClassicRed(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CLASSIC_RED, s, p);
}
int CImageDoc::ApplyClassicPortrait(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CLASSIC_PORTRAIT, s, p);
}
int CImageDoc::ApplyCreamyLight(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CREAMY_LIGHT, s, p);
}
int CImageDoc::ApplyIcyWinter(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_ICY_WINTER, s, p);
}
int CImageDoc::ApplyNature(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_NATURE, s, p);
}
int CImageDoc::ApplyOrange(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_ORANGE, s, p);
}
int CImageDoc::ApplyPastelHaze(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_PASTEL_HAZE, s, p);
}
int CImageDoc::ApplyPurple(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_PURPLE, s, p);
}
int CImageDoc::ApplySoftWarm(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_SOFT_WARM, s, p);
}
int CImageDoc::ApplySummerHeat(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_SUMMER_HEAT, s, p);
}
int CImageDoc::ApplySunrise(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_SUNRISE, s, p);
}
// The blue curve has just two points, (0, 100) and (255, 150).
int CImageDoc::ApplyCrossProcess(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_CROSS_PROCESS, s, p);
}
int CImageDoc::ApplyPolaroid600(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_POLAROID_600, s, p);
}
// Here the grey step works on a working copy instead of the active image.
int CImageDoc::ApplySepia(HWND s, CProgressCtrl* p)
{
    return Apply(*this, ID_PRESET_SEPIA, s, p);
}
