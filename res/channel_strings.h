#pragma once
// String ids of the selection and alpha channels: their names and the undo steps of the
// mask operations.

#include "platform/win_types.h"

inline constexpr UINT IDS_SELECTION_NAME = 20;            // "Selection"
inline constexpr UINT IDS_CHANNEL_COPY_SUFFIX = 500;      // "Copy"
inline constexpr UINT IDS_UNDO_SELECT = 1049;             // "Select"
inline constexpr UINT IDS_UNDO_SELECT_LOAD = 1050;        // "Select Load"
inline constexpr UINT IDS_UNDO_SELECT_TRANSLATE = 1051;   // "Select Translate"
inline constexpr UINT IDS_UNDO_SELECT_SHRINK = 1052;      // "Select Shrink"
inline constexpr UINT IDS_UNDO_SELECT_GROW = 1053;        // "Select Grow"
inline constexpr UINT IDS_UNDO_SELECT_INVERT = 1054;      // "Select Invert"
inline constexpr UINT IDS_UNDO_SELECT_SHARPEN = 1055;     // "Select Sharpen"
inline constexpr UINT IDS_UNDO_SELECT_ALL = 1056;         // "Select All"
inline constexpr UINT IDS_UNDO_SELECT_BORDER = 1057;      // "Select Border"
inline constexpr UINT IDS_UNDO_SELECT_ROTATE = 1063;      // "Select Rotate"
inline constexpr UINT IDS_UNDO_FLIP_CHANNEL = 1073;       // "Flip Channel"
inline constexpr UINT IDS_UNDO_MIRROR_CHANNEL = 1074;     // "Mirror Channel"
inline constexpr UINT IDS_UNDO_ALPHA_TO_SELECTION = 1078; // "Alpha/Text to Selection"

// Pixel work through the selection.
inline constexpr UINT IDS_UNDO_PASTE = 1007;  // "Paste"
inline constexpr UINT IDS_UNDO_FILL = 1029;   // "Fill"
inline constexpr UINT IDS_UNDO_CLEAR = 48067; // "Clear"

// Quick mask: its channel's name and the steps that switch it.
inline constexpr const char* kQuickMaskChannelName = "Qmask";
inline constexpr UINT IDS_UNDO_ENABLE_QUICK_MASK = 48149;  // "Enable Quick Mask"
inline constexpr UINT IDS_UNDO_DISABLE_QUICK_MASK = 48150; // "Disable Quick Mask"

// Guide steps.
inline constexpr UINT IDS_UNDO_CLEAR_GUIDES = 48171;          // "Clear Guides"
inline constexpr UINT IDS_UNDO_ADD_VERTICAL_GUIDE = 48172;    // "Add Vertical Guide"
inline constexpr UINT IDS_UNDO_ADD_HORIZONTAL_GUIDE = 48173;  // "Add Horizontal Guide"
inline constexpr UINT IDS_UNDO_REMOVE_GUIDE = 48174;          // "Remove Guide"
inline constexpr UINT IDS_UNDO_MOVE_GUIDE = 48175;            // "Move Guide"
inline constexpr UINT IDS_GUIDE_LOCKED = 48176; // "The guide is locked and can't be moved."

// Titles of the selection amount dialog for Grow and Border.
inline constexpr UINT IDS_GROW_SELECTION_TITLE = 30247;   // "Grow Selection"
inline constexpr UINT IDS_BORDER_SELECTION_TITLE = 30248; // "Border Selection"

// The channel commands: Desaturate, red eye through a mask and the transparency commands.
inline constexpr UINT IDS_DESATURATE_FAILED = 69;                // "Failed to desaturate"
inline constexpr UINT IDS_UNDO_RED_EYE = 711;                    // "Red Eye"
inline constexpr UINT IDS_UNDO_DESATURATE = 1079;                // "Desaturate"
inline constexpr UINT IDS_UNDO_CREATE_TRANSPARENCY_ALPHA = 33021; // "Create Transparency (Alpha Channel)"
inline constexpr UINT IDS_UNDO_CREATE_TRANSPARENCY_BY_COLOR = 33030; // "Create Transparency By Color"
