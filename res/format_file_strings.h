#pragma once
// Strings of the GIF, JPEG and PNG file readers.

#include "platform/win_types.h"

inline constexpr UINT IDS_GIF_ANIMATED_FIRST_FRAME = 64445;
