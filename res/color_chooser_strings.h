#pragma once
// String ids of the colour chooser sheet.

#include "platform/win_types.h"

inline constexpr UINT IDS_SELECT_COLOR = 65240; // "Select Color"
