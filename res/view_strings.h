#pragma once
// String ids of the image view's status panes.

#include "platform/win_types.h"

inline constexpr UINT IDS_STATUS_IMAGE = 37314;       // "Image"
inline constexpr UINT IDS_STATUS_CANVAS_SIZE = 58069; // "(%d, %d)"
inline constexpr UINT IDS_STATUS_ORIGINAL_SIZE = 42906; // "Original Size: %s"

// Pointer input of the view.
inline constexpr UINT IDS_UNDO_LASSO_SELECT = 1067; // "Lasso Select"
inline constexpr UINT IDS_DRAWING_TO_EMPTY_AREA = 10758; // "Drawing to the empty area! ..."
