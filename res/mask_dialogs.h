#pragma once
// Control ids and texts of the selection modification, quick mask options and channel
// properties dialogs.

#include "platform/win_types.h"

// Shrink, Grow and Border; Feather.
inline constexpr int IDC_SELECT_AMOUNT = 101;
inline constexpr int IDC_SELECT_AMOUNT_SLIDER = 1460;
inline constexpr int IDC_SHRINK_FROM_EDGE = 1339;
inline constexpr int IDC_FEATHER_SPIN = 1260;
inline constexpr const char* kShrinkSelectionTitle = "Shrink Selection";
inline constexpr const char* kFeatherTitle = "Feather";

// Quick Mask Options and Channel Properties.
inline constexpr int IDC_MASK_OPACITY = 1426;
inline constexpr int IDC_MASK_OPACITY_SLIDER = 1460;
inline constexpr int IDC_MASK_OVERLAY_COLOR = 1403;
inline constexpr int IDC_CHANNEL_NAME = 1306;
inline constexpr int IDC_CHANNEL_OPACITY_SPIN = 1264;
inline constexpr int IDC_CHANNEL_COLOR_SOURCE = 1019;
inline constexpr const char* kQuickMaskOptionsTitle = "Quick Mask Options";
inline constexpr const char* kChannelPropertiesTitle = "Channel Properties";
inline constexpr const char* kDefaultChannelName = "Alpha Channel";
inline constexpr UINT IDS_COLOR_SOURCE_BACKGROUND = 58064; // "Background"
inline constexpr UINT IDS_COLOR_SOURCE_FOREGROUND = 58065; // "Foreground"

// Load Selection and Path to Selection: the four operation buttons, first to fourth.
inline constexpr int IDC_OPERATION_REPLACE = 1728;
inline constexpr int IDC_OPERATION_ADD = 1002;
inline constexpr int IDC_OPERATION_SUBTRACT = 1729;
inline constexpr int IDC_OPERATION_INTERSECT = 1730;
inline constexpr int IDC_FROM_PATH_FEATHER = 101;
inline constexpr int IDC_FROM_PATH_FEATHER_SLIDER = 1460;
inline constexpr int IDC_FROM_PATH_ANTIALIAS = 1339;
inline constexpr const char* kLoadSelectionTitle = "Load Selection";
inline constexpr const char* kFromPathTitle = "Create Selection From Path";
