#pragma once
// Texts and string-table ids of the transform core.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_CONTENT_AWARE_SCALE = 1084; // "Content-Aware Scale"

inline constexpr const char* kTransformFloatingLayerName = "Floating Layer (Transformation)";
inline constexpr const char* kContentScaleNoMemory = "Not enough memory";
