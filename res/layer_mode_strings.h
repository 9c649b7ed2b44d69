#pragma once
// String-table ids of the blend-mode names in the mode lists.

#include "platform/win_types.h"

inline constexpr UINT IDS_MODE_NORMAL = 37905;     // "Normal"
inline constexpr UINT IDS_MODE_DISSOLVE = 37906;   // "Dissolve"
inline constexpr UINT IDS_MODE_MULTIPLY = 37907;   // "Multiply"
inline constexpr UINT IDS_MODE_DIVIDE = 37908;     // "Divide"
inline constexpr UINT IDS_MODE_SCREEN = 37909;     // "Screen"
inline constexpr UINT IDS_MODE_OVERLAY = 37910;    // "Overlay"
inline constexpr UINT IDS_MODE_DIFFERENCE = 37911; // "Difference"
inline constexpr UINT IDS_MODE_ADDITION = 37912;   // "Addition"
inline constexpr UINT IDS_MODE_SUBTRACT = 37913;   // "Subtract"
inline constexpr UINT IDS_MODE_DARKEN = 37914;     // "Darken"
inline constexpr UINT IDS_MODE_LIGHTEN = 37915;    // "Lightening"
inline constexpr UINT IDS_MODE_HUE = 37916;        // "Hue"
inline constexpr UINT IDS_MODE_SATURATION = 37917; // "Saturation"
inline constexpr UINT IDS_MODE_COLOR = 37918;      // "Color"
inline constexpr UINT IDS_MODE_VALUE = 37919;      // "Value"
inline constexpr UINT IDS_MODE_BEHIND = 37920;     // "Behind"
