#pragma once
// String ids of the colour chooser sheet.

#include "platform/win_types.h"

inline constexpr UINT IDS_SELECT_COLOR = 65240; // "Select Color"
inline constexpr UINT IDS_USE_FOREGROUND_COLOR = 58070; // "Use Foreground Color"
inline constexpr UINT IDS_USE_BACKGROUND_COLOR = 58071; // "Use Background Color"
