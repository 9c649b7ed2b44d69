#pragma once
// String ids of the image view's status panes.

#include "platform/win_types.h"

inline constexpr UINT IDS_STATUS_IMAGE = 37314;       // "Image"
inline constexpr UINT IDS_STATUS_CANVAS_SIZE = 58069; // "(%d, %d)"
inline constexpr UINT IDS_STATUS_ORIGINAL_SIZE = 42906; // "Original Size: %s"
