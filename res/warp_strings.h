#pragma once
// Texts and templates of the Warp and Text On Curve dialogs.

#include "platform/win_types.h"

inline constexpr UINT IDS_UNDO_WARP = 32;              // "Warp"
inline constexpr UINT IDS_CURVE_POINTS_FILTER = 43575; // "Curve Points (*.PNT)|*.pnt|"
inline constexpr UINT IDD_CURVE_BEND = 30350;          // "Warp"
inline constexpr UINT IDD_CURVE_TEXT = 446;            // "Text On Curve"
