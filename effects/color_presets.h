#pragma once
// The one-click colour presets: fixed tone curves for the curves engine, applied to the
// active layer through two working copies that are merged back (recipe_layers.h), in one
// undo group named after the preset.

#include <span>
#include <vector>

#include "document/effect_status.h"

class CImageDoc;

// The extra step of a preset before its curves.
enum class PresetExtra {
    None,
    DesaturateLayer,         // the active image itself, by weighted grey (Classic B/W)
    DesaturateCopyLightness, // the working copy, by lightness, before the value curve (Sepia)
};

// One curve: a channel of the curves engine (0 value, 1 red, 2 green, 3 blue) and its
// control points as x, y pairs.
struct PresetCurve {
    int channel;
    std::vector<int> points;
};

struct ColorPreset {
    UINT commandId;
    UINT undoNameId;
    PresetExtra extra;
    std::vector<PresetCurve> curves; // in the order they are applied
};

// The eighteen presets.
std::span<const ColorPreset> ColorPresets();
// The preset of a command id; null for another id.
const ColorPreset* FindColorPreset(UINT commandId);

// The routine of a preset: 1 when applied, 0 without an active layer image (nothing
// changed, nothing sent). Sends "Apply <channel> curve" before each curve and "Done".
int ApplyColorPreset(CImageDoc& doc, const ColorPreset& preset, HWND status,
                     CProgressCtrl* progress);
