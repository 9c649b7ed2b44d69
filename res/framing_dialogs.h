/*
 * Numbers the controls of six dialogs between 2400 and 2529, in a separate block for each dialog,
 * so no number here stands for two controls. Within a block, a value's number comes first and is
 * followed by that of the spin or slider that goes with it, where it has one. Two sets of buttons
 * have a constant for their first button only, and the numbers straight after it are taken as
 * well. The dialogs' layouts must use the same numbers as these constants.
 */
#pragma once
// Control ids of the frame, bevel frame, photo frame, watermark, drop shadow and reflection
// dialogs.

#include "platform/win_types.h"

// "Frame"
inline constexpr int IDC_FRAME_TYPE = 2400;
// Width, height, outer and inner take two numbers each, the value and then its spin: 2401 and 2402
// for the width, 2407 and 2408 for the inner one.
inline constexpr int IDC_FRAME_WIDTH = 2401;
inline constexpr int IDC_FRAME_WIDTH_SPIN = 2402;
inline constexpr int IDC_FRAME_HEIGHT = 2403;
inline constexpr int IDC_FRAME_HEIGHT_SPIN = 2404;
inline constexpr int IDC_FRAME_OUTER = 2405;
inline constexpr int IDC_FRAME_OUTER_SPIN = 2406;
inline constexpr int IDC_FRAME_INNER = 2407;
inline constexpr int IDC_FRAME_INNER_SPIN = 2408;
inline constexpr int IDC_FRAME_COLOR = 2409;
// The last number of this block; the next block starts at 2420, so 2411 to 2419 are free in this
// header for further frame controls.
inline constexpr int IDC_FRAME_COLOR_MENU = 2410;
// "Bevel Frame"
inline constexpr int IDC_BEVEL_FRAME_UP = 2420; // "Down" is 2421, the next button
// Starts at 2422, not 2421, because the Down button holds 2421 without a constant of its own.
inline constexpr int IDC_BEVEL_FRAME_WIDTH = 2422;
inline constexpr int IDC_BEVEL_FRAME_WIDTH_SPIN = 2423;
inline constexpr int IDC_BEVEL_FRAME_HEIGHT = 2424;
inline constexpr int IDC_BEVEL_FRAME_HEIGHT_SPIN = 2425;
// "Photo Frame"
inline constexpr int IDC_PHOTO_FRAME_EDGE_COLOR = 2440;
inline constexpr int IDC_PHOTO_FRAME_RADIUS = 2441;
inline constexpr int IDC_PHOTO_FRAME_RADIUS_SLIDER = 2442;
inline constexpr int IDC_PHOTO_FRAME_SIZE = 2443;
inline constexpr int IDC_PHOTO_FRAME_SIZE_SLIDER = 2444;
inline constexpr int IDC_PHOTO_FRAME_BORDER_COLOR = 2445;
inline constexpr int IDC_PHOTO_FRAME_BORDER = 2446;
inline constexpr int IDC_PHOTO_FRAME_BORDER_SLIDER = 2447;
inline constexpr int IDC_PHOTO_FRAME_BACKGROUND_COLOR = 2448;
inline constexpr int IDC_PHOTO_FRAME_FONT = 2449;
inline constexpr int IDC_PHOTO_FRAME_STYLE = 2450;
inline constexpr int IDC_PHOTO_FRAME_TEXT_COLOR = 2451;
// The title and the name use the same four steps: the item, its text, its size and the size
// slider. The title has 2452 to 2455 and the name 2456 to 2459, so each name control is its title
// counterpart plus 4.
inline constexpr int IDC_PHOTO_FRAME_TITLE = 2452;
inline constexpr int IDC_PHOTO_FRAME_TITLE_TEXT = 2453;
inline constexpr int IDC_PHOTO_FRAME_TITLE_SIZE = 2454;
inline constexpr int IDC_PHOTO_FRAME_TITLE_SIZE_SLIDER = 2455;
inline constexpr int IDC_PHOTO_FRAME_NAME = 2456;
inline constexpr int IDC_PHOTO_FRAME_NAME_TEXT = 2457;
inline constexpr int IDC_PHOTO_FRAME_NAME_SIZE = 2458;
inline constexpr int IDC_PHOTO_FRAME_NAME_SIZE_SLIDER = 2459;
// "Watermark"
inline constexpr int IDC_WATERMARK_TEXT = 2470;
inline constexpr int IDC_WATERMARK_FONT = 2471;
inline constexpr int IDC_WATERMARK_SIZE = 2472;
inline constexpr int IDC_WATERMARK_SIZE_SLIDER = 2473;
inline constexpr int IDC_WATERMARK_OPACITY = 2474;
inline constexpr int IDC_WATERMARK_OPACITY_SLIDER = 2475;
inline constexpr int IDC_WATERMARK_BOTTOM_LEFT = 2476; // then bottom right, top left, top right
// The corner buttons fill 2476 to 2479 (2478 is top left, for example), so the margins can't start
// before 2480.
inline constexpr int IDC_WATERMARK_MARGIN_X = 2480;
inline constexpr int IDC_WATERMARK_MARGIN_X_SPIN = 2481;
inline constexpr int IDC_WATERMARK_MARGIN_Y = 2482;
inline constexpr int IDC_WATERMARK_MARGIN_Y_SPIN = 2483;
inline constexpr int IDC_WATERMARK_SAVE_SETTINGS = 2484;
// "Photo Drop Shadow"
inline constexpr int IDC_PHOTO_SHADOW_X = 2490;
inline constexpr int IDC_PHOTO_SHADOW_X_SPIN = 2491;
inline constexpr int IDC_PHOTO_SHADOW_Y = 2492;
inline constexpr int IDC_PHOTO_SHADOW_Y_SPIN = 2493;
inline constexpr int IDC_PHOTO_SHADOW_SIZE = 2494;
inline constexpr int IDC_PHOTO_SHADOW_SIZE_SPIN = 2495;
inline constexpr int IDC_PHOTO_SHADOW_COLOR = 2496;
// Opacity takes three numbers, value, spin and slider (2497, 2498, 2499), as the radius does from
// 2501; the offsets and the size have no slider.
inline constexpr int IDC_PHOTO_SHADOW_OPACITY = 2497;
inline constexpr int IDC_PHOTO_SHADOW_OPACITY_SPIN = 2498;
inline constexpr int IDC_PHOTO_SHADOW_OPACITY_SLIDER = 2499;
inline constexpr int IDC_PHOTO_SHADOW_ALLOW = 2500;
inline constexpr int IDC_PHOTO_SHADOW_RADIUS = 2501;
inline constexpr int IDC_PHOTO_SHADOW_RADIUS_SPIN = 2502;
inline constexpr int IDC_PHOTO_SHADOW_RADIUS_SLIDER = 2503;
inline constexpr int IDC_PHOTO_SHADOW_BACKGROUND = 2504;
// "Perspective Reflection"
inline constexpr int IDC_REFLECTION_BACKGROUND = 2520;
inline constexpr int IDC_REFLECTION_COLOR = 2521;
// From here each value is even and its slider is the next odd number, up to 2528 and 2529 for the
// angle.
inline constexpr int IDC_REFLECTION_FADE = 2522;
inline constexpr int IDC_REFLECTION_FADE_SLIDER = 2523;
inline constexpr int IDC_REFLECTION_CAMERA = 2524;
inline constexpr int IDC_REFLECTION_CAMERA_SLIDER = 2525;
inline constexpr int IDC_REFLECTION_DISTANCE = 2526;
inline constexpr int IDC_REFLECTION_DISTANCE_SLIDER = 2527;
inline constexpr int IDC_REFLECTION_ANGLE = 2528;
inline constexpr int IDC_REFLECTION_ANGLE_SLIDER = 2529;
