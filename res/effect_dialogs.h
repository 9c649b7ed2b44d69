#pragma once
// Control ids of the effect dialogs.

#include "platform/win_types.h"

inline constexpr int IDC_EFFECT_PREVIEW = 1366;
inline constexpr int IDC_EFFECT_RESET = 48147;
inline constexpr int IDC_EFFECT_PROGRESS = 1367;

// "Inner Shadow"
inline constexpr int IDC_INNER_SHADOW_COLOR = 1400;
inline constexpr int IDC_INNER_SHADOW_SIZE = 1401;
inline constexpr int IDC_INNER_SHADOW_SIZE_SLIDER = 1402;
inline constexpr int IDC_INNER_SHADOW_CHOKE = 1403;
inline constexpr int IDC_INNER_SHADOW_CHOKE_SLIDER = 1404;
inline constexpr int IDC_INNER_SHADOW_EDGE = 1405; // "Center" is 1406, the next button
inline constexpr int IDC_INNER_SHADOW_DISTANCE = 1407;
inline constexpr int IDC_INNER_SHADOW_DISTANCE_SLIDER = 1408;
inline constexpr int IDC_INNER_SHADOW_ANGLE = 1409;
inline constexpr int IDC_INNER_SHADOW_BLEND = 1410;
inline constexpr int IDC_INNER_SHADOW_OPACITY = 1411;
inline constexpr int IDC_INNER_SHADOW_OPACITY_SLIDER = 1412;
inline constexpr int IDC_INNER_SHADOW_NOISE = 1413;
inline constexpr int IDC_INNER_SHADOW_NOISE_SLIDER = 1414;

// "Collage"
inline constexpr int IDC_COLLAGE_COLUMNS = 1420;
inline constexpr int IDC_COLLAGE_ROWS = 1421;
inline constexpr int IDC_COLLAGE_CELL_SIZE = 1422;
inline constexpr int IDC_COLLAGE_FEATURED = 1423;
inline constexpr int IDC_COLLAGE_ALIGN = 1424; // "Center" and "Right/Bottom" are the next two
inline constexpr int IDC_COLLAGE_COLOR = 1427;
inline constexpr int IDC_COLLAGE_FRAME = 1428;
