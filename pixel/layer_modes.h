#pragma once
// The 26 layer and paint modes: the blend of one backdrop byte (src1) with one layer or brush
// byte (src2), row by row. Each blend mode is a small pure function; one table gives the row
// function and the affects-alpha flag of every mode, chosen once per composite.

#include "platform/win_types.h"

enum LayerMode : int {
    LAYER_MODE_NORMAL = 0,
    LAYER_MODE_DISSOLVE = 1,
    LAYER_MODE_BEHIND = 2,
    LAYER_MODE_MULTIPLY = 3,
    LAYER_MODE_SCREEN = 4,
    LAYER_MODE_OVERLAY = 5,
    LAYER_MODE_DIFFERENCE = 6,
    LAYER_MODE_ADDITION = 7,
    LAYER_MODE_SUBTRACT = 8,
    LAYER_MODE_DARKEN_ONLY = 9,
    LAYER_MODE_LIGHTEN_ONLY = 10,
    LAYER_MODE_HUE = 11,
    LAYER_MODE_SATURATION = 12,
    LAYER_MODE_COLOR = 13,
    LAYER_MODE_VALUE = 14,
    LAYER_MODE_DIVIDE = 15,
    LAYER_MODE_DODGE = 16,
    LAYER_MODE_BURN = 17,
    LAYER_MODE_HARD_LIGHT = 18,
    LAYER_MODE_SOFT_LIGHT = 19,
    LAYER_MODE_GRAIN_EXTRACT = 20,
    LAYER_MODE_GRAIN_MERGE = 21,
    LAYER_MODE_COLOR_ERASE = 22,
    LAYER_MODE_ERASE = 23,
    LAYER_MODE_REPLACE = 24,
    LAYER_MODE_ANTI_ERASE = 25,
};

inline constexpr int kLayerModeCount = 26;

// Writes the mode result of w pixels of `bytes` colour bytes (both rows alike) into out.
using LayerModeRowFn = void (*)(const BYTE* src1, const BYTE* src2, BYTE* out, int w, int bytes);

// The row function of a blend mode (3-21); null for the modes whose result is the src2 row
// itself (0-2, 22-25) and for values outside 0-25. The hue, saturation, colour and value rows
// need 3-byte pixels.
LayerModeRowFn layer_mode_row_function(int mode);
// Whether the mode changes the backdrop's alpha as a layer of its own (normal, dissolve,
// behind and the erase and replace modes).
bool layer_mode_affects_alpha(int mode);
// True for hue, saturation, colour and value, which work on 3-byte pixels only.
bool layer_mode_needs_colour(int mode);

// The dissolve alpha of w pixels at (x, y) of the backdrop: reseeds the shared generator from
// the dissolve seeds of row y, skips x draws, then draws one value per pixel. A pixel keeps
// its source alpha (or 255 without one when the draw is within `opacity`) or becomes 0.
void dissolve_alpha_row(const BYTE* srcAlpha, BYTE* outAlpha, int x, int y, int opacity, int w);
