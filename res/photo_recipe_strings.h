#pragma once
// String-table ids of the layered photo recipes and exposure blending: undo names.

#include "platform/win_types.h"

inline constexpr UINT IDS_SOFT_FOCUS = 36;                 // "Soft Focus"
inline constexpr UINT IDS_SOFT_ORTON = 37;                 // "Soft Orton"
inline constexpr UINT IDS_RANDOM_LOMO = 8878;              // "Random Lomo Effect"
inline constexpr UINT IDS_VIGNETTE = 8924;                 // "Vignette"
inline constexpr UINT IDS_COLOR_PENCIL = 8960;             // "Color Pencil On Paper"
inline constexpr UINT IDS_VINTAGE_COLOR_VARIATION = 43024; // "Vintage Photos with Color Variation."
inline constexpr UINT IDS_BLEACH_BYPASS = 48193;           // "Bleach Bypass Effect"
inline constexpr UINT IDS_WATER_PAINT = 58079;             // "Water Paint"
// Numbered here: the original table has no id for it.
inline constexpr UINT IDS_EXPOSURE_BLENDING = 59500; // "Exposure Blending"
