#pragma once
// Texts and string-table ids of the canvas geometry commands: turns and flips, canvas size,
// crop, trim and scaling.

#include "platform/win_types.h"

// Undo group names.
inline constexpr UINT IDS_UNDO_AUTO_CROP = 712;              // "Auto Crop"
inline constexpr UINT IDS_UNDO_AUTO_CROP_LAYER = 713;        // "Auto Crop Layer"
inline constexpr UINT IDS_UNDO_FLIP = 1009;                  // "Flip"
inline constexpr UINT IDS_UNDO_MIRROR = 1020;                // "Mirror"
inline constexpr UINT IDS_UNDO_CROP = 1025;                  // "Crop"
inline constexpr UINT IDS_UNDO_RESOLUTION = 47976;           // "Resolution"
inline constexpr UINT IDS_UNDO_LAYER_TO_CANVAS_SIZE = 48153; // "Layer to Canvas Size"
inline constexpr UINT IDS_UNDO_TRIM = 58052;                 // "Trim"
inline constexpr UINT IDS_UNDO_FIT_CANVAS_TO_LAYERS = 58077; // "Change Canvas Size to Fit Layers"
inline constexpr UINT IDS_UNDO_PANORAMA = 311;               // "Panorama"
inline constexpr UINT IDS_UNDO_FRAME = 58049;                // "Frame"

// Messages.
inline constexpr UINT IDS_MIRROR_FAILED = 50228;  // "Failed to mirror the image"
inline constexpr UINT IDS_NOTHING_TRIMMED = 58051; // "Failed or nothing to be trimmed from the image"
inline constexpr const char* kNoSelectionToTurn = "There is no selction.";

// Resampling methods as the Resize dialog lists them.
inline constexpr UINT IDS_INTERPOLATION_NEAREST = 52853;  // "Nearest Neighbor"
inline constexpr UINT IDS_INTERPOLATION_BILINEAR = 52852; // "Bilinear"
inline constexpr UINT IDS_INTERPOLATION_BICUBIC = 65532;  // "Bicubic"
inline constexpr UINT IDS_INTERPOLATION_LANCZOS3 = 52854; // "Lanczos3"

// Size units of the Resize dialog beyond those of the New Image dialog, and its proportion
// lock.
inline constexpr UINT IDS_UNIT_PERCENT = 54013; // "percent"
inline constexpr UINT IDS_NONE = 54014;    // "None"
inline constexpr UINT IDS_LOCK_WIDTH = 54015;   // "Width"
inline constexpr UINT IDS_LOCK_HEIGHT = 54016;  // "Height"

// Where the old canvas sits in the new one: "Upper Left Corner" .. "Bottom Right Corner".
inline constexpr UINT IDS_CANVAS_POSITION_FIRST = 65348;
