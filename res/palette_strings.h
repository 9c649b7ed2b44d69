#pragma once
// String-table ids of the palettes.

#include "platform/win_types.h"

inline constexpr UINT IDS_HISTORY_COUNT = 48143; // "History: %u"
