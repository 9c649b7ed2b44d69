#pragma once
// Texts of the colour adjustments: undo step names and the messages of their settings files.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_LEVEL = 1075; // "Level"
inline constexpr UINT IDS_UNDO_CURVE = 1076; // "Curve"
inline constexpr UINT IDS_UNDO_POSTERIZE = 43686; // "Posterize"
inline constexpr UINT IDS_UNDO_THRESHOLD = 58008; // "Threshold"

inline constexpr UINT IDS_UNDO_HUE_SATURATION = 43683;      // "Hue/Saturation"
inline constexpr UINT IDS_UNDO_BRIGHTNESS_CONTRAST = 43689; // "Brightness/Contrast"
inline constexpr UINT IDS_UNDO_COLOR_BALANCE = 43858;       // "Color Balance"
inline constexpr UINT IDS_UNDO_COLOR_CAST = 48041;          // "Color Cast"
inline constexpr UINT IDS_UNDO_OLD_PHOTO = 48048;           // "Old Photo"

// The ranges of the colour balance and the channels of the hue-saturation.
inline constexpr UINT IDS_RANGE_SHADOWS = 286;    // "Shadows"
inline constexpr UINT IDS_RANGE_MIDTONES = 264;   // "Adjust Midtones"
inline constexpr UINT IDS_RANGE_HIGHLIGHTS = 289; // "Highlights"
inline constexpr UINT IDS_HUE_MASTER = 11009;     // "Master"; 11010-11015 red to magenta

// Settings file messages; %s is the path.
inline constexpr const char* kAdjustFileOpenFailed = "Unable to open file %s";
inline constexpr const char* kAdjustFileReadFailed = "Error in reading file %s";

// The channel lists of the adjustment dialogs.
inline constexpr UINT IDS_CHANNEL_RED = 64439;   // "Red"
inline constexpr UINT IDS_CHANNEL_GREEN = 64440; // "Green"
inline constexpr UINT IDS_CHANNEL_BLUE = 64441;  // "Blue"
inline constexpr UINT IDS_CHANNEL_VALUE = 64442; // "Value"
inline constexpr UINT IDS_CHANNEL_ALPHA = 64444; // "Alpha"

// The "Darkroom" panel.
inline constexpr UINT IDS_DARKROOM = 48009;             // "Darkroom", the panel's title
inline constexpr UINT IDS_DARKROOM_DARKER = 48044;      // "Darker: %u"
inline constexpr UINT IDS_DARKROOM_LIGHTER = 48045;     // "Lighter: %u"
inline constexpr UINT IDS_DARKROOM_BACKLIGHTING = 48046; // "Backlighting"
inline constexpr UINT IDS_DARKROOM_FILL_FLASH = 48047;  // "Fill Flash"
inline constexpr UINT IDS_DARKROOM_THRESHOLD = 48167;   // "Threshold: %u"
inline constexpr UINT IDS_UNDO_DARKROOM = 48168;        // "Darkroom", the panel's undo group
