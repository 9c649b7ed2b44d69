#pragma once
// Texts and string-table ids of the transform core and the transform tool.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_CONTENT_AWARE_SCALE = 1084; // "Content-Aware Scale"

// Undo group names of the transform tool, by tool type.
inline constexpr UINT IDS_UNDO_ROTATE = 1022;                 // "Rotate"
inline constexpr UINT IDS_UNDO_TRANSFORM = 32951;             // "Transform"
inline constexpr UINT IDS_UNDO_STRAIGHTEN = 48177;            // "Straighten"
inline constexpr UINT IDS_UNDO_CONTENT_SCALE = 48178;         // "Content Scale"
inline constexpr UINT IDS_UNDO_SKEW = 48179;                  // "Skew"
inline constexpr UINT IDS_UNDO_PERSPECTIVE_CORRECTION = 48180; // "Perspective Correction"

inline constexpr const char* kTransformFloatingLayerName = "Floating Layer (Transformation)";
inline constexpr const char* kContentScaleNoMemory = "Not enough memory";
inline constexpr const char* kNoLayerToTransform = "There is no layer to transform.";
inline constexpr const char* kNoSelectionToTransform = "There is no selection to transform.";
inline constexpr const char* kNoPathToTransform = "There is no path to transform.";
