#pragma once
// The messages of a dialog's data exchange when a typed value is refused.

#include "platform/win_types.h"

inline constexpr UINT IDS_PARSE_INT = 61712;       // "Enter an integer."
inline constexpr UINT IDS_PARSE_REAL = 61713;      // "Enter a number."
inline constexpr UINT IDS_PARSE_INT_RANGE = 61714; // "Enter an integer between %1 and %2."
inline constexpr UINT IDS_PARSE_UINT = 61719;      // "Enter a positive integer."
