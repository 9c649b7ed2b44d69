#pragma once
// String ids of the image view's status panes.

#include "platform/win_types.h"

inline constexpr UINT IDS_STATUS_IMAGE = 37314;       // "Image"
inline constexpr UINT IDS_STATUS_CANVAS_SIZE = 58069; // "(%d, %d)"
inline constexpr UINT IDS_STATUS_ORIGINAL_SIZE = 42906; // "Original Size: %s"

// Pointer input of the view.
inline constexpr UINT IDS_UNDO_LASSO_SELECT = 1067; // "Lasso Select"
inline constexpr UINT IDS_UNDO_INTELLIGENT_LASSO_SELECT = 1093; // "Intelligent Lasso Select"
inline constexpr UINT IDS_DRAWING_TO_EMPTY_AREA = 10758; // "Drawing to the empty area! ..."

// Selections, nudges, the clipboard and shapes of the view.
inline constexpr UINT IDS_UNDO_FUZZY_SELECT = 1068;      // "Fuzzy Select"
inline constexpr UINT IDS_UNDO_SELECT_BY_COLOR = 1065;   // "Select By Color"
inline constexpr UINT IDS_UNDO_CUT_CLEAR = 1040;         // "Cut/Clear"
inline constexpr UINT IDS_UNDO_LINE = 1027;              // "Line"
inline constexpr UINT IDS_UNDO_DRAW_ARROW = 1104;        // "Draw Arrow"
inline constexpr UINT IDS_UNDO_STROKE = 11004;           // "Stroke"
inline constexpr UINT IDS_STROKE_FAILED = 11005;         // "Stroke operation failed."
inline constexpr UINT IDS_UNDO_RECTANGLE = 11006;        // "Rectangle"
inline constexpr UINT IDS_UNDO_ELLIPSE = 11007;          // "Ellipse"
inline constexpr UINT IDS_UNDO_ROUNDED_RECTANGLE = 11016; // "Rounded Rectangle"
inline constexpr UINT IDS_COPY_FAILED = 30208;           // "Failed to copy.  The image ..."
inline constexpr UINT IDS_UNDO_NUDGE_MOVE = 43855;       // "Move"
inline constexpr UINT IDS_EMPTY_SELECTION_LAYER = 48144; // "It is empty selection. ..."
inline constexpr UINT IDS_CUT_FAILED = 50232;            // "Failed to cut.  The image ..."
inline constexpr UINT IDS_UNDO_DRAW_CURVE = 37330;       // "Draw Curve"
