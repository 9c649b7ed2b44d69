#pragma once
// String ids of the size texts (kilobytes, megabytes, file sizes).

#include "platform/win_types.h"

inline constexpr UINT IDS_SIZE_KB = 65491;
inline constexpr UINT IDS_SIZE_BYTES = 65492;
inline constexpr UINT IDS_SIZE_MB = 65493;
inline constexpr UINT IDS_SIZE_GB = 65494;
inline constexpr UINT IDS_SIZE_THOUSANDS = 65508; // "%lu,%03lu%s"
