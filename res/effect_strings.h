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
