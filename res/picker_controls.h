#pragma once
// Control ids of the brush, pattern and gradient pickers. Each brush picker owner keeps its
// own brush under "brush"/<its control id>.

#include "platform/win_types.h"

inline constexpr UINT IDC_BRUSH_PICKER_PAINTBRUSH = 10853;
inline constexpr UINT IDC_BRUSH_PICKER_AIRBRUSH = 10873;
inline constexpr UINT IDC_BRUSH_PICKER_BLUR_SHARPEN_SMUDGE = 10874;
inline constexpr UINT IDC_BRUSH_PICKER_CLONE = 10875;
inline constexpr UINT IDC_BRUSH_PICKER_DODGE_BURN = 10876;
inline constexpr UINT IDC_BRUSH_PICKER_ERASER = 10877;
inline constexpr UINT IDC_BRUSH_PICKER_DRAW = 10878;
inline constexpr UINT IDC_BRUSH_PICKER_PENCIL = 10884;
inline constexpr UINT IDC_BRUSH_PICKER_HEAL = 10907;
inline constexpr UINT IDC_BRUSH_PICKER_BRUSH_MASK = 30325;
inline constexpr UINT IDC_PATTERN_PICKER = 10897;
inline constexpr UINT IDC_GRADIENT_PICKER = 10943;

// The grids as the program shows them.
inline constexpr int kBrushPickerColumns = 4;
inline constexpr int kBrushPickerRows = 8;
inline constexpr int kPatternPickerColumns = 7;
inline constexpr int kPatternPickerRows = 9;
inline constexpr int kGradientPickerColumns = 7;
inline constexpr int kGradientPickerRows = 9;
