#pragma once
// String-table ids of the layered photo recipes, the photo finishing recipes and exposure
// blending: undo names.

#include "platform/win_types.h"

inline constexpr UINT IDS_SOFT_FOCUS = 36;                 // "Soft Focus"
inline constexpr UINT IDS_SOFT_ORTON = 37;                 // "Soft Orton"
inline constexpr UINT IDS_OLD_POLAROID = 312;             // "Old Polaroid"
inline constexpr UINT IDS_PERSPECTIVE_REFLECTION = 313;    // "Perspective Reflection"
inline constexpr UINT IDS_HOLGA_BW = 1100;                 // "Holga Black and White"
inline constexpr UINT IDS_JAGGED_FRAME = 4255;             // "Jagged Frame"
inline constexpr UINT IDS_OLD_BLACK_FRAME = 4256;          // "Old Black Frame"
inline constexpr UINT IDS_VINTAGE_MATTE = 4259;            // "Vintage Matte"
inline constexpr UINT IDS_VELVIA_SATURATION = 8858;        // "Velvia Saturation"
inline constexpr UINT IDS_RANDOM_LOMO = 8878;              // "Random Lomo Effect"
inline constexpr UINT IDS_VIGNETTE = 8924;                 // "Vignette"
inline constexpr UINT IDS_COLOR_PENCIL = 8960;             // "Color Pencil On Paper"
inline constexpr UINT IDS_FILM_GRAIN = 9121;               // "Film Grain"
inline constexpr UINT IDS_RAINBOW_GRADIENT = 10009;        // "Rainbow Gradient"
inline constexpr UINT IDS_VINTAGE_COLOR_VARIATION = 43024; // "Vintage Photos with Color Variation."
inline constexpr UINT IDS_VINTAGE_PHOTO = 48169;           // "Vintage Photo"
inline constexpr UINT IDS_BLEACH_BYPASS = 48193;           // "Bleach Bypass Effect"
inline constexpr UINT IDS_WATER_PAINT = 58079;             // "Water Paint"
// Numbered here: the original table has no id for it.
inline constexpr UINT IDS_EXPOSURE_BLENDING = 59500; // "Exposure Blending"
