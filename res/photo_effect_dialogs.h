#pragma once
// Control ids of the photo effect dialogs (Orton, soft focus, water paint, lomo, vignette,
// Velvia, exposure blending, film grain, colour pencil, texturizer, vintage, rainbow). Each
// dialog numbers its own controls; the numbers repeat across them.

inline constexpr int IDC_PHOTO_EDIT_1 = 101;
inline constexpr int IDC_PHOTO_EDIT_2 = 102;
inline constexpr int IDC_PHOTO_EDIT_3 = 103;
inline constexpr int IDC_PHOTO_EDIT_4 = 104;
inline constexpr int IDC_PHOTO_SLIDER_1 = 1460;
inline constexpr int IDC_PHOTO_SLIDER_2 = 1461;
inline constexpr int IDC_PHOTO_SLIDER_3 = 1475;
inline constexpr int IDC_PHOTO_SLIDER_4 = 1476;
inline constexpr int IDC_PHOTO_MERGE_ADJUSTMENT_LAYERS = 1339;
inline constexpr int IDC_PHOTO_MERGE_LAYERS = 1340;
inline constexpr int IDC_VIGNETTE_COLOR = 1404;
inline constexpr int IDC_VIGNETTE_OPACITY = 1426;
inline constexpr int IDC_VIGNETTE_OFFSET_X_SPIN = 1261;
inline constexpr int IDC_VIGNETTE_OFFSET_Y_SPIN = 1262;
inline constexpr int IDC_VIGNETTE_FACTOR_SPIN = 1263; // also the Velvia intensity spin
inline constexpr int IDC_VELVIA_LESS_BLUE = 1339;
inline constexpr int IDC_VELVIA_MASK = 1341;
// Film grain, colour pencil and texturizer.
inline constexpr int IDC_PHOTO_FIRST_RADIO = 980;
inline constexpr int IDC_TEXTURIZER_ANGLE = 118;
inline constexpr int IDC_TEXTURIZER_DEPTH = 1428;
inline constexpr int IDC_TEXTURIZER_DEPTH_SLIDER = 1465;
// Vintage photo with colour variation and rainbow mapping.
inline constexpr int IDC_VINTAGE_TOP_COLOR = 1403;
inline constexpr int IDC_VINTAGE_MIDDLE_COLOR = 1404;
inline constexpr int IDC_VINTAGE_BLEACH_BYPASS = 1339;
inline constexpr int IDC_RAINBOW_FROM_COLOR = 1403;
inline constexpr int IDC_RAINBOW_TO_COLOR = 1404;
inline constexpr int IDC_RAINBOW_OFFSET_SLIDER = 1460;
