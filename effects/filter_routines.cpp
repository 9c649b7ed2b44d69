// The routines of the plain filters: motion blur, add noise and HSV noise, the two
// table-driven families, emboss, bump map, bevel frame and shadows/highlights. Each reads its
// settings at every run and goes through one of the effect roads, so each run leaves one undo
// step.

#include "effects/filter_routines.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <memory>

#include "base/settings/profile.h"
#include "base/state/frame_globals.h"
#include "document/ClipboardPicture.h"
#include "document/ImageDoc.h"
#include "document/effect_roads.h"
#include "effects/bumpmap_engine.h"
#include "effects/hsv_noise.h"
#include "image/DibImage.h"
#include "image/ops/op_frame.h"
#include "image/ops/unsharp_mask.h"
#include "platform/message_box.h"
#include "res/effect_strings.h"
#include "res/image_strings.h"

namespace {
constexpr const char* kApplyNoises = "Apply noises";
constexpr const char* kNoClipboardImage = "There is no image in local clipboard";

// A family member: its undo name, failure text and kernel over the values read for it.
struct FamilyFilter {
    // The ids are 0 in the round corners row, and failureTextId is 0 in rows without a failure
    // text of their own.
    UINT undoNameId;
    UINT failureTextId;
    // All kernels share this signature so that one table can hold them; a kernel that needs fewer
    // values ignores the rest.
    BOOL (*run)(CDibImage& work, double value, int second, int third, CProgressCtrl* progress);
};

std::string family_section(const char* prefix, UINT type)
{
    // Type 5 with the prefix "FilterType" gives "FilterType 5", while "FilterType1" gives
    // "FilterType1 5", so the same type number in the two families reads different settings.
    return std::string(prefix) + " " + std::to_string(type);
}

// One-value family ("FilterType %u"/"Value1", "Value2"): defaults by type.
constexpr int kOneValueDefaults[] = {1, 1, 60, 1, 5, 150, 5, 16, 10};

// The position in the table is the type number and must match kOneValueDefaults. Type 5, for
// example, is wave with a default of 150, and type 8 is selective sharpening with a default of 10.
const FamilyFilter kOneValueFilters[] = {
    {IDS_MEDIAN, IDS_FAILED_MEDIAN,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Median(unsigned(int(v)), p); }},
    {IDS_EMBOSS, IDS_FAILED_TO_EMBOSS_THE_IMAGE,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.EmbossEdges(int(v), p); }},
    {IDS_TWIRL, IDS_FAILED_TO_TWIRL,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) {
         return w.Twirl(v, g_backgroundColor, p);
     }},
    {IDS_SMOOTH, IDS_FAILED_TO_SMOOTH,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Smooth(unsigned(int(v)), p); }},
    {IDS_OIL_PAINT, IDS_FAILED_TO_OIL_PAINT,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.OilPaint(int(v), p); }},
    {IDS_WAVE, IDS_FAILED_TO_WAVE,
     [](CDibImage& w, double length, int amplitude, int, CProgressCtrl* p) {
         // The stored order and the call order differ: "Value1" is the length and "Value2" the
         // amplitude, but Wave takes the amplitude first.
         return w.Wave(amplitude, length, g_backgroundColor, p);
     }},
    {IDS_SPREAD, IDS_FAILED_SPREAD,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Spread(unsigned(int(v)), p); }},
    {0, 0, nullptr}, // round corners: a layered recipe of its own
    {IDS_SELECTIVE_SHARPENING, IDS_FAILED_SELECTIVE_SHARPENING,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) {
         return w.SelectiveSharpen(p, nullptr, int(v), FALSE);
     }},
};

// Float family ("FilterType1 %u"/"Value", "Value2", "Value3"): the text default of "Value".
constexpr double kFloatDefaults[] = {1.0, 0.0, 1.0, 1.0, 1.0, 50.0, 1.0, 1.0, 5.0};
// Only entries 3 and 8 are read: 50 is the unsharp mask's amount in percent, 25 the maximum for
// selective blur. The zeros just keep the positions aligned with the types.
constexpr int kFloatSecondDefaults[] = {0, 0, 0, 50, 0, 0, 0, 0, 25};

BOOL unsharp(CDibImage& work, double radius, int amountPercent, int threshold,
             CProgressCtrl* progress)
{
    // The settings hold the amount in percent and the mask takes a fraction, so 50 becomes 0.5.
    // Dividing by 100.0 rather than 100 keeps the fraction.
    return UnsharpMask(nullptr, &work, radius, amountPercent / 100.0, threshold, 0, progress);
}

// Indexed by type like the table above, with its defaults in kFloatDefaults and
// kFloatSecondDefaults. All three must be reordered together, and kAutoSharpenType in
// filter_commands.cpp must follow row 1.
const FamilyFilter kFloatFilters[] = {
    {IDS_GAUSSIAN_BLUR, 0,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) {
         return w.GaussianBlur(nullptr, p, v, v, 0);
     }},
    {IDS_AUTO_SHARPEN, 0,
     [](CDibImage& w, double, int, int, CProgressCtrl* p) {
         // The width is that of the work image handed in by the road, so the strength is worked
         // out at each run and the stored "Value" plays no part in it.
         const AutoSharpenParameters a = auto_sharpen_parameters(w.GetWidth());
         return unsharp(w, a.radius, a.amountPercent, a.threshold, p);
     }},
    {IDS_SHARPEN, IDS_FAILED_TO_SHARPEN,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Sharpen(int(v), p); }},
    {IDS_UNSHARP_MASK, 0,
     [](CDibImage& w, double v, int amount, int threshold, CProgressCtrl* p) {
         return unsharp(w, v, amount, threshold, p);
     }},
    {IDS_SOLARIZE, IDS_FAILED_TO_SOLARIZE,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Solarize(v, p); }},
    {IDS_PINCH, IDS_FAILED_TO_PINCH,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) {
         return w.Pinch(v, g_backgroundColor, p);
     }},
    {IDS_SHARPEN_EDGES, IDS_FAILED_TO_DETECT_EDGES,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.DetectEdges(int(v), p); }},
    {IDS_CHARCOAL_PAINT, IDS_FAILED_TO_CHARCOAL,
     [](CDibImage& w, double v, int, int, CProgressCtrl* p) { return w.Charcoal(int(v), p); }},
    {IDS_SELECTIVE_BLUR, IDS_FAILED_SELECTIVE_BLUR,
     [](CDibImage& w, double v, int maximum, int, CProgressCtrl* p) {
         return w.SelectiveBlur(p, nullptr, v, maximum, FALSE);
     }},
};

// Both tables and their default arrays have nine entries. The two family routines test the type
// against this before they index, so a new row needs a new size here.
constexpr UINT kFamilySize = 9;
constexpr UINT kRoundCornersType = 7;

int run_family_member(CImageDoc& doc, const FamilyFilter& filter, double value, int second,
                      int third, HWND status, CProgressCtrl* progress)
{
    // Both ids come from the table row, so the undo step and the failure text carry the name of
    // the filter that ran.
    const EffectSteps steps{filter.undoNameId, filter.failureTextId};
    // The kernels take the value as an int or a real; one that is neither fails the run.
    const bool valid = parameter_within(value, INT_MAX);
    // The check on the value is made here but acted on inside the kernel, so a bad value takes the
    // same failure path as a kernel that returns FALSE. The && must keep its order: converting a
    // real outside the int range to int is undefined in C++, and several kernels do that
    // conversion.
    return effect_apply_in_place(
        doc, doc.GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) {
            return valid && filter.run(work, value, second, third, p);
        },
        status, progress);
}
} // namespace

// The radius grows with the exact scale, the amount and threshold only in whole steps of 3. A
// width of 2000 gives a scale of 2.5, hence a radius of 125, an amount of 6 percent and a
// threshold of 6. At 1000 the radius is already 62.5 while the other two are still 3.
AutoSharpenParameters auto_sharpen_parameters(int workWidth)
{
    // Widths up to and including 800 keep the base values, so small images are not scaled down to
    // an amount of 0.
    if (workWidth <= 800)
        return {50.0, 3, 3};
    const double scale = workWidth / 800.0;
    const int steps = int(scale) * 3;
    return {50.0 * scale, steps, steps};
}

int CImageDoc::ApplyMotionBlur(HWND status, CProgressCtrl* progress)
{
    const std::string section = DefaultSection();
    const double storedAngle = GetProfileReal(section.c_str(), "motion angle", 45.0);
    // An angle that is not a number of degrees within int range fails the run.
    const bool valid = parameter_within(storedAngle, INT_MAX);
    // The 0 is only a placeholder that avoids an undefined conversion; when the angle is not valid
    // the kernel below returns before using it.
    int angle = valid ? int(storedAngle) : 0;
    // Adds one full turn, so a stored -45 becomes 315.
    if (angle < 0)
        angle += 360;
    const int distance = GetProfileInt(section.c_str(), "motion distance", 5);
    const int type = GetProfileInt(section.c_str(), "motion type", 0);
    const EffectSteps steps{IDS_MOTION_BLUR, IDS_FAILED_TO_BLUR};
    // The lambda holds the locals by reference, which relies on the road running it before it
    // returns. The other routines here pass their kernels the same way.
    return effect_apply_in_place(
        *this, GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) {
            if (!valid)
                return FALSE;
            switch (type) {
            case 0:
                return work.MotionBlurLinear(angle, distance, p);
            case 1:
                return work.MotionBlurRadial(angle, distance, p);
            // Any type other than 0 and 1 zooms. The stored angle has no part in it, but a bad
            // angle still fails the run because it is tested first.
            default:
                return work.MotionBlurZoom(0, distance, p);
            }
        },
        status, progress);
}

int CImageDoc::ApplyAddNoise(HWND status, CProgressCtrl* progress)
{
    const int level = GetProfileInt("noise", "level", 10);
    const int type = GetProfileInt("noise", "type", 0);
    EffectSteps steps{IDS_ADD_NOISE, IDS_FAILED_TO_ADD_NOISE};
    steps.stepText = kApplyNoises;
    return effect_apply_in_place(
        *this, GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) { return work.AddNoise(level, type, p); }, status,
        progress);
}

int CImageDoc::ApplyHsvNoise(HWND status, CProgressCtrl* progress)
{
    EffectSteps steps{IDS_HSV_NOISE};
    steps.stepText = kApplyNoises;
    // Works on the active layer's image, not on GetActiveImage, which can be an edited mask or
    // channel.
    return effect_apply_in_place(
        *this, GetActiveLayerImage(), steps,
        [](CDibImage& work, CProgressCtrl*) {
            // No document: the whole work image, which a selection already cut to its bounds.
            hsv_noise_image(&work, nullptr, FALSE);
            return TRUE;
        },
        status, progress);
}

int CImageDoc::ApplyOneValueFilter(HWND status, UINT type, CProgressCtrl* progress)
{
    // Must come before the default is looked up, since the type indexes the array. An unknown type
    // returns 0 without touching the image, the status or the progress control.
    if (type >= kFamilySize)
        return 0;
    const std::string section = family_section("FilterType", type);
    const int value = GetProfileInt(section.c_str(), "Value1", kOneValueDefaults[type]);
    // This branch has to come before run_family_member: row 7 of the table has a null kernel, and
    // calling it would crash.
    if (type == kRoundCornersType) {
        // A group of its own, which reports nothing: the routine cannot fail once it runs.
        RoundLayerCorners(value);
        return effect_finish(status, progress, 1);
    }
    // Of this family only wave, type 5, has a second value, its amplitude; the others get 0, which
    // their kernels ignore.
    const int second = type == 5 ? GetProfileInt(section.c_str(), "Value2", 25) : 0;
    return run_family_member(*this, kOneValueFilters[type], value, second, 0, status, progress);
}

int CImageDoc::ApplyOneValueFloatFilter(HWND status, UINT type, CProgressCtrl* progress)
{
    if (type >= kFamilySize)
        return 0;
    const std::string section = family_section("FilterType1", type);
    // Kept in single precision, as it is stored; a value beyond that range is no number.
    const double stored = GetProfileReal(section.c_str(), "Value", kFloatDefaults[type]);
    // The range test precedes the cast because a double beyond float's range has no defined
    // conversion. A stored 1e39, above FLT_MAX at about 3.4e38, becomes NAN, and run_family_member
    // then fails the run without calling the kernel.
    const double value = parameter_within(stored, FLT_MAX) ? float(stored) : NAN;
    // Type 3 is the unsharp mask with its amount, type 8 selective blur with its maximum.
    const bool hasSecond = type == 3 || type == 8;
    const int second =
        hasSecond ? GetProfileInt(section.c_str(), "Value2", kFloatSecondDefaults[type]) : 0;
    // Only the unsharp mask has a third value, its threshold.
    const int third = type == 3 ? GetProfileInt(section.c_str(), "Value3", 0) : 0;
    return run_family_member(*this, kFloatFilters[type], value, second, third, status, progress);
}

int CImageDoc::ApplyEmboss(HWND status, CProgressCtrl* progress)
{
    // Any nonzero setting turns colour on.
    const BOOL colour = GetProfileInt("emboss", "color", 0);
    const int azimuth = GetProfileInt("emboss", "angle", 30);
    const int elevation = GetProfileInt("emboss", "height", 45);
    const int depth = GetProfileInt("emboss", "depth", 20);
    EffectSteps steps{IDS_EMBOSS, IDS_FAILED_TO_EMBOSS_IMAGE};
    steps.stepText = "Create shading effect";
    return effect_apply_in_place(
        *this, GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) {
            return work.Emboss(colour, azimuth, elevation, depth, p);
        },
        status, progress);
}

int CImageDoc::ApplyBumpMap(HWND status, CProgressCtrl* progress)
{
    BumpMapSettings settings;
    settings.azimuth = GetProfileInt("bumpmap", "angle", 135);
    settings.elevation = GetProfileInt("bumpmap", "height", 45);
    settings.depth = GetProfileInt("bumpmap", "depth", 20);
    settings.invert = GetProfileInt("bumpmap", "invert", 0);
    // Only the exact value 1 selects the clipboard; any other setting leaves the map null.
    const bool fromClipboard = GetProfileInt("bumpmap", "bumpmap", 0) == 1;
    // Resolved before the clipboard is read, so a document without an active image returns 0 with
    // no message about the clipboard.
    CDibImage* target = GetActiveImage();
    if (!target)
        return 0;
    std::unique_ptr<CDibImage> map;
    if (fromClipboard) {
        // Checked before anything is recorded, so the history stays as it was.
        map.reset(ReadClipboardAsImage(this));
        if (!map) {
            AfxMessageBox(kNoClipboardImage);
            // The run ends here with result 0, but still goes through effect_finish because the
            // status window and progress control were passed in for this run.
            return effect_finish(status, progress, 0);
        }
    }
    EffectSteps steps{IDS_BUMP_MAP};
    steps.stepText = "Create Bumpmaps";
    return effect_apply_in_place(
        *this, target, steps,
        [&](CDibImage& work, CProgressCtrl*) {
            // The kernel only borrows the map. The unique_ptr above owns it and frees it after the
            // road returns, on success and on failure.
            return bumpmap_apply(&work, this, &settings, map.get(), FALSE, FALSE);
        },
        status, progress);
}

int CImageDoc::ApplyBevelFrame(HWND status, CProgressCtrl* progress)
{
    // The flag is negated when it reaches the kernel: the default 0 passes TRUE to BevelFrame, and
    // a nonzero setting passes FALSE.
    const BOOL sunken = GetProfileInt("bevel", "up", 0);
    const int width = GetProfileInt("bevel", "width", 6);
    const int height = GetProfileInt("bevel", "height", 6);
    EffectSteps steps{IDS_BEVEL_FRAME, IDS_FAILED_TO_BEVEL};
    steps.invalidateOnPreviewCopy = true;
    // Unlike the other routines here, this one takes the snapshot road, so a change to the
    // in-place road does not reach it.
    return effect_apply_snapshot(
        *this, GetActiveImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) { return work.BevelFrame(width, height, !sunken, p); },
        status, progress);
}

int CImageDoc::ApplyShadowsHighlights(HWND status, CProgressCtrl* progress,
                                      CDibImage** shadowCache, CDibImage** highlightCache)
{
    // The kernel sends its own step texts and "Done"; the road stays silent.
    EffectSteps steps{IDS_SHADOWS_HIGHLIGHTS};
    steps.invalidateOnPreviewCopy = true;
    // The kernel gets the status window through the capture, and the road gets null in its place.
    // Passing the window to both would mix the road's texts with those of the kernel. The two
    // cache pointers go through to the kernel unchanged and are not read here.
    return effect_apply_in_place(
        *this, GetActiveLayerImage(), steps,
        [&](CDibImage& work, CProgressCtrl* p) {
            return work.ShadowsHighlights(status, p, shadowCache, highlightCache);
        },
        nullptr, progress);
}
