#pragma once
// Bitmap ids of the selection operation buttons (12 x 12, key colour 0xFF00FF).

#include "platform/win_types.h"

inline constexpr UINT IDB_SELECT_REPLACE = 22940;
inline constexpr UINT IDB_SELECT_ADD = 22941;
inline constexpr UINT IDB_SELECT_SUBTRACT = 22942;
inline constexpr UINT IDB_SELECT_INTERSECT = 22943;
inline constexpr COLORREF kButtonBitmapKey = 0xFF00FF;
