#pragma once
// String ids naming the undo steps of the painting tools' strokes.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_AIR_BRUSH = 8675;   // "Air Brush"
inline constexpr UINT IDS_UNDO_PAINT_BRUSH = 8676; // "Paint Brush"
inline constexpr UINT IDS_UNDO_ERASER = 8677;      // "Eraser"
inline constexpr UINT IDS_UNDO_BLUR = 8678;        // "Blur"
inline constexpr UINT IDS_UNDO_SHARPEN = 8679;     // "Sharpen"
inline constexpr UINT IDS_UNDO_SMUDGE = 8680;      // "Smudge"
inline constexpr UINT IDS_UNDO_DODGE = 8681;       // "Dodge"
inline constexpr UINT IDS_UNDO_BURN = 8682;        // "Burn"
inline constexpr UINT IDS_UNDO_CLONE = 8684;       // "Clone"
inline constexpr UINT IDS_UNDO_PENCIL = 8713;      // "Pencil"
inline constexpr UINT IDS_UNDO_HEAL = 8730;        // "Heal"
inline constexpr UINT IDS_UNDO_GRADIENT = 58068; // "Gradient"
