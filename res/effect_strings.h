#pragma once
// String-table ids of the filter and effect commands: undo step names and failure texts.

#include "platform/win_types.h"

// Direct filters.
inline constexpr UINT IDS_FILTER = 1010;                       // "Filter"
inline constexpr UINT IDS_BLUR = 1034;                         // "Blur"
inline constexpr UINT IDS_DESPECKLE = 1033;                    // "Despeckle"
inline constexpr UINT IDS_FAILED_TO_BLUR = 271;                // "Failed to blur"
inline constexpr UINT IDS_FAILED_HORIZONTAL_EDGES = 281;       // "Failed to Find Horizontal Edges"
inline constexpr UINT IDS_FAILED_VERTICAL_EDGES = 282;         // "Failed to Find Vertical Edges"
inline constexpr UINT IDS_FAILED_MEAN_FILTER = 322;            // "Failed to do mean filter"
inline constexpr UINT IDS_FAILED_TO_DESPECKLE = 53032;         // "Failed to despeckle the image"
inline constexpr UINT IDS_FAILS_TO_GET_SELECTED_IMAGE = 64430; // "Fails to get the selected image."

// Undo names that have no id of their own in the original table: numbered here, apart from
// the given ids.
inline constexpr UINT IDS_FIND_EDGES = 59400; // "Find Edges"

// The colour presets, in the order of the "Color" menu, then the photography three.
inline constexpr UINT IDS_PRESET_BLUE_AND_GREEN = 59401;
inline constexpr UINT IDS_PRESET_CHILLS = 59402;
inline constexpr UINT IDS_PRESET_CLASSIC_BW = 59403;
inline constexpr UINT IDS_PRESET_CLASSIC_FILM = 59404;
inline constexpr UINT IDS_PRESET_CLASSIC_RED = 59405;
inline constexpr UINT IDS_PRESET_CLASSIC_PORTRAIT = 59406;
inline constexpr UINT IDS_PRESET_CREAMY_LIGHT = 59407;
inline constexpr UINT IDS_PRESET_ICY_WINTER = 59408;
inline constexpr UINT IDS_PRESET_NATURE = 59409;
inline constexpr UINT IDS_PRESET_ORANGE = 59410;
inline constexpr UINT IDS_PRESET_PASTEL_HAZE = 59411;
inline constexpr UINT IDS_PRESET_PURPLE = 59412;
inline constexpr UINT IDS_PRESET_SOFT_WARM = 59413;
inline constexpr UINT IDS_PRESET_SUMMER_HEAT = 59414;
inline constexpr UINT IDS_PRESET_SUNRISE = 59415;
inline constexpr UINT IDS_PRESET_CROSS_PROCESS = 59416;
inline constexpr UINT IDS_PRESET_POLAROID_600 = 59417;
inline constexpr UINT IDS_PRESET_SEPIA = 59418;

// The status texts every effect routine ends with.
inline constexpr const char* kEffectDone = "Done";
inline constexpr const char* kEffectError = "Error";
inline constexpr const char* kEffectFailed = "Failed"; // the distortions' word for it

// The distortions.
inline constexpr UINT IDS_GLASS_EFFECT = 5; // "Glass Effect"
inline constexpr UINT IDS_SPHERIZE = 1103;  // "Spherize"

// The effect engines.
inline constexpr UINT IDS_TILE = 8639;            // "Tile"
inline constexpr UINT IDS_RAINBOW_MAPPING = 8920; // "Rainbow Mapping"
inline constexpr UINT IDS_FLARE = 48063;          // "Flare"
inline constexpr UINT IDS_LIGHTING = 48064;       // "Lighting"

// The parameterised filter routines.
inline constexpr UINT IDS_ADD_NOISE = 1017;                     // "Add Noise"
inline constexpr UINT IDS_FAILED_TO_ADD_NOISE = 280;            // "Failed to add noise"
inline constexpr UINT IDS_MEDIAN = 58015;                       // "Median"
inline constexpr UINT IDS_FAILED_MEDIAN = 283;                  // "Failed to do median filter"
inline constexpr UINT IDS_EMBOSS = 1038;                        // "Emboss"
inline constexpr UINT IDS_FAILED_TO_EMBOSS_THE_IMAGE = 53029;   // "Failed to emboss the image"
inline constexpr UINT IDS_FAILED_TO_EMBOSS_IMAGE = 58024;       // "Failed to emboss image"
inline constexpr UINT IDS_TWIRL = 1036;                         // "Twirl"
inline constexpr UINT IDS_FAILED_TO_TWIRL = 53031;              // "Failed to twirl the image"
inline constexpr UINT IDS_SMOOTH = 58011;                       // "Smooth"
inline constexpr UINT IDS_FAILED_TO_SMOOTH = 58014;             // "Failed to smooth the image"
inline constexpr UINT IDS_OIL_PAINT = 58010;                    // "Oil Paint"
inline constexpr UINT IDS_FAILED_TO_OIL_PAINT = 58018;          // "Failed to oil paint the image"
inline constexpr UINT IDS_WAVE = 1048;                          // "Wave"
inline constexpr UINT IDS_FAILED_TO_WAVE = 58028;               // "Failed to wave the image"
inline constexpr UINT IDS_SPREAD = 58048;                       // "Spread"
inline constexpr UINT IDS_FAILED_SPREAD = 58047;                // "Failed to do spread effect"
inline constexpr UINT IDS_AUTO_SHARPEN = 8837;                  // "Auto Sharpen"
inline constexpr UINT IDS_SHARPEN = 1037;                       // "Sharpen"
inline constexpr UINT IDS_FAILED_TO_SHARPEN = 30212;            // "Failed to sharpen the image"
inline constexpr UINT IDS_UNSHARP_MASK = 1039;                  // "Unsharp Mask"
inline constexpr UINT IDS_SOLARIZE = 58037;                     // "Solarize"
inline constexpr UINT IDS_FAILED_TO_SOLARIZE = 58041;           // "Failed to solarize the image"
inline constexpr UINT IDS_PINCH = 58036;                        // "Pinch"
inline constexpr UINT IDS_FAILED_TO_PINCH = 58040;              // "Failed to pinch the image"
inline constexpr UINT IDS_SHARPEN_EDGES = 58035;                // "Sharpen Edges"
inline constexpr UINT IDS_FAILED_TO_DETECT_EDGES = 58034;       // "Failed to detect edges"
inline constexpr UINT IDS_CHARCOAL_PAINT = 58045;               // "Charcoal Paint"
inline constexpr UINT IDS_FAILED_TO_CHARCOAL = 58044;           // "Failed to charcoal paint"
inline constexpr UINT IDS_BUMP_MAP = 43726;                     // "Bump Map"
inline constexpr UINT IDS_INVERT_COLOR_ONLY = 33;               // "Invert Color Only"
inline constexpr UINT IDS_INVERT_LUMINOSITY = 34;               // "Invert Luminosity"
inline constexpr UINT IDS_FRAME = 58049;                        // "Frame"
inline constexpr UINT IDS_BEVEL_FRAME = 58050;                  // "Bevel Frame"
inline constexpr UINT IDS_FAILED_TO_BEVEL = 58059;              // "Failed to bevel the image"
// Numbered here: the original table has no id for them.
inline constexpr UINT IDS_MOTION_BLUR = 59440;                  // "Motion Blur"
inline constexpr UINT IDS_GAUSSIAN_BLUR = 59441;                // "Gaussian Blur"
inline constexpr UINT IDS_BORDER = 59442;                       // "Border"
inline constexpr UINT IDS_FAILED_SELECTIVE_SHARPENING = 59443;  // "Failed to selective sharpening the image"
inline constexpr UINT IDS_FAILED_SELECTIVE_BLUR = 59444;        // "Failed to selective blur the image"
inline constexpr UINT IDS_FAILED_TO_ADD_FRAME = 59445;          // "Failed to add frame the image"
inline constexpr UINT IDS_FAILED_TO_ADD_BORDER = 59446;         // "Failed to add border to the image"
inline constexpr UINT IDS_HSV_NOISE = 59447;                    // "HSV Noise"

// Smart sharpen and local contrast: undo names numbered here.
inline constexpr UINT IDS_SMART_CONTRAST_AND_SHARPEN = 59490; // "Smart Contrast and Sharpen"
inline constexpr UINT IDS_AUTO_LOCAL_CONTRAST = 59491;        // "Auto Local Contrast"

// Layer styles: undo group names, the refusal and the names of the gradient shapes.
inline constexpr UINT IDS_STYLE_NEEDS_ALPHA = 48073; // "The style layer needs alpha channel to create. "
inline constexpr UINT IDS_3D_BORDER = 48075;         // "3D Border"
inline constexpr UINT IDS_PATTERN_OVERLAY = 48154;   // "Pattern Overlay"
inline constexpr UINT IDS_SATIN = 48155;             // "Satin"
inline constexpr UINT IDS_INNER_SHADOW = 48156;      // "Inner Shadow"
inline constexpr UINT IDS_INNER_GLOW = 48157;        // "Inner Glow"
inline constexpr UINT IDS_GRADIENT_OVERLAY = 48158;  // "Gradient Overlay"
inline constexpr UINT IDS_COLOR_OVERLAY = 48159;     // "Color Overlay"
inline constexpr UINT IDS_STROKE_STYLE = 48160;      // "Stroke"
inline constexpr UINT IDS_STYLE_ADD_NOISE = 48162;   // "Add Noise" (the noise kernel's own snapshot)
inline constexpr UINT IDS_OUTER_GLOW = 48163;        // "Outer Glow"
inline constexpr UINT IDS_BEVEL_AND_EMBOSS = 48164;  // "Bevel and Emboss"
inline constexpr UINT IDS_DROP_SHADOW_STYLE = 43695; // "Drop Shadow"
inline constexpr UINT IDS_STYLE_BACKGROUND_LAYER = 99; // "Background", under a 3D pattern
inline constexpr UINT IDS_GRADIENT_SHAPE_LINEAR = 32943; // "Linear", then "Reflected", "Radial",
                                                         // "Diamond", "Angle", "Starburst"
