#pragma once
// String ids of the patterns, the bucket fill and the pattern picker.

#include "platform/win_types.h"

// The built-in pattern of slot s is named by string IDS_PATTERN_NAME_FIRST + s.
inline constexpr UINT IDS_PATTERN_NAME_FIRST = 4191;       // "Sky"
inline constexpr UINT IDS_PATTERN_SIZE = 58069;            // "(%d, %d)"
inline constexpr UINT IDS_PATTERN_OVER_SIZE_LIMIT = 48141; // "The pattern is over the size ..."
inline constexpr UINT IDS_PATTERN_CHANGE_FAILED = 48142;   // "Fail to change pattern"
inline constexpr UINT IDS_FAILS_TO_GET_PATTERN = 48076;    // "Fails to get pattern"
inline constexpr UINT IDS_FUNCTION_NOT_SUPPORTED = 48065;  // "Function is not supported."
inline constexpr UINT IDS_UNDO_FILL_CLEAR = 8683;          // "Fill": the transparency fill
