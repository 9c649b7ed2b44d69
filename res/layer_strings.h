#pragma once
// String-table ids of the layer and undo step names.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_LAYER_OPACITY = 21;           // "Layer Opacity"
inline constexpr UINT IDS_UNDO_LAYER_BLEND_MODE = 22;        // "Layer Blend Mode"
inline constexpr UINT IDS_UNDO_LAYER_LOCK_TRANSPARENCY = 29; // "Layer Lock Transparency"
inline constexpr UINT IDS_UNDO_SCALE = 1026;             // "Scale"
inline constexpr UINT IDS_UNDO_SELECT_SCALE = 1058;      // "Select Scale"
inline constexpr UINT IDS_UNDO_DELETE_CHANNEL = 1070;    // "Delete Channel"
inline constexpr UINT IDS_UNDO_ADD_CHANNEL = 1071;       // "Add Channel"
inline constexpr UINT IDS_UNDO_MOVE_CHANNEL = 1072;      // "Move Channel"
inline constexpr UINT IDS_UNDO_ALPHA_SELECT = 1081;      // "Alpha Select"
inline constexpr UINT IDS_UNDO_DELETE_LAYER_MASK = 4254; // "Delete Layer Mask"
inline constexpr UINT IDS_UNDO_ADD_ALPHA = 10861;        // "Add Alpha"
inline constexpr UINT IDS_UNDO_DELETE_LAYER = 43849;     // "Delete Layer"
inline constexpr UINT IDS_UNDO_ADD_LAYER = 43850;        // "Add Layer"
inline constexpr UINT IDS_UNDO_LAYER_RESIZE = 47939;     // "Layer Resize"
inline constexpr UINT IDS_UNDO_ANCHOR = 47940;           // "Anchor"
inline constexpr UINT IDS_UNDO_RESTORE_FLOAT_BACKGROUND =
    47941; // "Restore Floating Layer Background"
inline constexpr UINT IDS_UNDO_STORE_FLOAT_BACKGROUND = 47942; // "Store Floating Layer Background"
inline constexpr UINT IDS_UNDO_LAYER_APPLY_MASK = 47943;       // "Layer Apply Mask"
inline constexpr UINT IDS_UNDO_ADD_LAYER_MASK = 47944;         // "Add Layer Mask"
inline constexpr UINT IDS_UNDO_LAYER_REPOSITION = 47951;       // "Layer Reposition"
inline constexpr UINT IDS_UNDO_LAYER_RENAME = 47958;           // "Layer Rename"
inline constexpr UINT IDS_UNDO_MOVE = 47960;                   // "Move"
inline constexpr UINT IDS_LAYER_LOCKED = 47994; // "The layer is locked and can't be moved."
inline constexpr UINT IDS_UNDO_LAYER_RESIZE_TO_IMAGE = 48072;  // "Layer Resize To Image"
inline constexpr UINT IDS_UNDO_TEXT_TO_IMAGE_LAYER = 48090;    // "Text Layer to Image Layer"
inline constexpr UINT IDS_UNDO_DELETE_TRANSPARENCY = 48147;    // "Delete Transparency"
inline constexpr UINT IDS_UNDO_TRANSFER_ALPHA_TO_MASK = 48161; // "Transfer Alpha to Mask"
inline constexpr UINT IDS_UNDO_LAYER_VISIBILITY = 48181;       // "Layer visibility"
inline constexpr UINT IDS_UNDO_ADD_TEXT_IMAGE = 48182;         // "Add Text Image"
inline constexpr UINT IDS_UNDO_CANVAS_SIZE = 53033;            // "Canvas Size"
inline constexpr UINT IDS_UNDO_ANCHOR_GROUP = 43857;           // "Anchor"
inline constexpr UINT IDS_UNDO_EXTRACT_FROM_SELECTION = 47945; // "Extract from Selection"
inline constexpr UINT IDS_UNDO_FLOAT_LAYER = 47978;            // "Float layer"

// Names of floating layers and of the layer one becomes.
inline constexpr UINT IDS_FLOATING_LAYER_NAME = 47936;         // "Floating Layer"
inline constexpr UINT IDS_FLOATED_SELECTION_NAME = 47961;      // "Floating Layer"
inline constexpr UINT IDS_FLOATING_SELECTION_TO_LAYER = 48145; // "Floating Selection to Layer"
inline constexpr UINT IDS_DEFAULT_LAYER_PREFIX = 47947;        // "Layer#"
inline constexpr UINT IDS_MERGED_LAYER_NAME = 48146;           // "Merged Layer"
inline constexpr UINT IDS_UNDO_MERGE = 47979;                  // "Merge"

// Step names that have no string-table entry of their own.
inline constexpr const char* kUndoLayerAlphaToSelect = "Layer Alpha to Select";
inline constexpr const char* kUndoLayerMaskToSelect = "Layer Mask to Select";
// Put before the name of a text layer made an image layer.
inline constexpr const char* kImageFromPrefix = "Image from ";

// Effect layers whose name holds this text are moved, never cropped, by a canvas resize.
inline constexpr UINT IDS_LAYER_DROP_SHADOW = 48066; // "Drop Shadow"
inline constexpr UINT IDS_LAYER_LOAD_FAILED = 58072; // "Failed to load image object"

// The Layer menu's refusals, its rename dialog's title and its duplicate's group name; they
// have no string-table entry of their own.
inline constexpr const char* kLayerAlreadyOnTop = "Layer is already on top";
inline constexpr const char* kLayerAlreadyOnBottom = "Layer is already on bottom";
inline constexpr const char* kLayerUpWithoutAlpha = "Can't move Layer up without alpha channel";
inline constexpr const char* kGetLayerNameCaption = "Get Layer Name";
inline constexpr const char* kUndoDuplicateLayer = "Duplicate Layer";

// Names and messages of text layers, without string-table entries of their own.
inline constexpr const char* kTextLayerName = "Text Layer";   // "Text Layer - <first 10 characters>"
inline constexpr const char* kUndoTextGroup = "Text";
inline constexpr const char* kUndoChangeText = "Change text";
inline constexpr const char* kUndoAddCurveTo = "Add Curve to";
inline constexpr const char* kUndoRemoveCurveFrom = "Remove curve from";
inline constexpr const char* kTextImageFailed = "Failed to create a text image";
inline constexpr const char* kTextFitFailed = "Failed to fit text on curve";
inline constexpr const char* kTextTooLarge =
    "The text is too large: its font size or the area it covers is beyond what a canvas holds";
inline constexpr UINT IDS_ENTER_TEXT = 43065; // "Please enter the text"
