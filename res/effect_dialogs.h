/*
 * Numbers the controls of the effect and layer-style dialogs, so that dialog templates and dialog
 * code can agree on them. A value has to be unique only inside one dialog, and some repeat between
 * dialogs. In the shadow and layer-style groups a numeric field is followed by its slider at the
 * next id, while Glass and Spherize number their sliders apart. Some radio buttons have a name for
 * the first button only, and the ids just after it belong to the rest of the group.
 */
#pragma once
// Control ids of the effect dialogs.

#include "platform/win_types.h"

inline constexpr int IDC_EFFECT_PREVIEW = 1366;
// This id is above 32767 but still fits the unsigned 16 bits that WM_COMMAND carries. Held in a
// signed short it would turn into -17389 and no longer match.
inline constexpr int IDC_EFFECT_RESET = 48147;
inline constexpr int IDC_EFFECT_PROGRESS = 1367;

// "Inner Shadow"
inline constexpr int IDC_INNER_SHADOW_COLOR = 1400;
inline constexpr int IDC_INNER_SHADOW_SIZE = 1401;
inline constexpr int IDC_INNER_SHADOW_SIZE_SLIDER = 1402;
inline constexpr int IDC_INNER_SHADOW_CHOKE = 1403;
inline constexpr int IDC_INNER_SHADOW_CHOKE_SLIDER = 1404;
// The two buttons take 1405 and 1406, which is why the distance field starts at 1407. Giving 1406
// to another control would clash with "Center".
inline constexpr int IDC_INNER_SHADOW_EDGE = 1405; // "Center" is 1406, the next button
inline constexpr int IDC_INNER_SHADOW_DISTANCE = 1407;
inline constexpr int IDC_INNER_SHADOW_DISTANCE_SLIDER = 1408;
inline constexpr int IDC_INNER_SHADOW_ANGLE = 1409;
// The knob goes with the angle field at 1409 but is numbered after the noise slider, so unlike the
// knobs of the other styles it is not the angle's id plus one.
inline constexpr int IDC_INNER_SHADOW_KNOB = 1415;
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
// The three buttons fill 1424 to 1426. Subtracting this id from the checked button's id gives a
// choice of 0, 1 or 2.
inline constexpr int IDC_COLLAGE_ALIGN = 1424; // "Center" and "Right/Bottom" are the next two
inline constexpr int IDC_COLLAGE_COLOR = 1427;
inline constexpr int IDC_COLLAGE_FRAME = 1428;

// "Glass"
inline constexpr int IDC_GLASS_SPREAD = 101;
inline constexpr int IDC_GLASS_DENSITY = 102;
inline constexpr int IDC_GLASS_CURVINESS = 103;
// The sliders have to be paired with their fields by name: 101 goes with 1460, 102 with 1461, but
// 103 with 1475, so no fixed offset works.
inline constexpr int IDC_GLASS_SPREAD_SLIDER = 1460;
inline constexpr int IDC_GLASS_DENSITY_SLIDER = 1461;
inline constexpr int IDC_GLASS_CURVINESS_SLIDER = 1475;
// "Spherize"
inline constexpr int IDC_SPHERIZE_AMOUNT = 1764;
// Same number as the spread slider of "Glass", which does no harm while the two controls sit in
// different dialogs. Code that handles both dialogs can't tell them apart by id alone.
inline constexpr int IDC_SPHERIZE_SLIDER = 1460;

// The other layer-style dialogs. Their pickers are IDC_GRADIENT_PICKER and
// IDC_PATTERN_PICKER (res/picker_controls.h).
// "Color Overlay"
inline constexpr int IDC_COLOR_OVERLAY_COLOR = 2100;
inline constexpr int IDC_COLOR_OVERLAY_BLEND = 2101;
inline constexpr int IDC_COLOR_OVERLAY_OPACITY = 2102;
inline constexpr int IDC_COLOR_OVERLAY_OPACITY_SLIDER = 2103;
// "Gradient Overlay"
inline constexpr int IDC_GRADIENT_OVERLAY_REVERSE = 2110;
inline constexpr int IDC_GRADIENT_OVERLAY_SHAPE = 2111;
inline constexpr int IDC_GRADIENT_OVERLAY_OFFSET = 2112;
inline constexpr int IDC_GRADIENT_OVERLAY_OFFSET_SLIDER = 2113;
inline constexpr int IDC_GRADIENT_OVERLAY_SUPERSAMPLING = 2114;
inline constexpr int IDC_GRADIENT_OVERLAY_ANGLE = 2115;
inline constexpr int IDC_GRADIENT_OVERLAY_KNOB = 2116;
inline constexpr int IDC_GRADIENT_OVERLAY_BLEND = 2117;
inline constexpr int IDC_GRADIENT_OVERLAY_OPACITY = 2118;
// Last number before "Pattern Overlay" begins at 2120, so another control for this dialog needs an
// id from elsewhere.
inline constexpr int IDC_GRADIENT_OVERLAY_OPACITY_SLIDER = 2119;
// "Pattern Overlay"
inline constexpr int IDC_PATTERN_OVERLAY_BLEND = 2120;
inline constexpr int IDC_PATTERN_OVERLAY_OPACITY = 2121;
inline constexpr int IDC_PATTERN_OVERLAY_OPACITY_SLIDER = 2122;
// "Stroke"
inline constexpr int IDC_STROKE_COLOR = 2130;
inline constexpr int IDC_STROKE_SIZE = 2131;
inline constexpr int IDC_STROKE_SIZE_SLIDER = 2132;
inline constexpr int IDC_STROKE_POSITION = 2133;
inline constexpr int IDC_STROKE_BLEND = 2134;
inline constexpr int IDC_STROKE_OPACITY = 2135;
inline constexpr int IDC_STROKE_OPACITY_SLIDER = 2136;
// "Outer Glow" and "Inner Glow" (the glow's edge radio buttons: "Edge", then "Inside")
inline constexpr int IDC_GLOW_COLOR = 2140;
inline constexpr int IDC_GLOW_SIZE = 2141;
inline constexpr int IDC_GLOW_SIZE_SLIDER = 2142;
inline constexpr int IDC_GLOW_SPREAD = 2143; // "&Choke:" of the inner glow
inline constexpr int IDC_GLOW_SPREAD_SLIDER = 2144;
// "Inside" is 2146, unnamed here but in use, so the blend list comes at 2147.
inline constexpr int IDC_GLOW_EDGE = 2145;
inline constexpr int IDC_GLOW_BLEND = 2147;
inline constexpr int IDC_GLOW_OPACITY = 2148;
inline constexpr int IDC_GLOW_OPACITY_SLIDER = 2149;
inline constexpr int IDC_GLOW_NOISE = 2150;
inline constexpr int IDC_GLOW_NOISE_SLIDER = 2151;
// "Drop Shadow"
inline constexpr int IDC_DROP_SHADOW_COLOR = 2160;
inline constexpr int IDC_DROP_SHADOW_SIZE = 2161;
inline constexpr int IDC_DROP_SHADOW_SIZE_SLIDER = 2162;
inline constexpr int IDC_DROP_SHADOW_SPREAD = 2163;
inline constexpr int IDC_DROP_SHADOW_SPREAD_SLIDER = 2164;
inline constexpr int IDC_DROP_SHADOW_DISTANCE = 2165;
inline constexpr int IDC_DROP_SHADOW_DISTANCE_SLIDER = 2166;
inline constexpr int IDC_DROP_SHADOW_ANGLE = 2167;
inline constexpr int IDC_DROP_SHADOW_KNOB = 2168;
inline constexpr int IDC_DROP_SHADOW_BLEND = 2169;
inline constexpr int IDC_DROP_SHADOW_OPACITY = 2170;
inline constexpr int IDC_DROP_SHADOW_OPACITY_SLIDER = 2171;
inline constexpr int IDC_DROP_SHADOW_NOISE = 2172;
inline constexpr int IDC_DROP_SHADOW_NOISE_SLIDER = 2173;
// "Satin"
inline constexpr int IDC_SATIN_COLOR = 2180;
inline constexpr int IDC_SATIN_INVERSE = 2181;
inline constexpr int IDC_SATIN_SIZE = 2182;
inline constexpr int IDC_SATIN_SIZE_SLIDER = 2183;
inline constexpr int IDC_SATIN_DISTANCE = 2184;
inline constexpr int IDC_SATIN_DISTANCE_SLIDER = 2185;
inline constexpr int IDC_SATIN_ANGLE = 2186;
inline constexpr int IDC_SATIN_KNOB = 2187;
inline constexpr int IDC_SATIN_BLEND = 2188;
inline constexpr int IDC_SATIN_OPACITY = 2189;
inline constexpr int IDC_SATIN_OPACITY_SLIDER = 2190;
// "Bevel and Emboss"
inline constexpr int IDC_BEVEL_STYLE = 2200;
inline constexpr int IDC_BEVEL_DEPTH = 2201;
inline constexpr int IDC_BEVEL_DEPTH_SLIDER = 2202;
inline constexpr int IDC_BEVEL_SIZE = 2203;
inline constexpr int IDC_BEVEL_SIZE_SLIDER = 2204;
inline constexpr int IDC_BEVEL_SOFTEN = 2205;
inline constexpr int IDC_BEVEL_SOFTEN_SLIDER = 2206;
// Altitude starts at 2209 to leave 2208 to the second button.
inline constexpr int IDC_BEVEL_UP = 2207; // "Down" is 2208, the next button
inline constexpr int IDC_BEVEL_ALTITUDE = 2209;
inline constexpr int IDC_BEVEL_ALTITUDE_SLIDER = 2210;
inline constexpr int IDC_BEVEL_ANGLE = 2211;
inline constexpr int IDC_BEVEL_KNOB = 2212;
// Highlight and shadow list their four controls in the same order, so each shadow id is its
// highlight partner plus 4, as 2214 and 2218 for opacity.
inline constexpr int IDC_BEVEL_HIGHLIGHT_BLEND = 2213;
inline constexpr int IDC_BEVEL_HIGHLIGHT_OPACITY = 2214;
inline constexpr int IDC_BEVEL_HIGHLIGHT_OPACITY_SLIDER = 2215;
inline constexpr int IDC_BEVEL_HIGHLIGHT_COLOR = 2216;
inline constexpr int IDC_BEVEL_SHADOW_BLEND = 2217;
inline constexpr int IDC_BEVEL_SHADOW_OPACITY = 2218;
inline constexpr int IDC_BEVEL_SHADOW_OPACITY_SLIDER = 2219;
inline constexpr int IDC_BEVEL_SHADOW_COLOR = 2220;
// "3D Pattern Border"
inline constexpr int IDC_3D_SIZE = 2230;
inline constexpr int IDC_3D_SIZE_SLIDER = 2231;
inline constexpr int IDC_3D_BLEND = 2232;
inline constexpr int IDC_3D_OPACITY = 2233;
inline constexpr int IDC_3D_OPACITY_SLIDER = 2234;
