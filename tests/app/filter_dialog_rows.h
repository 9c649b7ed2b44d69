#pragma once
// The filter dialogs on the effect dialog frame, as their commands open them: the caption, the
// name of the step OK leaves, a slider that changes the preview (slider 0: none to move), and a
// value for the first number edit whose result differs from the stored value's.

#include "platform/win_types.h"
#include "res/command_ids.h"

struct FilterDialogRow {
    UINT id;
    const char* caption;
    const char* undoName;
    int sliderId;
    int sliderTo;
    const char* typed;
};

inline constexpr FilterDialogRow kFilterDialogRows[] = {
    {ID_FILTER_MEDIAN, "Median Cut Filter", "Median", 1460, 3, "3"},
    {ID_FILTER_EMBOSS_3D, "Emboss", "Emboss", 1460, 4, "4"},
    {ID_FILTER_TWIRL, "Twirl", "Twirl", 1460, 200, "200"},
    {ID_FILTER_SMOOTH, "Smooth", "Smooth", 1460, 3, "3"},
    {ID_FILTER_OIL_PAINT, "Oil Paint", "Oil Paint", 1460, 2, "2"},
    {ID_FILTER_WAVE, "Wave", "Wave", 1461, 5, "20"},
    {ID_FILTER_SPREAD, "Spread", "Spread", 1460, 9, "12"},
    {ID_FILTER_ROUND_CORNERS, "Round Corners", "Round Corner", 1460, 4, "4"},
    {ID_FILTER_SELECTIVE_SHARPENING, "Sharpen", "Selective Sharpening", 1460, 90, "90"},
    {ID_FILTER_GAUSSIAN_BLUR, "Gaussian Blur", "Gaussian Blur", 0, 0, "5"},
    {ID_FILTER_SHARPEN, "Sharpen", "Sharpen", 0, 0, "5"},
    {ID_FILTER_UNSHARP_MASK, "Unsharp Mask", "Unsharp Mask", 0, 0, "5"},
    {ID_FILTER_SOLARIZE, "Solarize", "Solarize", 0, 0, "50"},
    {ID_FILTER_PINCH, "Pinch", "Pinch", 0, 0, "-50"},
    {ID_FILTER_DETECT_EDGES, "Detect Edges", "Sharpen Edges", 0, 0, "5"},
    {ID_FILTER_CHARCOAL, "Charcoal Paint", "Charcoal Paint", 0, 0, "5"},
    {ID_FILTER_SELECTIVE_BLUR, "Selective Blur", "Selective Blur", 0, 0, "2"},
    {ID_FILTER_ADD_NOISE, "Add Noise", "Add Noise", 1460, 60, "60"},
    {ID_FILTER_MOTION_BLUR, "Motion Blur", "Motion Blur", 1461, 12, "90"},
    {ID_FILTER_EMBOSS, "Emboss", "Emboss", 1460, 50, "120"},
    {ID_FILTER_BUMP_MAP, "Bump Map", "Bump Map", 1460, 50, "45"},
    {ID_FILTER_SMART_SHARPEN, "Smart Sharpen and Contrast", "Smart Contrast and Sharpen", 1461, 100,
     "0"},
    {ID_ADJUST_SHADOWS_HIGHLIGHTS, "Shadows/Highlights", "Shadows and Highlights", 1460, 100,
     "100"},
};
