#pragma once
// Texts of the colour adjustments: undo step names and the messages of their settings files.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_LEVEL = 1075; // "Level"
inline constexpr UINT IDS_UNDO_CURVE = 1076; // "Curve"
inline constexpr UINT IDS_UNDO_POSTERIZE = 43686; // "Posterize"
inline constexpr UINT IDS_UNDO_THRESHOLD = 58008; // "Threshold"

// Settings file messages; %s is the path.
inline constexpr const char* kAdjustFileOpenFailed = "Unable to open file %s";
inline constexpr const char* kAdjustFileReadFailed = "Error in reading file %s";

// The channel lists of the adjustment dialogs.
inline constexpr UINT IDS_CHANNEL_RED = 64439;   // "Red"
inline constexpr UINT IDS_CHANNEL_GREEN = 64440; // "Green"
inline constexpr UINT IDS_CHANNEL_BLUE = 64441;  // "Blue"
inline constexpr UINT IDS_CHANNEL_VALUE = 64442; // "Value"
inline constexpr UINT IDS_CHANNEL_ALPHA = 64444; // "Alpha"
