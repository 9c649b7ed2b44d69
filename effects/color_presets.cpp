/*
 * Holds the table of colour presets and applies one to the active layer. The table is built on
 * first use and then stays unchanged, so lookups can hand out pointers and spans into it. Applying
 * a preset stacks two copies of the active layer, runs the curves on the upper one, merges it down
 * into the lower and hands the result over in place of the working layers. All of this happens
 * inside one undo group, with the status texts sent along the way.
 */
#include "effects/color_presets.h"

#include <algorithm>
#include <iterator>

#include "adjust/curves.h"
#include "document/ImageDoc.h"
#include "document/Sprite.h"
#include "document/float_target_work.h"
#include "effects/recipe_layers.h"
#include "image/DibImage.h"
#include "image/desaturate_lightness.h"
#include "platform/status.h"
#include "res/command_ids.h"
#include "res/effect_strings.h"

namespace {
// The channel numbers of PresetCurve. They also index the texts in CurveStatus, and 0 marks the
// curve before which ApplyColorPreset makes the Sepia copy grey, so a change of numbering must
// reach all three.
constexpr int V = 0, R = 1, G = 2, B = 3;

using Curves = std::vector<PresetCurve>;

// The classic film look, shared by four presets.
const Curves& ClassicFilm()
{
    // The numbers are x, y pairs, so each list needs an even length: in the red curve 63 goes down
    // to 44 while 126 goes up to 171.
    static const Curves curves = {
        {R, {0, 0, 31, 7, 63, 44, 94, 117, 126, 171, 158, 204, 191, 224, 223, 239, 255, 253}},
        {G, {0, 0, 31, 12, 63, 69, 94, 134, 126, 175, 158, 202, 191, 220, 223, 236, 255, 252}},
        {B, {0, 0, 46, 43, 108, 148, 184, 210, 255, 255}},
    };
    return curves;
}

// Appends to its own copy of the first list, so the shared film curves stay as they are. The order
// matters: each curve works on what the one before left. Classic Red thus gets 2 + 3 = 5 curves,
// its own red curve running ahead of the film one.
Curves Then(Curves first, const Curves& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Each entry gives the command id, the name of the undo step, the extra step and the curves. The
// lookup goes by id, so the order of the entries has no effect on which preset is found; an id
// must appear once, as the first match wins.
std::vector<ColorPreset> MakePresets()
{
    using enum PresetExtra;
    return {
        {ID_PRESET_BLUE_AND_GREEN,
         IDS_PRESET_BLUE_AND_GREEN,
         None,
         {{V, {0, 0, 50, 46, 143, 172, 255, 255}},
          {R, {0, 0, 74, 49, 166, 147, 255, 255}},
          {G, {0, 0, 51, 32, 162, 178, 255, 255}},
          {B, {0, 0, 22, 40, 130, 117, 179, 205, 255, 255}}}},
        {ID_PRESET_CHILLS,
         IDS_PRESET_CHILLS,
         None,
         {{V, {0, 0, 40, 30, 104, 121, 255, 255}},
          {R, {0, 0, 113, 45, 191, 181, 255, 255}},
          {G, {0, 0, 19, 12, 118, 128, 255, 255}},
          {B, {0, 0, 32, 49, 94, 116, 204, 206, 255, 255}}}},
        {ID_PRESET_CLASSIC_B_W, IDS_PRESET_CLASSIC_BW, DesaturateLayer, ClassicFilm()},
        {ID_PRESET_CLASSIC_FILM, IDS_PRESET_CLASSIC_FILM, None, ClassicFilm()},
        {ID_PRESET_CLASSIC_RED, IDS_PRESET_CLASSIC_RED, None,
         Then({{V, {0, 0, 122, 129, 163, 202, 255, 255}}, {R, {0, 0, 120, 91, 157, 176, 255, 255}}},
              ClassicFilm())},
        {ID_PRESET_CLASSIC_PORTRAIT, IDS_PRESET_CLASSIC_PORTRAIT, None,
         Then({{V, {0, 0, 23, 20, 157, 173, 255, 255}},
               {R, {0, 0, 69, 69, 213, 218, 255, 255}},
               {G, {0, 0, 57, 47, 189, 196, 255, 255}},
               {B, {0, 0, 41, 46, 231, 228, 255, 255}}},
              ClassicFilm())},
        {ID_PRESET_CREAMY_LIGHT,
         IDS_PRESET_CREAMY_LIGHT,
         None,
         {{G, {0, 0, 40, 75, 166, 167, 220, 205, 255, 255}},
          {B, {0, 0, 31, 68, 69, 110, 151, 141, 206, 171, 241, 216, 255, 255}}}},
        {ID_PRESET_ICY_WINTER,
         IDS_PRESET_ICY_WINTER,
         None,
         {{V, {16, 0, 80, 112, 255, 245}},
          {R, {0, 0, 122, 101, 255, 255}},
          {B, {0, 0, 102, 114, 255, 255}}}},
        {ID_PRESET_NATURE,
         IDS_PRESET_NATURE,
         None,
         {{V, {0, 0, 72, 51, 169, 186, 255, 255}},
          {R, {0, 0, 81, 64, 186, 202, 255, 255}},
          {G, {0, 0, 45, 67, 195, 176, 255, 255}},
          {B, {0, 0, 45, 73, 190, 158, 255, 255}}}},
        {ID_PRESET_ORANGE,
         IDS_PRESET_ORANGE,
         None,
         {{V, {13, 0, 80, 112, 255, 245}},
          {R, {0, 0, 47, 27, 185, 210, 255, 255}},
          {G, {0, 0, 117, 104, 255, 255}},
          {B, {0, 0, 33, 46, 193, 155, 255, 255}}}},
        {ID_PRESET_PASTEL_HAZE,
         IDS_PRESET_PASTEL_HAZE,
         None,
         {{V, {0, 0, 90, 136, 255, 239}},
          {R, {0, 0, 40, 45, 167, 196, 255, 255}},
          {G, {0, 0, 122, 134, 255, 255}},
          {B, {0, 0, 31, 44, 174, 145, 255, 255}}}},
        {ID_PRESET_PURPLE,
         IDS_PRESET_PURPLE,
         None,
         {{R, {0, 0, 62, 32, 151, 168, 255, 255}}, {G, {0, 0, 59, 30, 153, 154, 255, 255}}}},
        {ID_PRESET_SOFT_WARM,
         IDS_PRESET_SOFT_WARM,
         None,
         {{V, {0, 0, 25, 18, 110, 141, 255, 255}},
          {R, {0, 0, 118, 137, 255, 255}},
          {G, {0, 0, 27, 53, 92, 95, 255, 255}},
          {B, {0, 0, 44, 69, 174, 127, 255, 255}}}},
        {ID_PRESET_SUMMER_HEAT,
         IDS_PRESET_SUMMER_HEAT,
         None,
         {{V, {0, 0, 72, 51, 169, 186, 255, 255}},
          {R, {0, 0, 57, 51, 146, 196, 255, 255}},
          {G, {0, 0, 59, 61, 183, 206, 255, 255}},
          {B, {0, 0, 45, 73, 190, 158, 255, 255}}}},
        {ID_PRESET_SUNRISE,
         IDS_PRESET_SUNRISE,
         None,
         {{R, {0, 0, 118, 90, 184, 235, 255, 255}},
          {G, {0, 0, 89, 52, 142, 133, 206, 196, 255, 255}}}},
        {ID_PRESET_CROSS_PROCESS,
         IDS_PRESET_CROSS_PROCESS,
         None,
         {{R, {0, 0, 56, 22, 211, 255}},
          {G, {0, 0, 56, 39, 208, 226, 255, 255}},
          {B, {0, 100, 255, 150}}}},
        {ID_PRESET_POLAROID_600,
         IDS_PRESET_POLAROID_600,
         None,
         {{R, {0, 112, 31, 139, 63, 153, 95, 166, 191, 205, 223, 219, 255, 235}},
          {G, {0, 77, 31, 101, 63, 115, 95, 128, 159, 154, 191, 167, 223, 181, 255, 199}},
          {B, {0, 0, 191, 124, 223, 145, 255, 172}}}},
        {ID_PRESET_SEPIA,
         IDS_PRESET_SEPIA,
         DesaturateCopyLightness,
         {{V, {0, 0, 126, 156, 255, 237}},
          {R, {0, 0, 119, 137, 255, 255}},
          {B, {0, 0, 44, 48, 166, 136, 255, 255}}}},
    };
}

// The vector is built on the first call and never resized, which keeps pointers and spans into it
// valid while the program runs.
const std::vector<ColorPreset>& Presets()
{
    static const std::vector<ColorPreset> presets = MakePresets();
    return presets;
}

// The channel is used as an index without a check and must be 0 to 3.
const char* CurveStatus(int channel)
{
    static const char* const kTexts[] = {"Apply value curve", "Apply red curve",
                                         "Apply green curve", "Apply blue curve"};
    return kTexts[channel];
}
} // namespace

std::span<const ColorPreset> ColorPresets()
{
    return Presets();
}

const ColorPreset* FindColorPreset(UINT commandId)
{
    const auto& presets = Presets();
    const auto it = std::find_if(presets.begin(), presets.end(), [commandId](const ColorPreset& p) {
        return p.commandId == commandId;
    });
    return it == presets.end() ? nullptr : &*it;
}

int ApplyColorPreset(CImageDoc& doc, const ColorPreset& preset, HWND status,
                     CProgressCtrl* progress)
{
    // Tested before the undo group opens, so leaving here needs no clean-up.
    CDibImage* image = doc.GetActiveLayerImage();
    CSprite* active = doc.GetActiveLayer();
    if (!image || !active)
        return 0;
    CWaitCursor wait;
    // Opened before any change and closed under the same id at the end, so the steps between
    // belong to one undo entry.
    doc.BeginUndoGroup(preset.undoNameId);
    {
        // Lives in the inner block so that its destructor runs before the undo group is closed.
        const FloatTargetWork floatWork(doc, TRUE);
        // Must come before the grey step, which for Classic B/W changes the active image itself.
        image->SaveUndo(preset.undoNameId, TRUE, RECT{});
        if (preset.extra == PresetExtra::DesaturateLayer)
            image->Desaturate(nullptr);
        // Copied after the grey step, so for Classic B/W both copies start out grey. The upper one
        // is made from the lower.
        CSprite* lower = recipe_stack_copy(doc, active);
        CSprite* upper = recipe_stack_copy(doc, lower);
        if (upper) {
            // Only the upper copy is changed; the lower keeps the picture without curves until the
            // merge.
            for (const PresetCurve& curve : preset.curves) {
                effect_send_status(status, CurveStatus(curve.channel));
                // Tied to the value curve, so a preset with this extra step needs exactly one
                // curve on channel 0: with none the copy would keep its colours, with two it would
                // be made grey again between curves.
                if (preset.extra == PresetExtra::DesaturateCopyLightness && curve.channel == 0)
                    desaturate_lightness(upper->GetImage());
                // The size passed is the count of numbers, not of points: a curve of four points
                // passes 8.
                curves_apply_points(&doc, upper->GetImage(), curve.channel, curve.points.data(),
                                    static_cast<int>(curve.points.size()));
            }
            // The merge is worked out first, as an argument; its result then goes on together with
            // the original active layer.
            recipe_keep_result(doc, recipe_merge_down(upper, lower), active);
        } else if (lower) {
            // Out of memory for the second copy: the first leaves again, nothing changed.
            doc.RemoveLayer(lower, FALSE);
            recipe_keep_result(doc, nullptr, active);
        }
    }
    doc.EndUndoGroup(preset.undoNameId);
    effect_finish(status, progress, 1);
    // A preview copy skips the refresh of thumbnails and views.
    if (!doc.IsPreviewCopy()) {
        doc.InvalidateChannelThumbnails();
        doc.UpdateAll();
    }
    return 1;
}
