#pragma once
// Control ids of the filter dialogs: the one-value dialogs, noise, motion blur, emboss and
// bump map, smart sharpen, red eye, shadows/highlights and lighting. Each dialog numbers its
// own controls; the numbers repeat across them.

// Number edits, in row order.
inline constexpr int IDC_FILTER_EDIT_1 = 101;
inline constexpr int IDC_FILTER_EDIT_2 = 102;
inline constexpr int IDC_FILTER_EDIT_3 = 103;
inline constexpr int IDC_FILTER_EDIT_4 = 104;
inline constexpr int IDC_FILTER_EDIT_5 = 105;
inline constexpr int IDC_FILTER_EDIT_6 = 106;
inline constexpr int IDC_FILTER_EDIT_7 = 107;
inline constexpr int IDC_FILTER_EDIT_8 = 108;
inline constexpr int IDC_FILTER_ANGLE = 118;
// Sliders; the motion blur's dial is the first, the emboss dial the third.
inline constexpr int IDC_FILTER_SLIDER_1 = 1460;
inline constexpr int IDC_FILTER_SLIDER_2 = 1461;
inline constexpr int IDC_FILTER_SLIDER_3 = 1475;
inline constexpr int IDC_FILTER_SLIDER_4 = 1476;
inline constexpr int IDC_FILTER_SLIDER_5 = 1477;
// Arrows beside the number edits, in row order.
inline constexpr int IDC_FILTER_SPIN_1 = 1260;
inline constexpr int IDC_FILTER_SPIN_2 = 1261;
inline constexpr int IDC_FILTER_SPIN_3 = 1262;
// Real-valued spins over their edits.
inline constexpr int IDC_FILTER_REAL_SPIN = 1263;
inline constexpr int IDC_FILTER_REAL_SPIN_2 = 1264;
inline constexpr int IDC_FILTER_OPTION = 1339; // "Color shading", "Invert bump map", merge
inline constexpr int IDC_FILTER_LIST = 1019;   // the bump-map source, the light type

// "Add Noise"
inline constexpr int IDC_NOISE_AMOUNT = 5126;
inline constexpr int IDC_NOISE_UNIFORM = 1030; // "Gaussian" is the next button
// "Motion Blur"
inline constexpr int IDC_MOTION_LINEAR = 1032; // "Radial" and "Zoom" are the next two

// "Shadows/Highlights"
inline constexpr int IDC_HIGHLIGHT_AMOUNT_SLIDER = 1474;
inline constexpr int IDC_HIGHLIGHT_WIDTH_SLIDER = 1464;
inline constexpr int IDC_HIGHLIGHT_RADIUS_SLIDER = 1465;
inline constexpr int IDC_MIDTONE_SLIDER = 1466;
inline constexpr int IDC_BLACK_CLIP = 111;
inline constexpr int IDC_WHITE_CLIP = 112;

// "Remove Red Eyes"
inline constexpr int IDC_RED_EYE_AREA = 1632;
inline constexpr int IDC_RED_EYE_THRESHOLD = 1319;

// "Lighting"
inline constexpr int IDC_LIGHT_COLOR = 1403;
inline constexpr int IDC_LIGHT_INTENSITY = 1716;
inline constexpr int IDC_LIGHT_AMBIENCE = 1654;
inline constexpr int IDC_LIGHT_DIFFUSE = 1717;
inline constexpr int IDC_LIGHT_MIRROR = 1655;
inline constexpr int IDC_LIGHT_GLOSSY = 1656;
inline constexpr int IDC_LIGHT_PREVIEW = 1551;
