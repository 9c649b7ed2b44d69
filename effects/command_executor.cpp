/*
 * Runs a command on a document from its id alone. The colour presets are searched first, then a
 * table of routines sorted by id. The routines share one signature, and small templates and
 * lambdas fit the document's differing methods to it, fixing extra arguments such as a filter type
 * at compile time. The result of the routine goes back to the caller, with 0 where a step could
 * not run for want of a layer or image.
 */
#include "effects/command_executor.h"

#include <algorithm>
#include <iterator>

#include "adjust/levels.h"
#include "adjust/old_photo.h"
#include "document/ImageDoc.h"
#include "effects/color_presets.h"
#include "effects/direct_filters.h"
#include "document/effect_status.h"
#include "effects/lighting_routine.h"
#include "res/command_ids.h"
#include "tools/tool_view.h"

namespace {
using Routine = int (*)(CImageDoc& doc, UINT id, HWND status, CProgressCtrl* progress);

// The routine is a plain function pointer, so a row can hold a function, a template instance or a
// lambda without captures, and the table can be a compile-time constant.
struct ExecutorRow {
    UINT id;
    Routine run;
};

// The canvas commands run their menu handler, which needs an active layer; without one the
// step did nothing and so does not count as done.
int CanvasHandler(CImageDoc& doc, UINT id, HWND, CProgressCtrl*)
{
    if (!doc.GetActiveLayer())
        return 0;
    // The handler's own outcome is not read: 1 says that it was run, not that the picture changed.
    doc.ExecuteCommand(id);
    return 1;
}

// The direct filters run as their menu command does (storing themselves as the last filter,
// reporting their own failures), and pass the result on.
int DirectFilterHandler(CImageDoc& doc, UINT id, HWND, CProgressCtrl*)
{
    // A row using this handler needs a filter of the same id in DirectFilters(); without one the
    // step gives 0.
    for (const DirectFilter& filter : DirectFilters())
        if (filter.id == id)
            return RunDirectFilter(doc, filter);
    return 0;
}

// The type is a template argument because a function pointer cannot carry a value along. These
// numbers are separate from those of OneValueFloat: type 3 is smooth here and unsharp mask there.
template <UINT Type> int OneValue(CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress)
{
    return doc.ApplyOneValueFilter(status, Type, progress);
}

// The counterpart for the filters run by ApplyOneValueFloatFilter, with type numbers of its own.
template <UINT Type> int OneValueFloat(CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress)
{
    return doc.ApplyOneValueFloatFilter(status, Type, progress);
}

// Takes the method as a template argument, giving one function for each method. The method must
// have exactly this signature; those with other parameters get a template or lambda of their own.
template <int (CImageDoc::*Apply)(HWND, CProgressCtrl*)>
int WithStatus(CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress)
{
    return (doc.*Apply)(status, progress);
}

// Routines that report nothing and need no progress control.
template <auto Apply> int Plain(CImageDoc& doc, UINT, HWND, CProgressCtrl*)
{
    // With auto, methods of differing return types fit, as long as they take no arguments and the
    // result converts to int.
    return (doc.*Apply)();
}

// The smart sharpen and auto local contrast commands share one method and differ only in this
// flag, 0 and 1.
template <int Automatic> int SmartContrast(CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress)
{
    return doc.ApplySmartContrast(status, progress, Automatic);
}

// The types in the table are 0 for the jagged frame, 1 for the old black frame and 2 for the
// vintage matte.
template <int Type> int DecorativeFrame(CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress)
{
    return doc.ApplyDecorativeFrame(status, progress, Type);
}

// Mode 0 serves the colour only command and mode 1 the luminosity one.
template <int Mode> int InvertChannel(CImageDoc& doc, UINT, HWND, CProgressCtrl*)
{
    return doc.ApplyInvertChannel(Mode);
}

// Commands that need their dialog's answers every time have nothing to repeat.
int NoAutoProcessing(CImageDoc&, UINT, HWND status, CProgressCtrl*)
{
    // Sends a status text and counts as done, though the document is left untouched.
    effect_send_status(status, "No auto processing");
    return 1;
}

// Sorted by id.
constexpr ExecutorRow kRows[] = {
    {ID_FILTER_BUMP_MAP, WithStatus<&CImageDoc::ApplyBumpMap>},
    {ID_EFFECT_TILE,
     [](CImageDoc& doc, UINT, HWND, CProgressCtrl*) { return int(doc.OnMakeTile()); }},
    {ID_IMAGE_FLIP, CanvasHandler},
    {ID_IMAGE_MIRROR,
     [](CImageDoc& doc, UINT, HWND, CProgressCtrl*) {
         // Has the same need for an active layer as CanvasHandler, but calls the method directly
         // so that its result is passed on.
         return doc.GetActiveLayer() ? int(doc.OnCanvasMirror()) : 0;
     }},
    {ID_IMAGE_ROTATE_90_CW, CanvasHandler},
    {ID_ADJUST_DESATURATE, Plain<&CImageDoc::Desaturate>},
    {ID_FILTER_SHARPEN, OneValueFloat<2>},
    {ID_ADJUST_AUTO_LEVELS,
     [](CImageDoc& doc, UINT, HWND, CProgressCtrl*) {
         CDibImage* image = doc.GetActiveImage();
         if (!image)
             return 0;
         // The cast gives null when the view is of another kind, and that null is passed on as the
         // view.
         auto* view = dynamic_cast<ToolView*>(doc.GetImageView());
         levels_auto_apply(view, &doc, nullptr, nullptr, image, TRUE);
         return 1;
     }},
    {ID_ADJUST_AUTO_SHARPEN, OneValueFloat<1>},
    {ID_EFFECT_OLD_PHOTO,
     [](CImageDoc& doc, UINT, HWND, CProgressCtrl*) {
         // No result is read here, so the step counts as done.
         old_photo_apply(&doc);
         return 1;
     }},
    {ID_EFFECT_LIGHTING,
     [](CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress) {
         // Needs a lambda because ApplyLighting is a free function that takes the document last.
         return ApplyLighting(status, progress, &doc);
     }},
    // Replayed without a pick, at (5, 5).
    {ID_FILTER_LENS_FLARE,
     [](CImageDoc& doc, UINT, HWND, CProgressCtrl*) { return doc.ApplyLensFlare(); }},
    {ID_FILTER_ROUND_CORNERS, OneValue<7>},
    {ID_IMAGE_ROTATE_90_CCW, CanvasHandler},
    {ID_IMAGE_ROTATE_180, CanvasHandler},
    {ID_IMAGE_AUTO_CROP, CanvasHandler},
    {ID_EFFECT_VINTAGE_PHOTO, WithStatus<&CImageDoc::ApplyVintage>},
    {ID_FILTER_SMART_SHARPEN, SmartContrast<0>},
    {ID_ADJUST_AUTO_LOCAL_CONTRAST, SmartContrast<1>},
    {ID_FILTER_BEVEL_FRAME, WithStatus<&CImageDoc::ApplyBevelFrame>},
    {ID_FILTER_WARP, NoAutoProcessing},
    {ID_EFFECT_BLEACH_BYPASS, WithStatus<&CImageDoc::ApplyBleachBypass>},
    {ID_EFFECT_RAINBOW_MAPPING, WithStatus<&CImageDoc::ApplyRainbowMapping>},
    {ID_EFFECT_EXPOSURE_BLENDING, WithStatus<&CImageDoc::ApplyExposureBlending>},
    {ID_EFFECT_RANDOM_LOMO, WithStatus<&CImageDoc::ApplyLomo>},
    {ID_EFFECT_INVERT_COLOR_ONLY, InvertChannel<0>},
    {ID_EFFECT_INVERT_LUMINOSITY, InvertChannel<1>},
    {ID_EFFECT_SOFT_FOCUS, WithStatus<&CImageDoc::ApplySoftFocus>},
    {ID_EFFECT_SOFT_ORTON, WithStatus<&CImageDoc::ApplyOrton>},
    {ID_EFFECT_TEXTURIZER, WithStatus<&CImageDoc::ApplyTexturizer>},
    {ID_EFFECT_PHOTO_FRAME_WITH_OPTIONAL_TITLE, WithStatus<&CImageDoc::ApplyPhotoFrame>},
    {ID_EFFECT_WATER_PAINT, WithStatus<&CImageDoc::ApplyWaterPaint>},
    {ID_FILTER_SELECTIVE_BLUR, OneValueFloat<8>},
    {ID_FILTER_SELECTIVE_SHARPENING, OneValue<8>},
    {ID_EFFECT_COLOR_PENCIL_ON_PAPER, WithStatus<&CImageDoc::ApplyColorPencil>},
    {ID_EFFECT_WATERMARK, WithStatus<&CImageDoc::ApplyWatermark>},
    {ID_EFFECT_PHOTO_DROP_SHADOW_WITH_OPTIONAL_ROUND_CORNERS,
     WithStatus<&CImageDoc::ApplyPhotoDropShadow>},
    {ID_FILTER_HSV_NOISE, WithStatus<&CImageDoc::ApplyHsvNoise>},
    {ID_IMAGE_FIT_IMAGE, Plain<&CImageDoc::FitImage>},
    {ID_ADJUST_AUTO_CONTRAST, Plain<&CImageDoc::ApplyAutoContrast>},
    {ID_EFFECT_VELVIA_SATURATION, WithStatus<&CImageDoc::ApplyVelviaSaturation>},
    {ID_ADJUST_AUTO_STRETCH_CHANNELS, Plain<&CImageDoc::ApplyAutoStretchChannels>},
    {ID_ADJUST_SHADOWS_HIGHLIGHTS,
     [](CImageDoc& doc, UINT, HWND status, CProgressCtrl* progress) {
         // The method has two more parameters than WithStatus can pass, so both are given as null
         // here.
         return doc.ApplyShadowsHighlights(status, progress, nullptr, nullptr);
     }},
    {ID_ADJUST_AUTO_GAMMA, Plain<&CImageDoc::ApplyAutoGamma>},
    {ID_ADJUST_AUTO_COLOR, Plain<&CImageDoc::ApplyAutoColor>},
    {ID_EFFECT_VIGNETTE, WithStatus<&CImageDoc::ApplyVignette>},
    {ID_EFFECT_HOLGA_BLACK_AND_WHITE, WithStatus<&CImageDoc::ApplyHolgaBW>},
    {ID_EFFECT_OLD_POLAROID, WithStatus<&CImageDoc::ApplyOldPolaroid>},
    {ID_EFFECT_OLD_BLACK_FRAME, DecorativeFrame<1>},
    {ID_EFFECT_JAGGED_FRAME, DecorativeFrame<0>},
    {ID_EFFECT_FILM_GRAIN, WithStatus<&CImageDoc::ApplyFilmGrain>},
    {ID_EFFECT_RAINBOW_GRADIENT, WithStatus<&CImageDoc::ApplyRainbowGradient>},
    {ID_EFFECT_SPHERIZE, WithStatus<&CImageDoc::ApplySpherize>},
    {ID_EFFECT_GLASS, WithStatus<&CImageDoc::ApplyGlass>},
    {ID_EFFECT_WAVELET_DECOMPOSE, NoAutoProcessing},
    {ID_EFFECT_PERSPECTIVE_REFLECTION, WithStatus<&CImageDoc::ApplyPerspectiveReflection>},
    {ID_EFFECT_VINTAGE_MATTE, DecorativeFrame<2>},
    {ID_EFFECT_VINTAGE_PHOTO_WITH_COLOR_VARIATION,
     WithStatus<&CImageDoc::ApplyVintageColorVariation>},
    {ID_ADJUST_INVERT, Plain<&CImageDoc::ApplyInvert>},
    {ID_ADJUST_BLACK_AND_WHITE, Plain<&CImageDoc::ApplyBlackAndWhite>},
    {ID_FILTER_FIND_EDGES, DirectFilterHandler},
    {ID_FILTER_BLUR, DirectFilterHandler},
    {ID_ADJUST_EQUALIZE, Plain<&CImageDoc::ApplyEqualize>},
    {ID_FILTER_ADD_NOISE, WithStatus<&CImageDoc::ApplyAddNoise>},
    {ID_FILTER_UNSHARP_MASK, OneValueFloat<3>},
    {ID_FILTER_WAVE, OneValue<5>},
    {ID_FILTER_TWIRL, OneValue<2>},
    {ID_FILTER_SMOOTH, OneValue<3>},
    {ID_FILTER_MEDIAN, OneValue<0>},
    {ID_FILTER_OIL_PAINT, OneValue<4>},
    {ID_FILTER_EMBOSS, WithStatus<&CImageDoc::ApplyEmboss>},
    {ID_FILTER_CHARCOAL, OneValueFloat<7>},
    {ID_FILTER_SOLARIZE, OneValueFloat<4>},
    {ID_FILTER_PINCH, OneValueFloat<5>},
    {ID_FILTER_SPREAD, OneValue<6>},
    {ID_FILTER_FRAME_AND_BORDER, WithStatus<&CImageDoc::ApplyFrame>},
    {ID_FILTER_DESPECKLE, DirectFilterHandler},
    {ID_FILTER_GAUSSIAN_BLUR, OneValueFloat<0>},
    {ID_FILTER_MOTION_BLUR, WithStatus<&CImageDoc::ApplyMotionBlur>},
};

// FindRow's binary search relies on this order, so a row in the wrong place stops the build. Two
// rows with the same id would still pass, and only the first of them would be found.
static_assert(std::is_sorted(std::begin(kRows), std::end(kRows),
                             [](const ExecutorRow& a, const ExecutorRow& b) {
                                 return a.id < b.id;
                             }));

const ExecutorRow* FindRow(UINT commandId)
{
    // Finds the first row whose id is not below the one sought, which may be a different id: among
    // 10, 20 and 30, a search for 25 stops at 30 and one for 40 at the end. Hence both tests
    // before the row is returned.
    const auto row = std::lower_bound(std::begin(kRows), std::end(kRows), commandId,
                                      [](const ExecutorRow& r, UINT id) { return r.id < id; });
    return row != std::end(kRows) && row->id == commandId ? row : nullptr;
}
} // namespace

// Asks the same two lookups as RunCommandOnDocument, so the answer is true exactly for the ids
// that run something there.
bool HasExecutorRow(UINT commandId)
{
    return FindColorPreset(commandId) || FindRow(commandId);
}

int RunCommandOnDocument(CImageDoc& doc, UINT commandId, HWND status, CProgressCtrl* progress)
{
    // The presets have no rows in the table, so they are looked up separately by their own list.
    if (const ColorPreset* preset = FindColorPreset(commandId))
        return ApplyColorPreset(doc, *preset, status, progress);
    const ExecutorRow* row = FindRow(commandId);
    // An id found in neither place gives 1, the same as a step that was done; a caller that must
    // tell the two apart has to ask HasExecutorRow.
    return row ? row->run(doc, commandId, status, progress) : 1;
}
